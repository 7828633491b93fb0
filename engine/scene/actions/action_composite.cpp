// Actions made of actions: sequence, spawn, repeat, repeat-forever and targeted. They work on
// absolute time since their start, so a step that ends mid-frame hands the rest of the frame to
// the next step. After every call into a child they check that they were not stopped meanwhile
// (a callback may stop its own action or remove its node).
#include "engine/scene/actions/actions.h"

#include <algorithm>
#include <limits>

#include "engine/scene/node.h"

namespace engine {

namespace {
float totalDuration(const std::vector<Ref<FiniteTimeAction>>& steps) {
  double sum = 0;
  for (auto& s : steps) sum += s->getDuration();
  return static_cast<float>(sum);
}
float longestDuration(const std::vector<Ref<FiniteTimeAction>>& steps) {
  float m = 0;
  for (auto& s : steps) m = std::max(m, s->getDuration());
  return m;
}
std::vector<Ref<FiniteTimeAction>> cloneAll(const std::vector<Ref<FiniteTimeAction>>& steps) {
  std::vector<Ref<FiniteTimeAction>> out;
  out.reserve(steps.size());
  for (auto& s : steps) out.push_back(s->cloneFinite());
  return out;
}
}  // namespace

// --- Sequence --------------------------------------------------------------------------------------

Sequence::Sequence(std::vector<Ref<FiniteTimeAction>> steps)
    : ActionInterval(totalDuration(steps)), steps_(std::move(steps)) {
  double end = 0;
  for (auto& s : steps_) {
    end += s->getDuration();
    ends_.push_back(end);
  }
}

Ref<Sequence> Sequence::create(std::initializer_list<Ref<FiniteTimeAction>> steps) {
  return Ref<Sequence>(new Sequence(std::vector<Ref<FiniteTimeAction>>(steps)));
}
Ref<Sequence> Sequence::create(const std::vector<Ref<FiniteTimeAction>>& steps) {
  return Ref<Sequence>(new Sequence(steps));
}
Ref<Action> Sequence::clone() const { return Ref<Action>(new Sequence(cloneAll(steps_))); }

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  if (current_ < steps_.size() && currentStarted_) steps_[current_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

namespace {
// Past the end, every step counts as finished: the float total and the double sum of the step
// durations may differ in the last bits.
constexpr double kPastTheEnd = std::numeric_limits<double>::infinity();
}  // namespace

float Sequence::step(float dt) {
  elapsed_ += dt;
  updateTime(elapsed_ >= duration_ ? kPastTheEnd : elapsed_);
  double left = elapsed_ - duration_;
  return left > 0 ? static_cast<float>(left) : 0.f;
}

void Sequence::update(float t) { updateTime(t >= 1 ? kPastTheEnd : static_cast<double>(t) * duration_); }

void Sequence::updateTime(double time) {
  while (current_ < steps_.size() && target_) {
    FiniteTimeAction* s = steps_[current_].get();
    if (!currentStarted_) {
      s->startWithTarget(target_);
      currentStarted_ = true;
    }
    double start = current_ ? ends_[current_ - 1] : 0;
    double end = ends_[current_];
    if (time >= end) {
      s->update(1);
      if (!target_) return;  // stopped from inside the step
      s->stop();
      currentStarted_ = false;
      ++current_;
      continue;
    }
    double d = end - start;
    s->update(d > 0 ? static_cast<float>((time - start) / d) : 1.f);
    return;
  }
}

// --- Spawn -----------------------------------------------------------------------------------------

Spawn::Spawn(std::vector<Ref<FiniteTimeAction>> steps)
    : ActionInterval(longestDuration(steps)), steps_(std::move(steps)), finished_(steps_.size(), false) {}

Ref<Spawn> Spawn::create(std::initializer_list<Ref<FiniteTimeAction>> steps) {
  return Ref<Spawn>(new Spawn(std::vector<Ref<FiniteTimeAction>>(steps)));
}
Ref<Spawn> Spawn::create(const std::vector<Ref<FiniteTimeAction>>& steps) { return Ref<Spawn>(new Spawn(steps)); }
Ref<Action> Spawn::clone() const { return Ref<Action>(new Spawn(cloneAll(steps_))); }

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  std::fill(finished_.begin(), finished_.end(), false);
  for (auto& s : steps_) {
    s->startWithTarget(target);
  }
}

void Spawn::stop() {
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (!finished_[i]) {
      finished_[i] = true;
      steps_[i]->stop();
    }
  }
  ActionInterval::stop();
}

