// The scheduler steps, once per update, the timers and the actions in the order they were
// started, then the per-frame update handlers by priority. Entries added during an update start
// on the next one; entries removed during an update are skipped at once and swept afterwards.
#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/scene/actions/action.h"
#include "engine/base/ref.h"

namespace engine {

class Node;

inline constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Per-frame handler priorities: game handlers first, then particle systems, then physics.
inline constexpr int kUpdatePriorityDefault = 0;
inline constexpr int kUpdatePriorityParticles = 100;
inline constexpr int kUpdatePriorityPhysics = 200;

class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;
  Scheduler();
  ~Scheduler();

  // --- Timers (target: any object; a Node target is kept alive while its callback runs) ------
  // Calls cb every interval seconds (0: every update), repeat times after the first
  // (kRepeatForever: until unscheduled); the first call after delay. A timer shorter than dt
  // fires as often as it is due; the overshoot carries to the next interval. Scheduling an
  // existing key of the target only changes its interval (and it keeps its place).
  void schedule(Callback cb, const void* target, float interval, unsigned repeat, float delay,
                bool paused, const std::string& key);
  void schedule(Callback cb, const void* target, float interval, bool paused, const std::string& key) {
    schedule(std::move(cb), target, interval, kRepeatForever, 0, paused, key);
  }
  void scheduleOnce(Callback cb, const void* target, float delay, bool paused, const std::string& key) {
    schedule(std::move(cb), target, 0, 0, delay, paused, key);
  }
  void unschedule(const std::string& key, const void* target);
  void unscheduleAllForTarget(const void* target);  // timers and the update handler
  // Forgets everything about a target that is being destroyed (its pause state included).
  void forgetTarget(const void* target);
  bool isScheduled(const std::string& key, const void* target) const;

  // --- Per-frame update handlers (one per target) ---------------------------------------------
  void scheduleUpdate(Callback cb, const void* target, int priority, bool paused);
  void unscheduleUpdate(const void* target);

  // --- Actions -------------------------------------------------------------------------------
  // Starts the action on the target (startWithTarget now); its first step is the next update.
  void addAction(const Ref<Action>& action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(const Node* target);
  // The first running action of the target with the tag.
  void removeActionByTag(int tag, const Node* target);
  void removeAllActionsByTag(int tag, const Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  int getNumberOfRunningActionsInTarget(const Node* target) const;
  // Every action of every target.
  void removeAllActions();

  // --- Pausing -------------------------------------------------------------------------------
  // Timers, update handler and actions of the target stop advancing.
  void pauseTarget(const void* target);
  void resumeTarget(const void* target);
  bool isTargetPaused(const void* target) const;

  // Advances everything by dt.
  void update(float dt);
  // Drops everything (the director's reset).
  void clear();

 private:
  struct Entry;
  struct UpdateEntry;
  void sweep();
  template <class Match>
  void removeActionsWhere(Match match, bool firstOnly);
  std::vector<Entry> entries_;
  std::vector<Entry> pending_;
  std::vector<UpdateEntry> updates_;
  std::vector<UpdateEntry> pendingUpdates_;
  std::unordered_set<const void*> paused_;
  std::uint64_t nextSeq_ = 0;
  bool updating_ = false;
  bool needsSweep_ = false;
};

}  // namespace engine
