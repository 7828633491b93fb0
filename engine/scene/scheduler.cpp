// Timers, actions and per-frame handlers stepped in a deterministic order. Entries live in plain
// vectors: removal marks an entry dead and a sweep after the update drops it, so handlers may add
// and remove entries (their own included) while the update runs.
#include "engine/scene/scheduler.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

struct Scheduler::Entry {
  bool isAction = false;
  bool paused = false;
  bool dead = false;
  std::uint64_t seq = 0;
  const void* target = nullptr;
  // Actions
  Ref<Action> action;
  Node* node = nullptr;
  // Timers
  Callback cb;
  std::string key;
  float interval = 0;
  unsigned repeat = 0;
  unsigned fired = 0;
  double delayLeft = 0;
  double accum = 0;
};

struct Scheduler::UpdateEntry {
  const void* target = nullptr;
  int priority = 0;
  std::uint64_t seq = 0;
  Callback cb;
  bool paused = false;
  bool dead = false;
};

Scheduler::Scheduler() {
  entries_.reserve(256);
  pending_.reserve(64);
}
Scheduler::~Scheduler() = default;

// --- Timers -------------------------------------------------------------------------------------

void Scheduler::schedule(Callback cb, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
  for (auto* list : {&entries_, &pending_}) {
    for (Entry& e : *list) {
      if (!e.dead && !e.isAction && e.target == target && e.key == key) {
        // Already scheduled: only the interval changes (the callback may be running right now).
        e.interval = std::max(0.f, interval);
        return;
      }
    }
  }
  Entry e;
  e.seq = nextSeq_++;
  e.target = target;
  e.cb = std::move(cb);
  e.key = key;
  e.interval = std::max(0.f, interval);
  e.repeat = repeat;
  e.delayLeft = delay > 0 ? delay : 0;
  e.paused = paused || paused_.count(target) > 0;
  (updating_ ? pending_ : entries_).push_back(std::move(e));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
  for (auto* list : {&entries_, &pending_}) {
    for (Entry& e : *list) {
      if (!e.dead && !e.isAction && e.target == target && e.key == key) {
        e.dead = true;
        needsSweep_ = true;
      }
    }
  }
  if (!updating_) sweep();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
  for (auto* list : {&entries_, &pending_}) {
    for (Entry& e : *list) {
      if (!e.dead && !e.isAction && e.target == target) {
        e.dead = true;
        needsSweep_ = true;
      }
    }
  }
  unscheduleUpdate(target);
  if (!updating_) sweep();
}

