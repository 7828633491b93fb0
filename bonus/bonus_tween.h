// A number eased from one value to another over a time, stepped by a scene's per-frame update.
// The bonus games move their gauges, bars, handles and flashes with these rather than with new
// engine actions, so that moves started every few frames make nothing new. Like an action, a
// tween started during an update takes its first step in the next one.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/scene/director.h"

class BonusTween {
 public:
  using Ease = float (*)(float);

  // From `from` to `to` in `seconds` (0: the next step lands on `to`); ease maps progress.
  void start(float from, float to, float seconds, Ease ease = nullptr) {
    from_ = from;
    to_ = to;
    duration_ = std::max(seconds, 0.0f);
    ease_ = ease;
    elapsed_ = 0;
    startFrame_ = engine::Director::getInstance()->getTotalFrames();
    running_ = true;
  }
  // A turn to `degrees` the short way round, as a rotate-to action takes it.
  void startTurn(float fromDegrees, float degrees, float seconds, Ease ease = nullptr) {
    float diff = std::fmod(degrees - fromDegrees, 360.f);
    if (diff > 180) diff -= 360;
    if (diff <= -180) diff += 360;
    start(fromDegrees, fromDegrees + diff, seconds, ease);
  }
  void stop() { running_ = false; }
  bool running() const { return running_; }

  // Advances by dt; false when there is nothing to show (not running, or started this update).
  bool step(float dt) {
    if (!running_ || engine::Director::getInstance()->getTotalFrames() == startFrame_) return false;
    elapsed_ += dt;
    if (elapsed_ >= duration_) running_ = false;
    return true;
  }
  // The value at the progress reached.
  float value() const {
    const float t = duration_ > 0 ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1.0f;
    return from_ + (to_ - from_) * (ease_ ? ease_(t) : t);
  }

 private:
  float from_ = 0, to_ = 0, duration_ = 0;
  double elapsed_ = 0;
  Ease ease_ = nullptr;
  std::uint64_t startFrame_ = 0;
  bool running_ = false;
};
