// Fonts for the scripts a label's own font lacks (Chinese characters, Japanese kana, Korean
// hangul): a TTF label whose text holds a character of such a script is set in the font given for
// that script instead of its own, the whole text in one font (so its Latin letters and digits match).
#pragma once
#include <string>

namespace engine {

enum class FontScript { Han, Kana, Hangul };

// The font file (as a label names it) for texts of `script`; "" sets them in the label's own font.
void setScriptFont(FontScript script, const std::string& fontFile);
const std::string& scriptFont(FontScript script);

// The font `text` is set in: hangul wins, then kana, then Han characters and CJK punctuation,
// each when a font is set for it; otherwise `ownFont`.
const std::string& fontForText(const std::string& ownFont, const std::string& text);

// The code point of the UTF-8 sequence at s[i], stepping i past it (a broken byte reads as itself).
char32_t nextCodePoint(const std::string& s, std::size_t& i);

// True for a code point after which a line may break without a space (CJK characters and kana);
// false for the punctuation that must not start a line.
bool breaksAfterWithoutSpace(char32_t c);
// True for CJK punctuation that must stay with the character before it ("。", "、", "）").
bool staysWithPrevious(char32_t c);

}  // namespace engine
