// Reading sprite sheets: XML property lists with "frames" and "metadata" dictionaries, and the
// atlas index that lists the sheets of a folder.
#include "engine/2d/sprite_frames.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/2d/sprite_frames_atlas.h"
#include "engine/io/path_names.h"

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

bool allFinite(const std::vector<float>& numbers) {
  for (float v : numbers)
    if (!std::isfinite(v)) return false;
  return true;
}

// False with the reason in why. A frame must lie on its page when the sheet gives the page's size.
bool readFrame(const std::string& name, pugi::xml_node dict, float pageW, float pageH, SheetFrame& f, std::string& why) {
  f.name = name;
  auto rect = numbersIn(valueOf(dict, "frame").text().get());
  auto size = numbersIn(valueOf(dict, "sourceSize").text().get());
  auto offset = numbersIn(valueOf(dict, "offset").text().get());
  auto colorRect = numbersIn(valueOf(dict, "sourceColorRect").text().get());
  if (!allFinite(rect) || !allFinite(size) || !allFinite(offset) || !allFinite(colorRect)) {
    why = "frame " + name + " has a number that is not finite";
    return false;
  }
  if (rect.size() != 4 || !(rect[2] > 0) || !(rect[3] > 0)) {
    why = "frame " + name + " has no rectangle";
    return false;
  }
  f.x = rect[0];
  f.y = rect[1];
  f.width = rect[2];
  f.height = rect[3];
  f.rotated = std::string(valueOf(dict, "rotated").name()) == "true";
  if (pageW > 0 && pageH > 0) {
    // A rotated frame occupies height x width pixels of the page.
    const float w = f.rotated ? f.height : f.width, h = f.rotated ? f.width : f.height;
    if (!(f.x >= 0 && f.y >= 0 && f.x + w <= pageW && f.y + h <= pageH)) {
      why = "frame " + name + " lies outside its page";
      return false;
    }
  }
  if (size.size() == 2) {
    f.sourceWidth = size[0];
    f.sourceHeight = size[1];
  } else {
    f.sourceWidth = f.width;
    f.sourceHeight = f.height;
  }
  if (offset.size() == 2) {
    f.offsetX = offset[0];
    f.offsetY = offset[1];
  }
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

std::optional<SpriteSheet> parseSpriteSheet(const std::string& xml, std::string* error) {
  std::string why = "not a frames property list";
  auto fail = [&] {
    if (error) *error = why;
    return std::nullopt;
  };
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size())) return fail();
  pugi::xml_node root = doc.child("plist").child("dict");
  if (!root) return fail();
  pugi::xml_node frames = valueOf(root, "frames");
  pugi::xml_node meta = valueOf(root, "metadata");
  if (std::string(frames.name()) != "dict" || std::string(meta.name()) != "dict") return fail();
  if (valueOf(meta, "format").text().as_int(-1) != 2) return fail();

  SpriteSheet sheet;
  sheet.textureFileName = valueOf(meta, "textureFileName").text().get();
  if (sheet.textureFileName.empty()) return fail();
  // The page sits beside its sheet: a name that is a path could reach any file.
  if (!isPlainFileName(sheet.textureFileName)) {
    why = "page name \"" + sheet.textureFileName.substr(0, 64) + "\" is not a plain file name";
    return fail();
  }
  auto size = numbersIn(valueOf(meta, "size").text().get());
  if (!allFinite(size)) {
    why = "page size is not finite";
    return fail();
  }
  if (size.size() == 2) {
    sheet.width = size[0];
    sheet.height = size[1];
  }
  for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
    pugi::xml_node dict = k.next_sibling();
    SheetFrame f;
    if (std::string(dict.name()) != "dict") return fail();
    if (!readFrame(k.text().get(), dict, sheet.width, sheet.height, f, why)) return fail();
    sheet.frames.push_back(std::move(f));
  }
  return sheet;
}

std::vector<std::string> parseAtlasIndex(const std::string& text, int* refused) {
  std::vector<std::string> names;
  int bad = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (!isPlainFileName(line)) {
      ++bad;
      continue;
    }
    if (std::find(names.begin(), names.end(), line) == names.end()) names.push_back(std::move(line));
  }
  if (refused) *refused = bad;
  return names;
}

}  // namespace engine
