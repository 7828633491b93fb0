// One finger of the player bot: pressed, dragged at a hand's speed and lifted, each change queued
// with the director as touch input, as the platform's touch events would arrive.
#pragma once
#include "engine/base/types.h"

class BotFinger {
 public:
  bool isDown() const { return down_; }
  engine::Vec2 at() const { return at_; }
  void press(engine::Vec2 at);
  // Moves a pressed finger toward target by at most maxStep points (no event when it stays).
  void dragToward(engine::Vec2 target, float maxStep);
  void lift();
  // A quick tap: pressed now, lifted by the next step().
  void tap(engine::Vec2 at);
  // Once per update, first: lifts a tap pressed in the last update. True when it did.
  bool step();
  // The finger leaves the screen without a trace (the scene it touched is gone).
  void forget() { down_ = tapping_ = false; }

 private:
  engine::Vec2 at_{};
  bool down_ = false;
  bool tapping_ = false;
};