void Scheduler::forgetTarget(const void* target) {
  removeAllActionsFromTarget(static_cast<const Node*>(target));
  unscheduleAllForTarget(target);
  paused_.erase(target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  for (auto* list : {&entries_, &pending_}) {
    for (const Entry& e : *list) {
      if (!e.dead && !e.isAction && e.target == target && e.key == key) return true;
    }
  }
  return false;
}

// --- Per-frame handlers -----------------------------------------------------------------------

void Scheduler::scheduleUpdate(Callback cb, const void* target, int priority, bool paused) {
  unscheduleUpdate(target);
  UpdateEntry u;
  u.target = target;
  u.priority = priority;
  u.seq = nextSeq_++;
  u.cb = std::move(cb);
  u.paused = paused || paused_.count(target) > 0;
  if (updating_) {
    pendingUpdates_.push_back(std::move(u));
    return;
  }
  auto it = std::upper_bound(updates_.begin(), updates_.end(), u, [](const UpdateEntry& a, const UpdateEntry& b) {
    return a.priority < b.priority;
  });
  updates_.insert(it, std::move(u));
}

void Scheduler::unscheduleUpdate(const void* target) {
  for (auto* list : {&updates_, &pendingUpdates_}) {
    for (UpdateEntry& u : *list) {
      if (!u.dead && u.target == target) {
        u.dead = true;
        needsSweep_ = true;
      }
    }
  }
  if (!updating_) sweep();
}

// --- Actions ----------------------------------------------------------------------------------

void Scheduler::addAction(const Ref<Action>& action, Node* target, bool paused) {
  if (!action || !target) return;
  Entry e;
  e.isAction = true;
  e.seq = nextSeq_++;
  e.target = target;
  e.node = target;
  e.action = action;
  e.paused = paused || paused_.count(target) > 0;
  action->startWithTarget(target);
  (updating_ ? pending_ : entries_).push_back(std::move(e));
}

// Marks the matching actions dead, then stops them once the lists are consistent again
// (stopping may release nodes whose destructors come back here).
template <class Match>
void Scheduler::removeActionsWhere(Match match, bool firstOnly) {
  std::vector<Ref<Action>> stopped;
  for (auto* list : {&entries_, &pending_}) {
    for (Entry& e : *list) {
      if (!e.dead && e.isAction && match(e)) {
        e.dead = true;
        needsSweep_ = true;
        stopped.push_back(e.action);
        if (firstOnly) break;
      }
    }
    if (firstOnly && !stopped.empty()) break;
  }
  if (!updating_) sweep();
  for (auto& a : stopped) a->stop();
}

void Scheduler::removeAction(Action* action) {
  removeActionsWhere([action](const Entry& e) { return e.action.get() == action; }, true);
}

void Scheduler::removeAllActionsFromTarget(const Node* target) {
  removeActionsWhere([target](const Entry& e) { return e.node == target; }, false);
}

void Scheduler::removeActionByTag(int tag, const Node* target) {
  removeActionsWhere([=](const Entry& e) { return e.node == target && e.action->getTag() == tag; }, true);
}

void Scheduler::removeAllActionsByTag(int tag, const Node* target) {
  removeActionsWhere([=](const Entry& e) { return e.node == target && e.action->getTag() == tag; }, false);
}

Action* Scheduler::getActionByTag(int tag, const Node* target) const {
  for (auto* list : {&entries_, &pending_}) {
    for (const Entry& e : *list) {
      if (!e.dead && e.isAction && e.node == target && e.action->getTag() == tag) return e.action.get();
    }
  }
  return nullptr;
}

int Scheduler::getNumberOfRunningActionsInTarget(const Node* target) const {
  int n = 0;
  for (auto* list : {&entries_, &pending_}) {
    for (const Entry& e : *list) {
      if (!e.dead && e.isAction && e.node == target) ++n;
    }
  }
  return n;
}

void Scheduler::removeAllActions() {
  removeActionsWhere([](const Entry&) { return true; }, false);
}

// --- Pausing ----------------------------------------------------------------------------------

void Scheduler::pauseTarget(const void* target) {
  paused_.insert(target);
  for (auto* list : {&entries_, &pending_}) {
    for (Entry& e : *list) {
      if (e.target == target) e.paused = true;
    }
  }
  for (auto* list : {&updates_, &pendingUpdates_}) {
    for (UpdateEntry& u : *list) {
      if (u.target == target) u.paused = true;
    }
  }
}

void Scheduler::resumeTarget(const void* target) {
  paused_.erase(target);
  for (auto* list : {&entries_, &pending_}) {
    for (Entry& e : *list) {
      if (e.target == target) e.paused = false;
    }
  }
  for (auto* list : {&updates_, &pendingUpdates_}) {
    for (UpdateEntry& u : *list) {
      if (u.target == target) u.paused = false;
    }
  }
}

bool Scheduler::isTargetPaused(const void* target) const { return paused_.count(target) > 0; }

// --- Update -----------------------------------------------------------------------------------

void Scheduler::update(float dt) {
  updating_ = true;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (e.dead || e.paused) continue;
    if (e.isAction) {
      // The action may remove its own node (remove-self): keep both alive through the step.
      Ref<Node> keepNode(e.node);
      Ref<Action> keepAction(e.action);
      keepAction->step(dt);
      Entry& again = entries_[i];
      if (!again.dead && keepAction->isDone()) {
        again.dead = true;
        needsSweep_ = true;
        keepAction->stop();
      }
      continue;
    }
    // Timers run in place: entries_ neither grows nor shrinks during the update (additions
    // wait in pending_, removals only mark), so the callback survives an unschedule from inside.
    auto fire = [this, i](float arg) {
      ++entries_[i].fired;
      entries_[i].cb(arg);
      Entry& again = entries_[i];
      if (!again.dead && again.repeat != kRepeatForever && again.fired > again.repeat) {
        again.dead = true;
        needsSweep_ = true;
      }
      return !again.dead && !again.paused;
    };
    if (e.delayLeft > 0) {
      e.delayLeft -= dt;
      if (e.delayLeft > 0) continue;
      double overshoot = -e.delayLeft;
      e.delayLeft = 0;
      if (!fire(dt)) continue;
      entries_[i].accum = overshoot;
    } else if (e.interval <= 0) {
      fire(dt);
      continue;
    } else {
      e.accum += dt;
    }
    // Fires as often as it is due; the overshoot stays for the next interval.
    while (entries_[i].interval > 0 && entries_[i].accum + 1e-9 >= entries_[i].interval) {
      entries_[i].accum -= entries_[i].interval;
      if (!fire(entries_[i].interval)) break;
    }
  }
  for (std::size_t i = 0; i < updates_.size(); ++i) {
    if (updates_[i].dead || updates_[i].paused) continue;
    updates_[i].cb(dt);
  }
  updating_ = false;

  if (!pending_.empty()) {
    for (Entry& e : pending_) entries_.push_back(std::move(e));
    pending_.clear();
  }
  if (!pendingUpdates_.empty()) {
    for (UpdateEntry& u : pendingUpdates_) {
      if (u.dead) continue;
      auto it = std::upper_bound(updates_.begin(), updates_.end(), u, [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority < b.priority;
      });
      updates_.insert(it, std::move(u));
    }
    pendingUpdates_.clear();
  }
  sweep();
}

