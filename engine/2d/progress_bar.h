// A bar progress indicator: shows the part of a sprite's picture that the percentage uncovers,
// growing from the midpoint along the change rate ((1, 0) fills horizontally, (0, 1)
// vertically); and the actions that move its percentage over time. Its opacity cascades to its
// children, which dress the bar.
#pragma once
#include "engine/scene/actions/action.h"
#include "engine/scene/node.h"
#include "engine/2d/sprite.h"

namespace engine {

class ProgressTimer : public Node {
 public:
  // The bar takes the sprite's size; the sprite itself is not added to the tree.
  static Ref<ProgressTimer> create(Sprite* sprite);
  explicit ProgressTimer(Sprite* sprite) : sprite_(sprite) {}
  bool init() override;

  // 0..100.
  void setPercentage(float percent);
  float getPercentage() const { return percentage_; }
  // Where the bar starts, normalised in the picture ((0, 0) bottom-left).
  void setMidpoint(Vec2 p) { midpoint_ = p; }
  Vec2 getMidpoint() const { return midpoint_; }
  // 1 on an axis makes it grow along that axis; 0 keeps that axis whole.
  void setBarChangeRate(Vec2 r) { changeRate_ = r; }
  Vec2 getBarChangeRate() const { return changeRate_; }
  Sprite* getSprite() const { return sprite_.get(); }
  void setSprite(Sprite* sprite);
  // The shown part in content points (empty at 0 %).
  Rect visibleRect() const;

  void draw(RenderContext& ctx, const AffineTransform& toWorld) override;

 private:
  Ref<Sprite> sprite_;
  float percentage_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 changeRate_{1, 1};
};

// Moves a ProgressTimer's percentage from its value at the start to `to`.
class ProgressTo : public ActionInterval {
 public:
  static Ref<ProgressTo> create(float duration, float percent);
  ProgressTo(float duration, float to) : ActionInterval(duration), to_(to) {}
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float from_ = 0, to_;
};

class ProgressFromTo : public ProgressTo {
 public:
  static Ref<ProgressFromTo> create(float duration, float from, float to);
  ProgressFromTo(float duration, float from, float to) : ProgressTo(duration, to), start_(from) {}
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;

 private:
  float start_;
};

}  // namespace engine