void Spawn::update(float t) {
  double time = t >= 1 ? kPastTheEnd : static_cast<double>(t) * duration_;
  for (std::size_t i = 0; i < steps_.size() && target_; ++i) {
    if (finished_[i]) continue;
    float d = steps_[i]->getDuration();
    float local = d > 0 ? static_cast<float>(std::min(1.0, time / d)) : 1.f;
    steps_[i]->update(local);
    if (!target_) return;
    if (d <= 0 || time >= d) {
      finished_[i] = true;
      steps_[i]->stop();
    }
  }
}

// --- Repeat ----------------------------------------------------------------------------------------

Repeat::Repeat(Ref<FiniteTimeAction> inner, unsigned times)
    : ActionInterval(inner->getDuration() * times), inner_(std::move(inner)), times_(times) {}

Ref<Repeat> Repeat::create(const Ref<FiniteTimeAction>& inner, unsigned times) {
  return Ref<Repeat>(new Repeat(inner, times));
}
Ref<Action> Repeat::clone() const { return Ref<Action>(new Repeat(inner_->cloneFinite(), times_)); }

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  done_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (done_ < times_) inner_->stop();
  ActionInterval::stop();
}

float Repeat::step(float dt) {
  elapsed_ += dt;
  updateTime(elapsed_ >= duration_ ? kPastTheEnd : elapsed_);
  double left = elapsed_ - duration_;
  return left > 0 ? static_cast<float>(left) : 0.f;
}

void Repeat::update(float t) { updateTime(t >= 1 ? kPastTheEnd : static_cast<double>(t) * duration_); }

void Repeat::updateTime(double time) {
  double d = inner_->getDuration();
  while (done_ < times_ && target_) {
    double end = d * (done_ + 1);
    if (d <= 0 || time >= end) {
      inner_->update(1);
      if (!target_) return;
      inner_->stop();
      ++done_;
      if (done_ < times_) inner_->startWithTarget(target_);
      continue;
    }
    inner_->update(static_cast<float>((time - d * done_) / d));
    return;
  }
}

// --- Repeat forever --------------------------------------------------------------------------------

Ref<RepeatForever> RepeatForever::create(const Ref<ActionInterval>& inner) {
  return Ref<RepeatForever>(new RepeatForever(inner));
}
Ref<Action> RepeatForever::clone() const {
  Ref<Action> c = inner_->clone();
  return Ref<Action>(new RepeatForever(Ref<ActionInterval>(static_cast<ActionInterval*>(c.get()))));
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

float RepeatForever::step(float dt) {
  float left = inner_->step(dt);
  // Each restart begins with what the previous run left over, so the period never drifts.
  // A run of length 0 restarts once per update instead of spinning.
  while (target_ && inner_->isDone()) {
    inner_->stop();
    if (!target_) break;
    inner_->startWithTarget(target_);
    if (inner_->getDuration() <= 0) break;
    left = inner_->step(left);
  }
  return 0;
}

// --- Targeted --------------------------------------------------------------------------------------

TargetedAction::TargetedAction(Node* target, Ref<FiniteTimeAction> action)
    : ActionInterval(action->getDuration()), forced_(target), action_(std::move(action)) {}
TargetedAction::~TargetedAction() = default;

Ref<TargetedAction> TargetedAction::create(Node* target, const Ref<FiniteTimeAction>& action) {
  return Ref<TargetedAction>(new TargetedAction(target, action));
}
Ref<Action> TargetedAction::clone() const {
  return Ref<Action>(new TargetedAction(forced_.get(), action_->cloneFinite()));
}

void TargetedAction::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  action_->startWithTarget(forced_.get());
}

void TargetedAction::stop() {
  action_->stop();
  ActionInterval::stop();
}

void TargetedAction::update(float t) { action_->update(t); }

}  // namespace engine
