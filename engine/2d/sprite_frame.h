// A rectangle of a texture that a sprite shows: the frames of sprite sheets, or a whole picture.
#pragma once
#include "engine/base/ref.h"
#include "engine/render/texture.h"
#include "engine/base/types.h"

namespace engine {

class SpriteFrame : public RefCounted {
 public:
  // rect is in points of the texture (pixels over the content scale). rotated: stored turned a
  // quarter turn clockwise in the texture (the rect's size is then the unrotated size).
  // offset: where the trimmed rect's centre sits relative to the original's centre (points).
  static Ref<SpriteFrame> create(Texture* texture, const Rect& rect, bool rotated = false,
                                 Vec2 offset = {}, Size originalSize = {});
  static Ref<SpriteFrame> create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                                 Size originalSize, const std::string& name) {
    auto f = create(texture, rect, rotated, offset, originalSize);
    f->name_ = name;
    return f;
  }

  Texture* getTexture() const { return texture_.get(); }
  const Rect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  Vec2 getOffset() const { return offset_; }
  // The untrimmed size (the sprite's content size).
  Size getOriginalSize() const { return originalSize_; }
  const std::string& getName() const { return name_; }

 private:
  Ref<Texture> texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
  std::string name_;
};

}  // namespace engine
