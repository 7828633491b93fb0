// Bitmap fonts in the text .fnt format ("info", "common", "page", "char", "kerning" lines) with
// their page pictures. Measures are in pixels of the pages.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/texture.h"

namespace engine {

struct BitmapGlyph {
  int x = 0, y = 0, width = 0, height = 0;
  int xoffset = 0, yoffset = 0, xadvance = 0;
  int page = 0;
};

struct BitmapFont {
  int lineHeight = 0;
  int base = 0;
  int scaleW = 0, scaleH = 0;
  std::vector<std::string> pageFiles;    // as written in the file
  std::vector<Ref<Texture>> pages;       // loaded beside the .fnt
  std::unordered_map<std::uint32_t, BitmapGlyph> glyphs;
  std::unordered_map<std::uint64_t, int> kerning;  // (first << 32 | second) -> amount
  int kerningFor(std::uint32_t first, std::uint32_t second) const;
};

// Parses the text of a .fnt; nullptr (with the reason in *error) when it is not one.
std::shared_ptr<BitmapFont> parseBitmapFont(const std::string& text, std::string* error);
// Resolves through the search paths, parses and loads the pages once per file and content
// scale; nullptr (and one "FLUMO" log line) when missing or broken.
std::shared_ptr<const BitmapFont> loadBitmapFont(const std::string& fntFile);
// Drops the loaded fonts (the director's reset).
void clearBitmapFonts();

// Splits UTF-8 into code points (bad bytes become U+FFFD).
std::vector<std::uint32_t> decodeUtf8(const std::string& s);
// The same into out (cleared first), which keeps its capacity.
void decodeUtf8(const std::string& s, std::vector<std::uint32_t>& out);

}  // namespace engine
