// Eased actions: map the linear progress through a curve before handing it to the inner action.
#include "engine/scene/actions/action_ease.h"

#include "engine/base/easing.h"

namespace engine {

float easeValue(EaseType type, float param, float t) {
  using namespace ease;
  switch (type) {
    case EaseType::In: return rateIn(t, param);
    case EaseType::Out: return rateOut(t, param);
    case EaseType::InOut: return rateInOut(t, param);
    case EaseType::ExponentialIn: return exponentialIn(t);
    case EaseType::ExponentialOut: return exponentialOut(t);
    case EaseType::ExponentialInOut: return exponentialInOut(t);
    case EaseType::SineIn: return sineIn(t);
    case EaseType::SineOut: return sineOut(t);
    case EaseType::SineInOut: return sineInOut(t);
    case EaseType::BackIn: return backIn(t);
    case EaseType::BackOut: return backOut(t);
    case EaseType::BackInOut: return backInOut(t);
    case EaseType::BounceIn: return bounceIn(t);
    case EaseType::BounceOut: return bounceOut(t);
    case EaseType::BounceInOut: return bounceInOut(t);
    case EaseType::ElasticIn: return elasticIn(t, param > 0 ? param : 0.3f);
    case EaseType::ElasticOut: return elasticOut(t, param > 0 ? param : 0.3f);
    case EaseType::ElasticInOut: return elasticInOut(t, param > 0 ? param : 0.3f);
    case EaseType::QuadraticIn: return quadraticIn(t);
    case EaseType::QuadraticOut: return quadraticOut(t);
    case EaseType::QuadraticInOut: return quadraticInOut(t);
    case EaseType::CubicIn: return cubicIn(t);
    case EaseType::CubicOut: return cubicOut(t);
    case EaseType::CubicInOut: return cubicInOut(t);
  }
  return t;
}

EaseAction::EaseAction(Ref<ActionInterval> inner, EaseType type, float param)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(std::move(inner)), type_(type), param_(param) {}

Ref<EaseAction> EaseAction::create(const Ref<ActionInterval>& inner, EaseType type, float param) {
  return Ref<EaseAction>(new EaseAction(inner, type, param));
}

Ref<Action> EaseAction::clone() const {
  Ref<Action> innerCopy = inner_->clone();
  return Ref<Action>(new EaseAction(Ref<ActionInterval>(static_cast<ActionInterval*>(innerCopy.get())), type_, param_));
}

void EaseAction::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void EaseAction::stop() {
  inner_->stop();
  ActionInterval::stop();
}

void EaseAction::update(float t) { inner_->update(easeValue(type_, param_, t)); }

}  // namespace engine
