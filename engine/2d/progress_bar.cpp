// The bar indicator draws one quad: the uncovered part of its sprite's picture.
#include "engine/2d/progress_bar.h"

#include <algorithm>

#include "engine/render/renderer.h"

namespace engine {

Ref<ProgressTimer> ProgressTimer::create(Sprite* sprite) { return engine::create<ProgressTimer>(sprite); }

bool ProgressTimer::init() {
  setAnchorPoint({0.5f, 0.5f});
  // Its children dress the bar (an empty outline behind it): they fade with it.
  setCascadeOpacityEnabled(true);
  if (sprite_) setContentSize(sprite_->getContentSize());
  return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  sprite_ = sprite;
  if (sprite_) setContentSize(sprite_->getContentSize());
}

void ProgressTimer::setPercentage(float percent) { percentage_ = std::clamp(percent, 0.0f, 100.0f); }

Rect ProgressTimer::visibleRect() const {
  const float alpha = percentage_ / 100.0f;
  const Size size = getContentSize();
  auto axis = [&](float mid, float rate, float length, float& lo, float& hi) {
    const float rateClamped = std::clamp(rate, 0.0f, 1.0f);
    const float part = (1 - rateClamped) + rateClamped * alpha;  // share of the axis shown
    const float m = std::clamp(mid, 0.0f, 1.0f);
    lo = m * (1 - part) * length;
    hi = lo + part * length;
  };
  float x0, x1, y0, y1;
  axis(midpoint_.x, changeRate_.x, size.width, x0, x1);
  axis(midpoint_.y, changeRate_.y, size.height, y0, y1);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

void ProgressTimer::draw(RenderContext& ctx, const AffineTransform& toWorld) {
  if (!sprite_ || !sprite_->getTexture()) return;
  const Rect shown = visibleRect();
  if (shown.size.width <= 0 || shown.size.height <= 0) return;
  Texture* tex = sprite_->getTexture();
  const Size texSize = tex->getContentSize();
  const Rect& tr = sprite_->getTextureRect();
  const Size size = getContentSize();
  if (size.width <= 0 || size.height <= 0 || texSize.width <= 0 || texSize.height <= 0) return;
  // Texture coordinates run top-down; content points bottom-up.
  const float u0 = (tr.origin.x + tr.size.width * shown.getMinX() / size.width) / texSize.width;
  const float u1 = (tr.origin.x + tr.size.width * shown.getMaxX() / size.width) / texSize.width;
  const float v0 = (tr.origin.y + tr.size.height * (1 - shown.getMaxY() / size.height)) / texSize.height;
  const float v1 = (tr.origin.y + tr.size.height * (1 - shown.getMinY() / size.height)) / texSize.height;
  Color3B c = displayedColor_;
  const Color3B& sc = sprite_->getColor();
  c = Color3B(static_cast<std::uint8_t>(c.r * sc.r / 255), static_cast<std::uint8_t>(c.g * sc.g / 255),
              static_cast<std::uint8_t>(c.b * sc.b / 255));
  const auto op = static_cast<std::uint8_t>(displayedOpacity_ * sprite_->getOpacity() / 255);
  ctx.addQuad(tex, sprite_->getBlendFunc(), toWorld, shown, u0, v0, u1, v1, Color4B(c, op));
}

Ref<ProgressTo> ProgressTo::create(float duration, float percent) { return Ref<ProgressTo>(new ProgressTo(duration, percent)); }
Ref<Action> ProgressTo::clone() const { return Ref<ProgressTo>(new ProgressTo(duration_, to_)); }

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  auto* bar = dynamic_cast<ProgressTimer*>(target);
  from_ = bar ? bar->getPercentage() : 0;
}

void ProgressTo::update(float t) {
  if (auto* bar = dynamic_cast<ProgressTimer*>(target_)) bar->setPercentage(from_ + (to_ - from_) * t);
}

Ref<ProgressFromTo> ProgressFromTo::create(float duration, float from, float to) {
  return Ref<ProgressFromTo>(new ProgressFromTo(duration, from, to));
}
Ref<Action> ProgressFromTo::clone() const { return Ref<ProgressFromTo>(new ProgressFromTo(duration_, start_, to_)); }

void ProgressFromTo::startWithTarget(Node* target) {
  ProgressTo::startWithTarget(target);
  from_ = start_;
}

}  // namespace engine
