// Slider dragging and drawing.
#include "engine/ui/ui_slider.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"

namespace engine::ui {

Ref<Slider> Slider::create(const std::string& bar, const std::string& ball) { return engine::create<Slider>(bar, ball); }

bool Slider::init() {
  if (!Widget::init()) return false;
  loadBarTexture(barFile_);
  loadSlidBallTextures(ballFile_);
  return true;
}

void Slider::loadBarTexture(const std::string& file) {
  barFile_ = file;
  bar_ = file.empty() ? nullptr : Sprite::create(file);
  setContentSize(bar_ ? bar_->getContentSize() : Size());
}

void Slider::loadProgressBarTexture(const std::string& file) { progress_ = file.empty() ? nullptr : Sprite::create(file); }

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
  ballFile_ = normal;
  ball_ = normal.empty() ? nullptr : Sprite::create(normal);
  ballPressed_ = pressed.empty() ? nullptr : Sprite::create(pressed);
  ballDisabled_ = disabled.empty() ? nullptr : Sprite::create(disabled);
}

void Slider::setMaxPercent(int max) {
  maxPercent_ = std::max(1, max);
  percent_ = std::min(percent_, maxPercent_);
}

void Slider::setPercent(int percent) { percent_ = std::clamp(percent, 0, maxPercent_); }

int Slider::percentAt(float localX) const {
  const float w = getContentSize().width;
  if (w <= 0) return 0;
  return std::clamp(static_cast<int>(std::lround(localX / w * static_cast<float>(maxPercent_))), 0, maxPercent_);
}

bool Slider::hitTestWorld(Vec2 world) const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
  Vec2 local = convertToNodeSpace(world);
  if (isFlippedX()) local.x = 2 * getAnchorPointInPoints().x - local.x;
  const Size s = getContentSize();
  const float h = std::max(s.height, ball_ ? ball_->getContentSize().height : 0.0f);
  return local.x >= 0 && local.x <= s.width && std::abs(local.y - s.height / 2) <= h / 2;
}

void Slider::report(EventType type) {
  if (!callback_) return;
  Ref<Node> keep(this);
  auto cb = callback_;
  cb(this, type);
}

void Slider::dragTo(Vec2 world) {
  Vec2 local = toLocal(world);
  if (isFlippedX()) local.x = 2 * getAnchorPointInPoints().x - local.x;
  int p = percentAt(local.x);
  if (p != percent_) {
    percent_ = p;
    report(EventType::PercentChanged);
  }
}

bool Slider::onTouchBegan(Touch* touch) {
  if (!Widget::onTouchBegan(touch)) return false;
  report(EventType::SlideBallDown);
  dragTo(touch->getLocation());
  return true;
}

void Slider::onTouchMoved(Touch* touch) {
  // The ball follows the finger even off the bar; the widget stays pressed while dragging.
  dragTo(touch->getLocation());
  sendTouchEvent(TouchEventType::Moved);
}

void Slider::onTouchEnded(Touch* touch) {
  Widget::onTouchEnded(touch);
  report(EventType::SlideBallUp);
}

void Slider::onTouchCancelled(Touch* touch) {
  Widget::onTouchCancelled(touch);
  report(EventType::SlideBallCancel);
}

void Slider::draw(RenderContext& ctx, const AffineTransform& toWorld) {
  const Size s = getContentSize();
  const float ballX = s.width * static_cast<float>(percent_) / static_cast<float>(maxPercent_);
  drawPicture(bar_.get(), ctx, toWorld, {s.width / 2, s.height / 2});
  if (progress_ && progress_->getTexture() && ballX > 0) {
    // The progress picture shows only up to the ball.
    Texture* tex = progress_->getTexture();
    const Rect& tr = progress_->getTextureRect();
    const Size ts = tex->getContentSize();
    const Size ps = progress_->getContentSize();
    const float share = std::min(1.0f, ballX / std::max(1.0f, ps.width));
    const Rect quad((s.width - ps.width) / 2, (s.height - ps.height) / 2, ps.width * share, ps.height);
    ctx.addQuad(tex, BlendMode::Normal, toWorld, quad, tr.getMinX() / ts.width, tr.getMinY() / ts.height,
                (tr.getMinX() + tr.size.width * share) / ts.width, tr.getMaxY() / ts.height,
                Color4B(displayedColor_, displayedOpacity_));
  }
  Sprite* ball = !enabled_ && ballDisabled_ ? ballDisabled_.get() : highlighted_ && ballPressed_ ? ballPressed_.get() : ball_.get();
  drawPicture(ball, ctx, toWorld, {ballX, s.height / 2});
}

}  // namespace engine::ui
