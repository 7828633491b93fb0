// The script of a text by its code points, and the font chosen for it.
#include "engine/text/script_fonts.h"

#include <cstdint>

namespace engine {

namespace {

std::string fonts[3];

bool isHangul(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF);
}
bool isKana(char32_t c) { return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F); }
bool isHan(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF65);
}

}  // namespace

char32_t nextCodePoint(const std::string& s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
  ++i;
  for (; extra > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; --extra, ++i)
    c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

void setScriptFont(FontScript script, const std::string& fontFile) { fonts[static_cast<int>(script)] = fontFile; }
const std::string& scriptFont(FontScript script) { return fonts[static_cast<int>(script)]; }

const std::string& fontForText(const std::string& ownFont, const std::string& text) {
  bool han = false, kana = false, hangul = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const char32_t c = nextCodePoint(text, i);
    hangul |= isHangul(c);
    kana |= isKana(c);
    han |= isHan(c);
  }
  if (hangul && !fonts[2].empty()) return fonts[2];
  if (kana && !fonts[1].empty()) return fonts[1];
  if ((han || kana || hangul) && !fonts[0].empty()) return fonts[0];
  return ownFont;
}

bool staysWithPrevious(char32_t c) {
  switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF01: case 0xFF1F:
    case 0xFF09: case 0x300D: case 0x300F: case 0x3011: case 0x30FC: case 0x30FB: case 0x2026:
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083: case 0x3085:
    case 0x3087: case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3:
    case 0x30E5: case 0x30E7:
      return true;
    default:
      return false;
  }
}

bool breaksAfterWithoutSpace(char32_t c) {
  if (c == 0xFF08 || c == 0x300C || c == 0x300E || c == 0x3010) return false;  // opening brackets
  return isKana(c) || (isHan(c) && c != 0x3000);
}

}  // namespace engine
