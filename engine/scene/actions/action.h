// The action base classes. An action changes its target over time; interval actions have a
// duration and an elapsed time, instant actions act once. Time left over when an action finishes
// is handed back, so sequences and repeats carry it into the next step within the same update.
#pragma once
#include "engine/base/ref.h"

namespace engine {

class Node;

class Action : public RefCounted {
 public:
  // A fresh copy that can run on another node.
  virtual Ref<Action> clone() const = 0;
  // Binds the action to its target and captures the start state.
  virtual void startWithTarget(Node* target) { target_ = target; }
  // Called when it finishes or is stopped; the target is forgotten.
  virtual void stop() { target_ = nullptr; }
  // Advances by dt seconds; returns the part of dt left after the action finished (0 while it runs).
  virtual float step(float dt) = 0;
  virtual bool isDone() const = 0;

  Node* getTarget() const { return target_; }
  // The node the action changes (differs from getTarget() inside a TargetedAction).
  Node* getOriginalTarget() const { return target_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

 protected:
  Node* target_ = nullptr;
  int tag_ = -1;
};

// An action with a duration; update(t) sets the state at progress t in [0, 1].
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  virtual void update(float t) = 0;
  Ref<FiniteTimeAction> cloneFinite() const;

 protected:
  explicit FiniteTimeAction(float duration) : duration_(duration) {}
  float duration_;
};

class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  float step(float dt) override;
  bool isDone() const override { return elapsed_ >= duration_ && started_; }
  double getElapsed() const { return elapsed_; }

 protected:
  explicit ActionInterval(float duration) : FiniteTimeAction(duration < 0 ? 0 : duration) {}
  double elapsed_ = 0;
  bool started_ = false;
};

class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override { FiniteTimeAction::startWithTarget(target); done_ = false; }
  // Acts at once; the whole dt is left over.
  float step(float dt) override { update(1); done_ = true; return dt; }
  bool isDone() const override { return done_; }

 protected:
  ActionInstant() : FiniteTimeAction(0) {}
  bool done_ = false;
};

}  // namespace engine
