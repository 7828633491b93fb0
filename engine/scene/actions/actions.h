// The concrete actions: move, rotate, scale, fade, tint, skew, delay, call, show/hide,
// remove-self, sequence, spawn, repeat, repeat-forever, targeted. Positive rotation is clockwise.
#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/scene/actions/action.h"
#include "engine/base/types.h"

namespace engine {

// Relative moves stack: several move-by (or move-to) on one node add up.
class MoveBy : public ActionInterval {
 public:
  static Ref<MoveBy> create(float duration, Vec2 delta);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy(float d, Vec2 delta) : ActionInterval(d), delta_(delta) {}

 protected:
  Vec2 delta_, start_, previous_;
};

class MoveTo : public MoveBy {
 public:
  static Ref<MoveTo> create(float duration, Vec2 position);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  MoveTo(float d, Vec2 end) : MoveBy(d, {}), end_(end) {}

 private:
  Vec2 end_;
};

// Takes the shortest signed way, in (-180, 180]; exactly 180 turns clockwise.
class RotateTo : public ActionInterval {
 public:
  static Ref<RotateTo> create(float duration, float degrees);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo(float d, float deg) : ActionInterval(d), end_(deg) {}

 private:
  float end_, start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  static Ref<RotateBy> create(float duration, float degrees);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy(float d, float deg) : ActionInterval(d), delta_(deg) {}

 private:
  float delta_, start_ = 0;
};

class ScaleTo : public ActionInterval {
 public:
  static Ref<ScaleTo> create(float duration, float s);
  static Ref<ScaleTo> create(float duration, float sx, float sy);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}

 protected:
  float endX_, endY_, startX_ = 1, startY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the scale at the start by s.
class ScaleBy : public ScaleTo {
 public:
  static Ref<ScaleBy> create(float duration, float s);
  static Ref<ScaleBy> create(float duration, float sx, float sy);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), byX_(sx), byY_(sy) {}

 private:
  float byX_, byY_;
};

class FadeTo : public ActionInterval {
 public:
  static Ref<FadeTo> create(float duration, std::uint8_t opacity);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo(float d, std::uint8_t o) : ActionInterval(d), end_(o) {}

 protected:
  std::uint8_t end_, start_ = 255;
};

// To opacity 255.
class FadeIn : public FadeTo {
 public:
  static Ref<FadeIn> create(float duration);
  Ref<Action> clone() const override;
  explicit FadeIn(float d) : FadeTo(d, 255) {}
};

// To opacity 0.
class FadeOut : public FadeTo {
 public:
  static Ref<FadeOut> create(float duration);
  Ref<Action> clone() const override;
  explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class TintTo : public ActionInterval {
 public:
  static Ref<TintTo> create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  static Ref<TintTo> create(float duration, const Color3B& c) { return create(duration, c.r, c.g, c.b); }
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintTo(float d, Color3B c) : ActionInterval(d), end_(c) {}

 private:
  Color3B end_, start_;
};

class SkewBy : public ActionInterval {
 public:
  static Ref<SkewBy> create(float duration, float dx, float dy);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  SkewBy(float d, float dx, float dy) : ActionInterval(d), dx_(dx), dy_(dy) {}

 private:
  float dx_, dy_, startX_ = 0, startY_ = 0;
};

class SkewTo : public ActionInterval {
 public:
  static Ref<SkewTo> create(float duration, float sx, float sy);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  SkewTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}

 private:
  float endX_, endY_, startX_ = 0, startY_ = 0;
};

class DelayTime : public ActionInterval {
 public:
  static Ref<DelayTime> create(float duration);
  Ref<Action> clone() const override;
  void update(float) override {}
  explicit DelayTime(float d) : ActionInterval(d) {}
};

// Calls the function once. The function may stop this action or its node's actions safely.
class CallFunc : public ActionInstant {
 public:
  static Ref<CallFunc> create(std::function<void()> fn);
  Ref<Action> clone() const override;
  void update(float) override;
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}

 private:
  std::function<void()> fn_;
};

// CallFunc that receives the target node.
class CallFuncN : public ActionInstant {
 public:
  static Ref<CallFuncN> create(std::function<void(Node*)> fn);
  Ref<Action> clone() const override;
  void update(float) override;
  explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}

 private:
  std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
 public:
  static Ref<Show> create();
  Ref<Action> clone() const override;
  void update(float) override;
};

class Hide : public ActionInstant {
 public:
  static Ref<Hide> create();
  Ref<Action> clone() const override;
  void update(float) override;
};

// Removes the target from its parent (with cleanup, which stops this action too).
class RemoveSelf : public ActionInstant {
 public:
  static Ref<RemoveSelf> create(bool cleanup = true);
  Ref<Action> clone() const override;
  void update(float) override;
  explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}

 private:
  bool cleanup_;
};

// One step after the other; a step's left-over time goes to the next step in the same update.
class Sequence : public ActionInterval {
 public:
  static Ref<Sequence> create(std::initializer_list<Ref<FiniteTimeAction>> steps);
  static Ref<Sequence> create(const std::vector<Ref<FiniteTimeAction>>& steps);
  template <class... A>
  static Ref<Sequence> create(const Ref<A>&... steps) {
    return create(std::vector<Ref<FiniteTimeAction>>{Ref<FiniteTimeAction>(steps)...});
  }
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  float step(float dt) override;
  explicit Sequence(std::vector<Ref<FiniteTimeAction>> steps);

 private:
  std::vector<Ref<FiniteTimeAction>> steps_;
  void updateTime(double time);
  std::vector<double> ends_;  // cumulative end time of each step
  std::size_t current_ = 0;   // the step running now
  bool currentStarted_ = false;
};

// All steps at once; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  static Ref<Spawn> create(std::initializer_list<Ref<FiniteTimeAction>> steps);
  static Ref<Spawn> create(const std::vector<Ref<FiniteTimeAction>>& steps);
  template <class... A>
  static Ref<Spawn> create(const Ref<A>&... steps) {
    return create(std::vector<Ref<FiniteTimeAction>>{Ref<FiniteTimeAction>(steps)...});
  }
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  explicit Spawn(std::vector<Ref<FiniteTimeAction>> steps);

 private:
  std::vector<Ref<FiniteTimeAction>> steps_;
  std::vector<bool> finished_;
};

// times runs of the inner action; each run starts with the time the previous one left over.
class Repeat : public ActionInterval {
 public:
  static Ref<Repeat> create(const Ref<FiniteTimeAction>& inner, unsigned times);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  float step(float dt) override;
  Repeat(Ref<FiniteTimeAction> inner, unsigned times);

 private:
  void updateTime(double time);
  Ref<FiniteTimeAction> inner_;
  unsigned times_;
  unsigned done_ = 0;
};

// Runs the inner interval action again and again, carrying the overshoot (no drift).
class RepeatForever : public Action {
 public:
  static Ref<RepeatForever> create(const Ref<ActionInterval>& inner);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  float step(float dt) override;
  bool isDone() const override { return false; }
  explicit RepeatForever(Ref<ActionInterval> inner) : inner_(std::move(inner)) {}
  ActionInterval* getInnerAction() const { return inner_.get(); }

 private:
  Ref<ActionInterval> inner_;
};

// Runs an action on another node (as part of a sequence of this node).
class TargetedAction : public ActionInterval {
 public:
  static Ref<TargetedAction> create(Node* target, const Ref<FiniteTimeAction>& action);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  TargetedAction(Node* target, Ref<FiniteTimeAction> action);
  ~TargetedAction() override;

 private:
  Ref<Node> forced_;
  Ref<FiniteTimeAction> action_;
};

}  // namespace engine
