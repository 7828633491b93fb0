// Reading sprite sheets: XML property lists with "frames" and "metadata" dictionaries.
#include "engine/2d/sprite_frames.h"

#include <pugixml.hpp>

#include <cstdlib>

namespace engine {
namespace {

// The numbers of "{{x,y},{w,h}}", "{x,y}" or "{w,h}", in order.
std::vector<float> numbersIn(const char* text) {
  std::vector<float> out;
  const char* p = text;
  while (*p) {
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
      char* end = nullptr;
      float v = std::strtof(p, &end);
      if (end == p) {
        ++p;
        continue;
      }
      out.push_back(v);
      p = end;
    } else {
      ++p;
    }
  }
  return out;
}

// The value node that follows <key>name</key> in a dict.
pugi::xml_node valueOf(pugi::xml_node dict, const char* name) {
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
    if (std::string(k.text().get()) == name) return k.next_sibling();
  return {};
}

bool readFrame(const std::string& name, pugi::xml_node dict, SheetFrame& f) {
  f.name = name;
  auto rect = numbersIn(valueOf(dict, "frame").text().get());
  if (rect.size() != 4 || rect[2] <= 0 || rect[3] <= 0) return false;
  f.x = rect[0];
  f.y = rect[1];
  f.width = rect[2];
  f.height = rect[3];
  f.rotated = std::string(valueOf(dict, "rotated").name()) == "true";
  auto size = numbersIn(valueOf(dict, "sourceSize").text().get());
  if (size.size() == 2) {
    f.sourceWidth = size[0];
    f.sourceHeight = size[1];
  } else {
    f.sourceWidth = f.width;
    f.sourceHeight = f.height;
  }
  auto offset = numbersIn(valueOf(dict, "offset").text().get());
  if (offset.size() == 2) {
    f.offsetX = offset[0];
    f.offsetY = offset[1];
  }
  auto colorRect = numbersIn(valueOf(dict, "sourceColorRect").text().get());
  if (colorRect.size() == 4) {
    f.sourceX = colorRect[0];
    f.sourceY = colorRect[1];
    // Where both are given the rectangle decides, and the offset is made to agree with it.
    f.offsetX = f.sourceX + f.width / 2 - f.sourceWidth / 2;
    f.offsetY = f.sourceHeight / 2 - (f.sourceY + f.height / 2);
  } else {
    f.sourceX = f.sourceWidth / 2 + f.offsetX - f.width / 2;
    f.sourceY = f.sourceHeight / 2 - f.offsetY - f.height / 2;
  }
  return true;
}

}  // namespace

std::optional<SpriteSheet> parseSpriteSheet(const std::string& xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size())) return std::nullopt;
  pugi::xml_node root = doc.child("plist").child("dict");
  if (!root) return std::nullopt;
  pugi::xml_node frames = valueOf(root, "frames");
  pugi::xml_node meta = valueOf(root, "metadata");
  if (std::string(frames.name()) != "dict" || std::string(meta.name()) != "dict") return std::nullopt;
  if (valueOf(meta, "format").text().as_int(-1) != 2) return std::nullopt;

  SpriteSheet sheet;
  sheet.textureFileName = valueOf(meta, "textureFileName").text().get();
  if (sheet.textureFileName.empty()) return std::nullopt;
  auto size = numbersIn(valueOf(meta, "size").text().get());
  if (size.size() == 2) {
    sheet.width = size[0];
    sheet.height = size[1];
  }
  for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
    pugi::xml_node dict = k.next_sibling();
    SheetFrame f;
    if (std::string(dict.name()) != "dict" || !readFrame(k.text().get(), dict, f)) return std::nullopt;
    sheet.frames.push_back(std::move(f));
  }
  return sheet;
}

}  // namespace engine
