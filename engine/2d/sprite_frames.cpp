// The cache of the frames that sprite sheets describe.
#include "engine/2d/sprite_frames.h"

#include <algorithm>

#include "engine/scene/director.h"
#include "engine/io/file_utils.h"
#include "engine/base/log.h"
#include "engine/render/texture.h"

namespace engine {

SpriteFrameCache* SpriteFrameCache::getInstance() {
  static SpriteFrameCache cache;
  // Frames hold atlas textures, which go with the director's device.
  static const bool hooked = (Director::getInstance()->addResetHook([] { cache.removeSpriteFrames(); }), true);
  (void)hooked;
  return &cache;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
  return std::find(loaded_.begin(), loaded_.end(), plist) != loaded_.end();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  if (isSpriteFramesWithFileLoaded(plist)) return true;
  std::string path = fullPathForFilename(plist);
  auto bytes = path.empty() ? std::nullopt : readWholeFile(path, kMaxTextBytes);
  if (!bytes) {
    FLUMO_LOGW("FLUMO: sprite sheet %s not found", plist.c_str());
    return false;
  }
  std::string why;
  auto sheet = parseSpriteSheet(std::string(bytes->begin(), bytes->end()), &why);
  if (!sheet) {
    FLUMO_LOGW("FLUMO: sprite sheet %s refused: %s", plist.c_str(), why.c_str());
    return false;
  }
  // The page is the file of that name beside its sheet, never one found elsewhere.
  const std::string atlas = path.substr(0, path.find_last_of('/') + 1) + sheet->textureFileName;
  Texture* texture = fileExists(atlas) ? Director::getInstance()->getTextureCache()->addImage(atlas) : nullptr;
  if (!texture) {
    FLUMO_LOGW("FLUMO: atlas %s of sprite sheet %s is missing", sheet->textureFileName.c_str(), plist.c_str());
    return false;
  }
  const float scale = texture->getContentScale();
  const float texW = static_cast<float>(texture->getPixelsWide()), texH = static_cast<float>(texture->getPixelsHigh());
  int outside = 0;
  std::string firstOutside;
  for (const SheetFrame& f : sheet->frames) {
    // A rotated frame occupies height x width pixels of the atlas.
    float w = f.rotated ? f.height : f.width, h = f.rotated ? f.width : f.height;
    if (!(f.x >= 0 && f.y >= 0 && f.x + w <= texW && f.y + h <= texH)) {
      if (outside++ == 0) firstOutside = f.name;
      continue;
    }
    Ref<SpriteFrame> frame = SpriteFrame::create(texture, Rect(f.x / scale, f.y / scale, f.width / scale, f.height / scale),
                                                 f.rotated, Vec2(f.offsetX / scale, f.offsetY / scale),
                                                 Size(f.sourceWidth / scale, f.sourceHeight / scale), f.name);
    frames_[f.name] = frame;
  }
  if (outside > 0)
    FLUMO_LOGW("FLUMO: %d frame(s) of sprite sheet %s lie outside atlas %s (first %s); skipped", outside, plist.c_str(),
               sheet->textureFileName.c_str(), firstOutside.c_str());
  loaded_.push_back(plist);
  return true;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) { frames_[name] = frame; }

void SpriteFrameCache::removeSpriteFrames() {
  frames_.clear();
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
