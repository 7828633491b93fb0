// The .fnt text format: one record a line, "key=value" fields, quoted strings for file names.
#include "engine/text/bitmap_font.h"

#include <map>
#include <sstream>

namespace engine {

int BitmapFont::kerningFor(std::uint32_t first, std::uint32_t second) const {
  auto it = kerning.find((static_cast<std::uint64_t>(first) << 32) | second);
  return it == kerning.end() ? 0 : it->second;
}

namespace {

std::map<std::string, std::string> fields(const std::string& line, std::string* tag) {
  std::map<std::string, std::string> out;
  std::size_t i = 0;
  while (i < line.size() && line[i] != ' ') ++i;
  *tag = line.substr(0, i);
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t eq = line.find('=', i);
    if (eq == std::string::npos) break;
    std::string key = line.substr(i, eq - i);
    i = eq + 1;
    std::string value;
    if (i < line.size() && line[i] == '"') {
      std::size_t close = line.find('"', i + 1);
      value = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      i = close == std::string::npos ? line.size() : close + 1;
    } else {
      std::size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
      value = line.substr(i, end - i);
      i = end;
    }
    out[key] = value;
  }
  return out;
}

int num(const std::map<std::string, std::string>& f, const char* key, int def = 0) {
  auto it = f.find(key);
  if (it == f.end()) return def;
  try {
    return std::stoi(it->second);
  } catch (...) {
    return def;
  }
}

}  // namespace

std::shared_ptr<BitmapFont> parseBitmapFont(const std::string& text, std::string* error) {
  auto font = std::make_shared<BitmapFont>();
  std::istringstream in(text);
  std::string line;
  bool sawCommon = false;
  while (std::getline(in, line)) {
    std::string tag;
    auto f = fields(line, &tag);
    if (tag == "common") {
      sawCommon = true;
      font->lineHeight = num(f, "lineHeight");
      font->base = num(f, "base");
      font->scaleW = num(f, "scaleW");
      font->scaleH = num(f, "scaleH");
    } else if (tag == "page") {
      int id = num(f, "id", -1);
      if (id < 0 || id > 64) continue;
      if (font->pageFiles.size() <= static_cast<std::size_t>(id)) font->pageFiles.resize(id + 1);
      font->pageFiles[id] = f["file"];
    } else if (tag == "char") {
      BitmapGlyph g;
      int id = num(f, "id", -1);
      if (id < 0) continue;
      g.x = num(f, "x");
      g.y = num(f, "y");
      g.width = num(f, "width");
      g.height = num(f, "height");
      g.xoffset = num(f, "xoffset");
      g.yoffset = num(f, "yoffset");
      g.xadvance = num(f, "xadvance");
      g.page = num(f, "page");
      font->glyphs[static_cast<std::uint32_t>(id)] = g;
    } else if (tag == "kerning") {
      auto a = static_cast<std::uint32_t>(num(f, "first")), b = static_cast<std::uint32_t>(num(f, "second"));
      font->kerning[(static_cast<std::uint64_t>(a) << 32) | b] = num(f, "amount");
    }
  }
  if (!sawCommon || font->lineHeight <= 0 || font->pageFiles.empty()) {
    if (error) *error = "no common line, line height or page";
    return nullptr;
  }
  return font;
}

std::vector<std::uint32_t> decodeUtf8(const std::string& s) {
  std::vector<std::uint32_t> out;
  decodeUtf8(s, out);
  return out;
}

void decodeUtf8(const std::string& s, std::vector<std::uint32_t>& out) {
  out.clear();
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

}  // namespace engine
