// Sprite: one textured quad, with its texture rectangle, sprite frame, flips and blend mode.
#include "engine/2d/sprite.h"

#include "engine/scene/director.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/2d/sprite_frames_atlas.h"

namespace engine {

Ref<SpriteFrame> SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                                     Size originalSize) {
  Ref<SpriteFrame> f(new SpriteFrame());
  f->texture_ = texture;
  f->rect_ = rect;
  f->rotated_ = rotated;
  f->offset_ = offset;
  f->originalSize_ = (originalSize.width > 0 || originalSize.height > 0) ? originalSize : rect.size;
  return f;
}

namespace {
Ref<Sprite> makeSprite() { return Ref<Sprite>(new Sprite()); }
}  // namespace

Ref<Sprite> Sprite::create() { return makeSprite(); }

Ref<Sprite> Sprite::create(const std::string& file) {
  Ref<Sprite> s = makeSprite();
  s->setTexture(file);
  return s;
}

Ref<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
  Ref<Sprite> s = makeSprite();
  Texture* t = Director::getInstance()->getTextureCache()->addImage(file);
  s->initWithTexture(t, rect, false);
  return s;
}

Ref<Sprite> Sprite::createWithTexture(Texture* texture) {
  Ref<Sprite> s = makeSprite();
  s->setTexture(texture);
  return s;
}

Ref<Sprite> Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
  Ref<Sprite> s = makeSprite();
  s->initWithTexture(texture, rect, rotated);
  return s;
}

Ref<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  Ref<Sprite> s = makeSprite();
  if (frame) {
    s->setSpriteFrame(frame);
  } else {
    FLUMO_LOGW("FLUMO: sprite made from a missing sprite frame");
  }
  return s;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
  texture_ = texture;
  setTextureRect(rect, rotated);
  return texture != nullptr;
}

void Sprite::setTexture(const std::string& file) {
  // Pictures packed into the build's atlases draw from there: one texture for many sprites.
  if (SpriteFrame* frame = atlasFrameForPicture(file)) {
    setSpriteFrame(frame);
    return;
  }
  Texture* t = Director::getInstance()->getTextureCache()->addImage(file);
  setTexture(t);
}

void Sprite::setTexture(Texture* texture) {
  texture_ = texture;
  frame_.reset();
  Size sz = texture ? texture->getContentSize() : Size();
  setTextureRect(Rect(0, 0, sz.width, sz.height), false);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) { setTextureRect(rect, rotated, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
  rect_ = rect;
  rectRotated_ = rotated;
  setContentSize(untrimmedSize);
  offsetInContent_ = Vec2((untrimmedSize.width - rect.size.width) / 2, (untrimmedSize.height - rect.size.height) / 2);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  Ref<SpriteFrame> keep(frame);
  texture_ = frame->getTexture();
  setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
  // The offset moves the trimmed picture's centre from the original's centre.
  offsetInContent_ += frame->getOffset();
  frame_ = keep;
}

void Sprite::draw(RenderContext& ctx, const AffineTransform& toWorld) {
  if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  const float scale = texture_->getContentScale();
  const float tw = static_cast<float>(texture_->getPixelsWide()), th = static_cast<float>(texture_->getPixelsHigh());
  // The region in the texture: a rotated frame occupies the rect's size turned a quarter.
  const float rw = rectRotated_ ? rect_.size.height : rect_.size.width;
  const float rh = rectRotated_ ? rect_.size.width : rect_.size.height;
  const float u0 = rect_.origin.x * scale / tw, v0 = rect_.origin.y * scale / th;
  const float u1 = (rect_.origin.x + rw) * scale / tw, v1 = (rect_.origin.y + rh) * scale / th;

  Rect quad(offsetInContent_, rect_.size);
  // Flips mirror the quad in the content box, which keeps working for rotated frames.
  if (isFlippedX()) {
    quad.origin.x = getContentSize().width - offsetInContent_.x;
    quad.size.width = -rect_.size.width;
  }
  if (isFlippedY()) {
    quad.origin.y = getContentSize().height - offsetInContent_.y;
    quad.size.height = -rect_.size.height;
  }
  Color4B c(displayedColor_, displayedOpacity_);
  ctx.addQuad(texture_.get(), blend_, toWorld, quad, u0, v0, u1, v1, c, rectRotated_);
}

}  // namespace engine
