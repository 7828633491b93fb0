// The text tables: one per language, read once and kept for the whole run, so a wording handed
// out by tr() stays valid after a switch to another language.
#include "core/texts.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
#include "engine/io/kv_store.h"
#include "engine/text/script_fonts.h"

namespace {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Table = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

// The languages we ship, in the order a picker lists them.
const std::vector<LanguageInfo> kLanguages = {
    {"en", "English"},  {"de", "Deutsch"},   {"fr", "Français"}, {"es", "Español"},
    {"pt-BR", "Português (Brasil)"},         {"it", "Italiano"}, {"ru", "Русский"},
    {"pl", "Polski"},   {"tr", "Türkçe"},    {"ja", "日本語"},    {"ko", "한국어"},
    {"zh-CN", "简体中文"},
};

struct TextState {
  std::string language = "en";
  const Table* current = nullptr;
  std::map<std::string, std::unique_ptr<Table>, std::less<>> tables;
  // Tables replaced by a second load of the same language: their wordings may still be shown.
  std::vector<std::unique_ptr<Table>> retired;
};

TextState& state() {
  static TextState* s = new TextState;  // never destroyed: tr() results outlive static destructors
  return *s;
}

bool shipped(std::string_view code) {
  for (const LanguageInfo& l : kLanguages)
    if (l.code == code) return true;
  return false;
}

std::string unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char c = s[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The English shown for a key: an id's "##context" tail is not shown.
std::string_view englishOf(std::string_view key) {
  const std::size_t at = key.find("##");
  return at == std::string_view::npos ? key : key.substr(0, at);
}

// Chinese characters take the Japanese, Korean or Chinese forms of the current language (Chinese
// forms otherwise); kana and hangul always have their own face. Each face holds its table's
// characters and every language's name.
void chooseScriptFonts(std::string_view code) {
  const auto face = [](const char* name) {
    const std::string file = std::string("fonts/NotoSansCJK") + name + "-texts.otf";
    return engine::isFileExist(file) ? file : std::string();
  };
  const char* han = code == "ja" ? "JP" : code == "ko" ? "KR" : "SC";
  engine::setScriptFont(engine::FontScript::Han, face(han));
  engine::setScriptFont(engine::FontScript::Kana, face("JP"));
  engine::setScriptFont(engine::FontScript::Hangul, face("KR"));
}

}  // namespace

std::string_view tr(std::string_view english) {
  const Table* table = state().current;
  if (table) {
    auto it = table->find(english);
    if (it != table->end()) return it->second;
  }
  return englishOf(english);
}

std::string fillTextList(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '{') {
      std::size_t j = i + 1;
      std::size_t n = 0;
      while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) n = n * 10 + (pattern[j++] - '0');
      if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && n < args.size()) {
        out += args[n];
        i = j;
        continue;
      }
    }
    out += c;
  }
  return out;
}

const std::vector<LanguageInfo>& availableLanguages() { return kLanguages; }

int loadTextTable(std::string_view code, std::string_view tsv) {
  auto table = std::make_unique<Table>();
  int bad = 0;
  std::size_t pos = 0;
  while (pos < tsv.size()) {
    std::size_t end = tsv.find('\n', pos);
    if (end == std::string_view::npos) end = tsv.size();
    std::string_view line = tsv.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size() ||
        line.find('\t', tab + 1) != std::string_view::npos) {
      ++bad;
      continue;
    }
    (*table)[unescape(line.substr(0, tab))] = unescape(line.substr(tab + 1));
  }
  TextState& s = state();
  auto it = s.tables.find(code);
  if (it != s.tables.end()) {
    s.retired.push_back(std::move(it->second));
    it->second = std::move(table);
  } else {
    it = s.tables.emplace(std::string(code), std::move(table)).first;
  }
  if (s.language == code) s.current = it->second.get();
  return bad;
}

bool setLanguage(std::string_view code) {
  if (!shipped(code)) return false;
  TextState& s = state();
  auto it = s.tables.find(code);
  if (it == s.tables.end() && code != "en") {
    const std::string name = "texts/" + std::string(code) + ".tsv";
    const auto bytes = engine::readFileFromSearchPaths(name);
    if (!bytes) {
      FLUMO_LOGW("FLUMO: no text table %s; the texts stay in English", name.c_str());
      loadTextTable(code, "");
    } else {
      const int bad = loadTextTable(code, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
      if (bad) FLUMO_LOGW("FLUMO: %s has %d lines that are not key<TAB>wording", name.c_str(), bad);
    }
    it = s.tables.find(code);
  }
  s.language = std::string(code);
  s.current = it == s.tables.end() ? nullptr : it->second.get();
  chooseScriptFonts(code);
  return true;
}

const std::string& currentLanguage() { return state().language; }

std::string languageForLocale(std::string_view locale) {
  // "ll_RR.encoding@modifier" or "ll-RR"
  const std::size_t cut = locale.find_first_of(".@");
  if (cut != std::string_view::npos) locale = locale.substr(0, cut);
  std::string lang, region;
  std::size_t i = 0;
  for (; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
    lang += char(std::tolower(static_cast<unsigned char>(locale[i])));
  if (i < locale.size() && (locale[i] == '_' || locale[i] == '-'))
    for (++i; i < locale.size() && std::isalnum(static_cast<unsigned char>(locale[i])); ++i)
      region += char(std::toupper(static_cast<unsigned char>(locale[i])));
  if (lang == "pt") return "pt-BR";  // the one Portuguese we ship
  if (lang == "zh") return "zh-CN";  // the one Chinese we ship
  if (lang.size() < 2) return "";
  return shipped(lang) ? lang : "";
}

std::string systemLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    const std::string_view v(value);
    if (v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0) break;
    // GNU's LANGUAGE list wins over the locale's own language, unless the locale is "C".
    if (const char* list = std::getenv("LANGUAGE")) {
      std::string_view rest(list);
      while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string found = languageForLocale(rest.substr(0, colon));
        if (!found.empty()) return found;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
      }
    }
    const std::string found = languageForLocale(v);
    return found.empty() ? "en" : found;
  }
  return "en";
}

std::string startLanguage(std::string_view chosen) {
  if (!chosen.empty() && shipped(chosen)) return std::string(chosen);
  return systemLanguage();
}

void applyStartLanguage() {
  const auto saved = engine::KeyValueStore::instance().getData(kLanguageSettingKey);
  const std::string chosen = saved ? std::string(saved->begin(), saved->end()) : std::string();
  setLanguage(startLanguage(chosen));
}

bool pickLanguage(std::string_view code) {
  engine::KeyValueStore& settings = engine::KeyValueStore::instance();
  if (code.empty()) {
    settings.removeKey(kLanguageSettingKey);
    settings.flush();
    return setLanguage(systemLanguage());
  }
  if (!setLanguage(code)) return false;
  settings.setData(kLanguageSettingKey, code.data(), code.size());
  settings.flush();
  return true;
}