void Scheduler::sweep() {
  if (!needsSweep_) return;
  needsSweep_ = false;
  // Callbacks and actions may hold the last reference to a node whose destructor comes back
  // here: take them out first and let them go once the lists are consistent.
  std::vector<Callback> trashCallbacks;
  std::vector<Ref<Action>> trashActions;
  for (auto* list : {&entries_, &pending_}) {
    for (Entry& e : *list) {
      if (!e.dead) continue;
      if (e.cb) trashCallbacks.push_back(std::move(e.cb));
      if (e.action) trashActions.push_back(std::move(e.action));
    }
  }
  for (auto* list : {&updates_, &pendingUpdates_}) {
    for (UpdateEntry& u : *list) {
      if (u.dead && u.cb) trashCallbacks.push_back(std::move(u.cb));
    }
  }
  std::erase_if(entries_, [](const Entry& e) { return e.dead; });
  std::erase_if(pending_, [](const Entry& e) { return e.dead; });
  std::erase_if(updates_, [](const UpdateEntry& u) { return u.dead; });
  std::erase_if(pendingUpdates_, [](const UpdateEntry& u) { return u.dead; });
}

void Scheduler::clear() {
  std::vector<Entry> entries = std::move(entries_), pending = std::move(pending_);
  std::vector<UpdateEntry> updates = std::move(updates_), pendingUpdates = std::move(pendingUpdates_);
  entries_.clear();
  pending_.clear();
  updates_.clear();
  pendingUpdates_.clear();
  paused_.clear();
  needsSweep_ = false;
  for (auto* list : {&entries, &pending}) {
    for (Entry& e : *list) {
      if (!e.dead && e.isAction) e.action->stop();
    }
  }
}

}  // namespace engine
