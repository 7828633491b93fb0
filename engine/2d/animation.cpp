// Frame animation and the animate action.
#include "engine/2d/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/sprite.h"

namespace engine {

Ref<Animation> Animation::create() { return Ref<Animation>(new Animation()); }

Ref<Animation> Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                                 unsigned loops) {
  Ref<Animation> a = create();
  for (SpriteFrame* f : frames)
    if (f) a->addSpriteFrame(f);
  a->setDelayPerUnit(delayPerUnit);
  a->setLoops(loops);
  return a;
}

Animate::Animate(Animation* animation) : ActionInterval(animation ? animation->getDuration() : 0), animation_(animation) {}

Ref<Animate> Animate::create(Animation* animation) { return Ref<Animate>(new Animate(animation)); }

Ref<Action> Animate::clone() const { return Ref<Animate>(new Animate(animation_.get())); }

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  shown_ = -1;
  auto* sprite = dynamic_cast<Sprite*>(target);
  original_ = sprite ? sprite->getSpriteFrame() : nullptr;
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (!sprite || !animation_) return;
  const auto& frames = animation_->getFrames();
  const int n = static_cast<int>(frames.size());
  if (n == 0) return;
  const float loops = static_cast<float>(std::max(1u, animation_->getLoops()));
  // Progress within the current loop; the epsilon keeps float error just under an exact frame
  // boundary from showing the earlier frame.
  float inLoop = t * loops;
  inLoop -= std::floor(inLoop);
  if (t >= 1.0f) inLoop = 1.0f;
  int index = std::min(n - 1, static_cast<int>(inLoop * static_cast<float>(n) + 1e-4f));
  if (index != shown_) {
    sprite->setSpriteFrame(frames[static_cast<std::size_t>(index)].get());
    shown_ = index;
  }
}

void Animate::stop() {
  if (animation_ && animation_->getRestoreOriginalFrame() && original_)
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_.get());
  ActionInterval::stop();
}

}  // namespace engine
