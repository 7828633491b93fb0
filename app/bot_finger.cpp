#include "app/bot_finger.h"

#include <cmath>

#include "engine/scene/director.h"
#include "engine/input/event.h"

using engine::Director;
using engine::EventTouch;
using engine::Vec2;

void BotFinger::press(Vec2 at) {
  if (down_) lift();
  at_ = at;
  down_ = true;
  Director::getInstance()->queueTouch(EventTouch::EventCode::Began, 0, at_);
}

void BotFinger::dragToward(Vec2 target, float maxStep) {
  if (!down_) return;
  const Vec2 d = target - at_;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (length < 0.5f) return;
  // Limits the move to maxStep along the straight line: with 100 points to go and a step of 20,
  // the finger covers a fifth.
  at_ = length <= maxStep ? target : at_ + d * (maxStep / length);
  Director::getInstance()->queueTouch(EventTouch::EventCode::Moved, 0, at_);
}

void BotFinger::lift() {
  if (!down_) return;
  down_ = tapping_ = false;
  Director::getInstance()->queueTouch(EventTouch::EventCode::Ended, 0, at_);
}

void BotFinger::tap(Vec2 at) {
  press(at);
  tapping_ = true;
}

bool BotFinger::step() {
  if (!tapping_) return false;
  lift();
  return true;
}
