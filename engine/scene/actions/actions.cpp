// The property actions (move, rotate, scale, fade, tint, skew) and the instant ones.
#include "engine/scene/actions/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {

namespace {
template <class T, class... A>
Ref<T> make(A&&... args) {
  return Ref<T>(new T(std::forward<A>(args)...));
}
std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, float t) {
  float v = a + (static_cast<float>(b) - a) * t;
  return static_cast<std::uint8_t>(std::clamp(v, 0.f, 255.f));
}
}  // namespace

// --- Move ----------------------------------------------------------------------------------------

Ref<MoveBy> MoveBy::create(float duration, Vec2 delta) { return make<MoveBy>(duration, delta); }
Ref<Action> MoveBy::clone() const { return make<MoveBy>(duration_, delta_); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Another move on the same node shifted it since our last step: follow that shift.
  Vec2 current = target_->getPosition();
  start_ += current - previous_;
  Vec2 p = start_ + delta_ * t;
  target_->setPosition(p);
  previous_ = p;
}

Ref<MoveTo> MoveTo::create(float duration, Vec2 position) { return make<MoveTo>(duration, position); }
Ref<Action> MoveTo::clone() const { return make<MoveTo>(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  delta_ = end_ - target->getPosition();
}

// --- Rotate --------------------------------------------------------------------------------------

Ref<RotateTo> RotateTo::create(float duration, float degrees) { return make<RotateTo>(duration, degrees); }
Ref<Action> RotateTo::clone() const { return make<RotateTo>(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
  float diff = std::fmod(end_ - start_, 360.f);
  if (diff > 180) diff -= 360;
  if (diff <= -180) diff += 360;
  diff_ = diff;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + diff_ * t);
}

Ref<RotateBy> RotateBy::create(float duration, float degrees) { return make<RotateBy>(duration, degrees); }
Ref<Action> RotateBy::clone() const { return make<RotateBy>(duration_, delta_); }

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- Scale ---------------------------------------------------------------------------------------

Ref<ScaleTo> ScaleTo::create(float duration, float s) { return make<ScaleTo>(duration, s, s); }
Ref<ScaleTo> ScaleTo::create(float duration, float sx, float sy) { return make<ScaleTo>(duration, sx, sy); }
Ref<Action> ScaleTo::clone() const { return make<ScaleTo>(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
  if (target_) target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

Ref<ScaleBy> ScaleBy::create(float duration, float s) { return make<ScaleBy>(duration, s, s); }
Ref<ScaleBy> ScaleBy::create(float duration, float sx, float sy) { return make<ScaleBy>(duration, sx, sy); }
Ref<Action> ScaleBy::clone() const { return make<ScaleBy>(duration_, byX_, byY_); }

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  deltaX_ = startX_ * byX_ - startX_;
  deltaY_ = startY_ * byY_ - startY_;
}

// --- Fade and tint -------------------------------------------------------------------------------

Ref<FadeTo> FadeTo::create(float duration, std::uint8_t opacity) { return make<FadeTo>(duration, opacity); }
Ref<Action> FadeTo::clone() const { return make<FadeTo>(duration_, end_); }

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

Ref<FadeIn> FadeIn::create(float duration) { return make<FadeIn>(duration); }
Ref<Action> FadeIn::clone() const { return make<FadeIn>(duration_); }
Ref<FadeOut> FadeOut::create(float duration) { return make<FadeOut>(duration); }
Ref<Action> FadeOut::clone() const { return make<FadeOut>(duration_); }

Ref<TintTo> TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return make<TintTo>(duration, Color3B(r, g, b));
}
Ref<Action> TintTo::clone() const { return make<TintTo>(duration_, end_); }

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  target_->setColor(Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                            lerpByte(start_.b, end_.b, t)));
}

// --- Skew ----------------------------------------------------------------------------------------

Ref<SkewBy> SkewBy::create(float duration, float dx, float dy) { return make<SkewBy>(duration, dx, dy); }
Ref<Action> SkewBy::clone() const { return make<SkewBy>(duration_, dx_, dy_); }

void SkewBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getSkewX();
  startY_ = target->getSkewY();
}

void SkewBy::update(float t) {
  if (!target_) return;
  target_->setSkewX(startX_ + dx_ * t);
  target_->setSkewY(startY_ + dy_ * t);
}

Ref<SkewTo> SkewTo::create(float duration, float sx, float sy) { return make<SkewTo>(duration, sx, sy); }
Ref<Action> SkewTo::clone() const { return make<SkewTo>(duration_, endX_, endY_); }

void SkewTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getSkewX();
  startY_ = target->getSkewY();
}

void SkewTo::update(float t) {
  if (!target_) return;
  target_->setSkewX(startX_ + (endX_ - startX_) * t);
  target_->setSkewY(startY_ + (endY_ - startY_) * t);
}

// --- Delay and instants --------------------------------------------------------------------------

Ref<DelayTime> DelayTime::create(float duration) { return make<DelayTime>(duration); }
Ref<Action> DelayTime::clone() const { return make<DelayTime>(duration_); }

Ref<CallFunc> CallFunc::create(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }
Ref<Action> CallFunc::clone() const { return make<CallFunc>(fn_); }
void CallFunc::update(float) {
  if (!fn_) return;
  // A copy: the function may stop (and free) this very action.
  auto fn = fn_;
  fn();
}

Ref<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) { return make<CallFuncN>(std::move(fn)); }
Ref<Action> CallFuncN::clone() const { return make<CallFuncN>(fn_); }
void CallFuncN::update(float) {
  if (!fn_ || !target_) return;
  auto fn = fn_;
  fn(target_);
}

Ref<Show> Show::create() { return make<Show>(); }
Ref<Action> Show::clone() const { return make<Show>(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Ref<Hide> Hide::create() { return make<Hide>(); }
Ref<Action> Hide::clone() const { return make<Hide>(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

Ref<RemoveSelf> RemoveSelf::create(bool cleanup) { return make<RemoveSelf>(cleanup); }
Ref<Action> RemoveSelf::clone() const { return make<RemoveSelf>(cleanup_); }
void RemoveSelf::update(float) {
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
