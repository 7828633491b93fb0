// The game's visible texts in the player's language. A text is keyed by its English wording (or,
// where one English wording needs two translations, by an id that tr() never shows); the table of a
// language is assets/texts/<code>.tsv, one "key<TAB>wording" a line. A text the table lacks shows
// in English. Sentences with numbers or names are one text with "{0}", "{1}" holes, filled by
// fillText, never glued from pieces (word order differs between languages).
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The current language's wording of `english`; `english` itself when the table has none. The
// result lives as long as the program (pass literals, or other texts that do).
std::string_view tr(std::string_view english);
// Marks a literal as a text for the tables where tr() is applied later (a table of names, say).
constexpr const char* textKey(const char* english) { return english; }

// `pattern` with each "{N}" replaced by the N-th argument (ints, floats and strings); a hole with
// no argument stays as written, "{{" is a literal "{".
std::string fillTextList(std::string_view pattern, const std::vector<std::string>& args);
namespace texts_detail {
inline std::string piece(std::string_view s) { return std::string(s); }
inline std::string piece(const std::string& s) { return s; }
inline std::string piece(const char* s) { return s ? std::string(s) : std::string(); }
inline std::string piece(char c) { return std::string(1, c); }
template <typename T> std::string piece(const T& v) { return std::to_string(v); }
}  // namespace texts_detail
template <typename... Args> std::string fillText(std::string_view pattern, const Args&... args) {
  return fillTextList(pattern, {texts_detail::piece(args)...});
}

// A shipped language: its code ("de", "pt-BR", "zh-CN") and its name in itself ("Deutsch").
struct LanguageInfo {
  std::string_view code;
  std::string_view name;
};
// Every shipped language, English first.
const std::vector<LanguageInfo>& availableLanguages();

// Switches to a shipped language (its table read through the search paths as texts/<code>.tsv the
// first time); false, and the language unchanged, for a code not shipped. "en" needs no table.
// Scenes built before the switch keep their texts: rebuild the running scene.
bool setLanguage(std::string_view code);
// The code of the current language ("en" until set).
const std::string& currentLanguage();

// The shipped language closest to a locale name ("de_DE.UTF-8", "pt-BR", "zh_TW", "C"); "" when
// none is close.
std::string languageForLocale(std::string_view locale);
// The system's language: LC_ALL, else LC_MESSAGES, else LANG (in the browser LANG carries the
// page's navigator language); "en" when none names a shipped language.
std::string systemLanguage();
// The language to start in: `chosen` (the player's pick, "" for none) when shipped, else the system's.
std::string startLanguage(std::string_view chosen);

// The player's pick is kept in settings.kv under this key (the language code as its bytes).
inline constexpr const char* kLanguageSettingKey = "language";
// At launch: the player's pick from settings.kv when it names a shipped language, else the system's.
void applyStartLanguage();
// The player picked `code` in the settings: switch to it and keep it in settings.kv (flushed);
// false for a code not shipped. "" forgets the pick and follows the system again.
bool pickLanguage(std::string_view code);

// Reads a table from text in the .tsv form; tests and tools use it. Returns the number of lines that
// were not "key<TAB>wording" (0 for a clean table).
int loadTextTable(std::string_view code, std::string_view tsv);
