// Reading sprite sheets (XML property lists: "frames" and "metadata" dictionaries) and the
// cache of the frames they describe.
#include "engine/sprite_frames.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/texture.h"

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

// --- The frame cache -----------------------------------------------------------------------------

SpriteFrameCache* SpriteFrameCache::getInstance() {
  static SpriteFrameCache cache;
  // Frames hold atlas textures, which go with the director's device.
  static const bool hooked = (Director::getInstance()->addResetHook([] { cache.removeSpriteFrames(); }), true);
  (void)hooked;
  return &cache;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
  // Sheets are compared by the name as passed, not by the resolved path, so two spellings of one
  // file count as two sheets.
  return std::find(loaded_.begin(), loaded_.end(), plist) != loaded_.end();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  if (isSpriteFramesWithFileLoaded(plist)) return true;
  std::string path = fullPathForFilename(plist);
  // An unresolved name and an unreadable file both leave bytes empty and share the warning below.
  auto bytes = path.empty() ? std::nullopt : readWholeFile(path, kMaxTextBytes);
  if (!bytes) {
    FLUMO_LOGW("FLUMO: sprite sheet %s not found", plist.c_str());
    return false;
  }
  auto sheet = parseSpriteSheet(std::string(bytes->begin(), bytes->end()));
  if (!sheet) {
    FLUMO_LOGW("FLUMO: sprite sheet %s is not a frames property list", plist.c_str());
    return false;
  }
  // The atlas sits beside its sheet; the search paths are the fallback.
  std::string atlas = path.substr(0, path.find_last_of('/') + 1) + sheet->textureFileName;
  // The bare file name is handed on, for the texture cache to resolve.
  if (!fileExists(atlas)) atlas = sheet->textureFileName;
  Texture* texture = Director::getInstance()->getTextureCache()->addImage(atlas);
  if (!texture) {
    FLUMO_LOGW("FLUMO: atlas %s of sprite sheet %s is missing", sheet->textureFileName.c_str(), plist.c_str());
    return false;
  }
  const float scale = texture->getContentScale();
  const float texW = static_cast<float>(texture->getPixelsWide()), texH = static_cast<float>(texture->getPixelsHigh());
  for (const SheetFrame& f : sheet->frames) {
    // A rotated frame occupies height x width pixels of the atlas.
    float w = f.rotated ? f.height : f.width, h = f.rotated ? f.width : f.height;
    // Tested in pixels, before scaling. A frame may end exactly on the edge: at x 200 a width of
    // 56 fits an atlas 256 wide, and 57 does not.
    if (f.x < 0 || f.y < 0 || f.x + w > texW || f.y + h > texH) {
      FLUMO_LOGW("FLUMO: frame %s lies outside atlas %s; skipped", f.name.c_str(), sheet->textureFileName.c_str());
      continue;
    }
    // Width and height are passed unrotated together with the flag, and Sprite::draw swaps them.
    // At scale 2 a frame of 120 x 80 pixels becomes 60 x 40 points.
    Ref<SpriteFrame> frame = SpriteFrame::create(texture, Rect(f.x / scale, f.y / scale, f.width / scale, f.height / scale),
                                                 f.rotated, Vec2(f.offsetX / scale, f.offsetY / scale),
                                                 Size(f.sourceWidth / scale, f.sourceHeight / scale), f.name);
    frames_[f.name] = frame;
  }
  // Reached only once the texture is there, so a sheet that failed is not remembered and a later
  // call tries it again.
  loaded_.push_back(plist);
  return true;
}

// The pointer is borrowed from the map. A caller that keeps it past a replacement or
// removeSpriteFrames needs a Ref of its own.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) { frames_[name] = frame; }

void SpriteFrameCache::removeSpriteFrames() {
  frames_.clear();
  // Both must be emptied together: with loaded_ left filled, addSpriteFramesWithFile would return
  // true without bringing the frames back.
  loaded_.clear();
}

Ref<Sprite> createSpriteWithFrameName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!frame) {
    FLUMO_LOGW("FLUMO: no sprite frame named %s", name.c_str());
    return Sprite::create();
  }
  return Sprite::createWithSpriteFrame(frame);
}

}  // namespace engine
