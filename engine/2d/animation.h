// Frame animation: a list of sprite frames shown one after another with a fixed delay, and the
// action that plays it on a sprite (once per run; wrap it in RepeatForever to loop).
#pragma once
#include <vector>

#include "engine/scene/actions/action.h"
#include "engine/base/ref.h"
#include "engine/2d/sprite_frame.h"

namespace engine {

class Animation : public RefCounted {
 public:
  static Ref<Animation> create();
  static Ref<Animation> createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);

  void addSpriteFrame(SpriteFrame* frame) { frames_.emplace_back(frame); }
  const std::vector<Ref<SpriteFrame>>& getFrames() const { return frames_; }
  void setDelayPerUnit(float d) { delay_ = d; }
  float getDelayPerUnit() const { return delay_; }
  void setLoops(unsigned loops) { loops_ = loops; }
  unsigned getLoops() const { return loops_; }
  // Shows the frame the sprite had before the animation once it ends.
  void setRestoreOriginalFrame(bool r) { restore_ = r; }
  bool getRestoreOriginalFrame() const { return restore_; }
  // Frames x delay x loops.
  float getDuration() const { return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_); }

 private:
  std::vector<Ref<SpriteFrame>> frames_;
  float delay_ = 0.1f;
  unsigned loops_ = 1;
  bool restore_ = false;
};

// Frame i shows from i x delay until (i + 1) x delay of each loop; the last frame stays at the end.
class Animate : public ActionInterval {
 public:
  static Ref<Animate> create(Animation* animation);
  explicit Animate(Animation* animation);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Animation* getAnimation() const { return animation_.get(); }
  // The index last shown (-1 before the first update).
  int getCurrentFrameIndex() const { return shown_; }

 private:
  Ref<Animation> animation_;
  Ref<SpriteFrame> original_;
  int shown_ = -1;
};

}  // namespace engine
