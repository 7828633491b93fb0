// Scheduler: deterministic order, intervals with carried overshoot, repeats, delays, keys,
// pause/resume per target, and changes made from inside callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/actions/actions.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/testing/test_harness.h"

using namespace engine;

namespace {

// Sixty updates of this step make about one second, so the tests read update counts as time: 30
// updates are 0.5 s.
constexpr float kDt = 1.0f / 60;

TEST(Scheduler, TimersAndActionsRunInTheOrderTheyWereStartedThenUpdateHandlers) {
  TestHarness h;
  auto scene = Scene::create();
  Node* n = scene->addChild(Node::create());
  h.run(scene);
  std::string log;
  Scheduler* s = h.director().getScheduler();
  // The address of log is only the target key here. This handler is registered first but must
  // still come last in "abcu", since timers and actions run before update handlers.
  s->scheduleUpdate([&](float) { log += "u"; }, &log, 0, false);
  n->schedule([&](float) { log += "a"; }, 0, "a");
  n->runAction(CallFunc::create([&] { log += "b"; }));
  n->schedule([&](float) { log += "c"; }, 0, "c");
  h.advance(1);
  EXPECT_EQ(log, "abcu");
  // The harness is declared before log and so outlives it; the handler that refers to log must be
  // gone before log is.
  s->unscheduleUpdate(&log);
}

TEST(Scheduler, UpdateHandlersRunByPriorityGameThenParticlesThenPhysics) {
  Scheduler s;
  std::string log;
  int physics = 0, particles = 0, game = 0, late = 0;
  // Registered in the reverse of the expected order, so only the priorities can sort them. The two
  // handlers of equal priority keep the order they were added in.
  s.scheduleUpdate([&](float) { log += "physics "; }, &physics, kUpdatePriorityPhysics, false);
  s.scheduleUpdate([&](float) { log += "particles "; }, &particles, kUpdatePriorityParticles, false);
  s.scheduleUpdate([&](float) { log += "game "; }, &game, kUpdatePriorityDefault, false);
  s.scheduleUpdate([&](float) { log += "game2 "; }, &late, kUpdatePriorityDefault, false);
  s.update(kDt);
  EXPECT_EQ(log, "game game2 particles physics ");
}

TEST(Scheduler, IntervalsCarryOvershootAndShortTimersFireAsOftenAsDue) {
  Scheduler s;
  int every100ms = 0, every5ms = 0;
  s.schedule([&](float) { ++every100ms; }, &s, 0.1f, false, "slow");
  s.schedule([&](float) { ++every5ms; }, &every5ms, 0.005f, false, "fast");
  // The 5 ms timer is due about 3.3 times per update: 10 s / 0.005 s = 2000 calls, where one call
  // per update would give only 600. The tolerance of 1 leaves room for float rounding at the last
  // call.
  for (int i = 0; i < 600; ++i) s.update(kDt);  // 10 s
  EXPECT_EQ(every100ms, 100);
  EXPECT_NEAR(every5ms, 2000, 1);
}

TEST(Scheduler, RepeatCountDelayAndOnce) {
  Scheduler s;
  std::vector<int> fired;
  int frame = 0;
  // 2 repeats after the first: three calls, the first after 0.5 s, then every 0.25 s.
  s.schedule([&](float) { fired.push_back(frame); }, &s, 0.25f, 2, 0.5f, false, "r");
  int once = 0;
  s.scheduleOnce([&](float) { ++once; }, &once, 1.0f, false, "once");
  // The callback captures frame by reference, so it records the update it fired in: 0.5 s is
  // update 30, then every 15 updates gives 45 and 60. Running on to 120 would reveal a fourth
  // call.
  for (frame = 1; frame <= 120; ++frame) s.update(kDt);
  EXPECT_EQ(fired, (std::vector<int>{30, 45, 60}));
  EXPECT_EQ(once, 1);
  // Timers that have used up their calls drop their keys without being unscheduled.
  EXPECT_FALSE(s.isScheduled("r", &s));
  EXPECT_FALSE(s.isScheduled("once", &once));
}

TEST(Scheduler, KeysUnscheduleAndRescheduleOnlyChangesTheInterval) {
  Scheduler s;
  std::string log;
  s.schedule([&](float) { log += "x"; }, &s, 0, false, "x");
  s.schedule([&](float) { log += "y"; }, &s, 0, false, "y");
  s.schedule([&](float) { log += "X"; }, &s, 0.5f, false, "x");  // same key: keeps callback and place
  for (int i = 0; i < 30; ++i) s.update(kDt);
  // Updates 1 to 29 run only y. On the 30th the new 0.5 s interval is due, and x still runs ahead
  // of y. A replaced callback would have logged "X".
  EXPECT_EQ(log, std::string(29, 'y') + "xy");
  s.unschedule("x", &s);
  log.clear();
  // Another 0.5 s, long enough for x to show up again if it were still scheduled.
  for (int i = 0; i < 30; ++i) s.update(kDt);
  EXPECT_EQ(log, std::string(30, 'y'));
}

TEST(Scheduler, PauseAndResumeATarget) {
  Scheduler s;
  int a = 0, b = 0;
  // Both timers use the key "t"; keys belong to their target, so the two do not clash and pausing
  // one leaves the other running.
  s.schedule([&](float) { ++a; }, &a, 0, false, "t");
  s.schedule([&](float) { ++b; }, &b, 0, false, "t");
  s.pauseTarget(&a);
  s.update(kDt);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(s.isTargetPaused(&a));
  s.resumeTarget(&a);
  s.update(kDt);
  // One call, not two: the update missed while paused is not made up.
  EXPECT_EQ(a, 1);
}

TEST(Scheduler, CallbacksMayUnscheduleThemselvesAndAddTimersForTheNextUpdate) {
  Scheduler s;
  int self = 0, added = 0;
  s.schedule(
      [&](float) {
        ++self;
        s.unschedule("self", &s);
        s.schedule([&](float) { ++added; }, &added, 0, false, "new");
      },
      &s, 0, false, "self");
  s.update(kDt);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(added, 0);  // starts on the next update
  s.update(kDt);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(added, 1);
}

TEST(Scheduler, NodeTimersPauseOffTheTreeAndGoWithCleanup) {
  TestHarness h;
  auto scene = Scene::create();
  h.run(scene);
  Ref<Node> n = Node::create();
  int calls = 0;
  n->schedule([&](float) { ++calls; }, 0, "tick");
  h.advance(3);
  EXPECT_EQ(calls, 0);  // not on a running scene yet
  scene->addChild(n);
  h.advance(3);
  // Three calls, not six: frames spent off the tree are not caught up on.
  EXPECT_EQ(calls, 3);
  n->removeFromParentAndCleanup(true);
  // The Ref keeps the node alive after its removal, so it can still be asked about its timers.
  EXPECT_FALSE(n->isScheduled("tick"));
}

}  // namespace
