// Interval stepping: elapsed time accumulates in double precision; what passes the end is handed
// back to the caller (a sequence, a repeat, or the scheduler, which drops it).
#include "engine/scene/actions/action.h"

#include <algorithm>

namespace engine {

Ref<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
  Ref<Action> c = clone();
  return Ref<FiniteTimeAction>(static_cast<FiniteTimeAction*>(c.get()));
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0;
  started_ = true;
}

float ActionInterval::step(float dt) {
  elapsed_ += dt;
  float t = duration_ > 0 ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1.f;
  update(t);
  double left = elapsed_ - duration_;
  return left > 0 ? static_cast<float>(left) : 0.f;
}

}  // namespace engine
