// A node that shows a picture: a whole texture, a rectangle of one, or a sprite frame.
// Neutral colour and opacity are sent as white vertices (the fast path of the renderer).
#pragma once
#include <string>

#include "engine/scene/node.h"
#include "engine/2d/sprite_frame.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite : public Node {
 public:
  // A picture name resolved through the search paths. A missing picture logs one "FLUMO" line
  // and gives an empty sprite (size 0, draws nothing), never a null.
  static Ref<Sprite> create(const std::string& file);
  // A rectangle (in points) of a picture.
  static Ref<Sprite> create(const std::string& file, const Rect& rect);
  static Ref<Sprite> createWithTexture(Texture* texture);
  static Ref<Sprite> createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
  static Ref<Sprite> createWithSpriteFrame(SpriteFrame* frame);
  // An empty sprite with no texture.
  static Ref<Sprite> create();
  // Sprites are anchored at their centre.
  Sprite() { setAnchorPoint({0.5f, 0.5f}); }

  // Replaces the picture; the sprite takes the new picture's size.
  void setTexture(const std::string& file);
  void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_.get(); }
  // Shows this rectangle of the texture (points); the content size becomes the rect's size.
  void setTextureRect(const Rect& rect, bool rotated = false);
  void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rectRotated_; }
  void setSpriteFrame(SpriteFrame* frame);
  // The frame last set (null when the sprite was made from a file or texture).
  SpriteFrame* getSpriteFrame() const { return frame_.get(); }
  void setBlendFunc(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendFunc() const { return blend_; }

  void draw(RenderContext& ctx, const AffineTransform& toWorld) override;

 protected:
  bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);

 private:
  Ref<Texture> texture_;
  Ref<SpriteFrame> frame_;
  Rect rect_;
  bool rectRotated_ = false;
  // Where the drawn rect sits inside the content (trimmed sprite frames).
  Vec2 offsetInContent_;
  BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
