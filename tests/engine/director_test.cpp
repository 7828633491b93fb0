// The director: fixed-width resolution, the order within an update, the main-thread queue
// (from other threads, in order, never synchronous), and pausing the main loop.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/scene/actions/actions.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/testing/test_harness.h"

using namespace engine;

namespace {

// The visible width stays 360 for each frame and the height follows the scale. A 1080x2340 frame
// gives 1080 / 360 = 3 and 2340 / 3 = 780; a 768x1024 frame gives about 2.133 and 1024 / 2.133 =
// 480.
TEST(Director, FixedWidthDesignResolution) {
  struct Case { int w, h; Size visible; float frameScale; } cases[] = {
      {720, 1280, Size(360, 640), 2}, {1080, 2340, Size(360, 780), 3}, {768, 1024, Size(360, 480), 768 / 360.f},
      {360, 640, Size(360, 640), 1},
  };
  for (const auto& c : cases) {
    // The frame size is handed over at construction, so each case builds its own harness.
    HarnessOptions o;
    o.frameWidth = c.w;
    o.frameHeight = c.h;
    o.tempDataDir = false;
    TestHarness h(o);
    EXPECT_EQ(h.director().getFrameSize(), Size(static_cast<float>(c.w), static_cast<float>(c.h)));
    EXPECT_NEAR(h.visibleSize().width, c.visible.width, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(h.visibleSize().height, c.visible.height, 1e-3) << c.w << "x" << c.h;
    EXPECT_EQ(h.visibleOrigin(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(h.director().getFrameScale(), c.frameScale);
    EXPECT_DOUBLE_EQ(h.director().getAnimationInterval(), 1.0 / 60);
  }
}

// Each stage appends its own word, so the final string is the order in which the stages ran within
// one update.
TEST(Director, UpdateOrderQueueThenInputThenTimersThenUpdateHandlers) {
  TestHarness h;
  auto scene = Scene::create();
  std::string log;
  Scene* s = scene.get();
  h.run(scene);
  auto l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch*, Event*) { log += "input "; return true; };
  h.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, s);
  s->scheduleOnce([&](float) { log += "timer "; }, 0, "t");
  // The address of log serves only as the key under which the handler is registered and later
  // removed.
  h.director().getScheduler()->scheduleUpdate([&](float) { log += "update "; }, &log, 0, false);
  // The touch is made before the queue work is posted, yet must arrive after it: the stage decides
  // the order, not the time of the call.
  h.touchDown(1, 1);
  h.director().runOnMainThread([&] { log += "queue "; });
  h.advance(1);
  EXPECT_EQ(log, "queue input timer update ");
  // The handler writes to log, which is destroyed before the harness, so it is removed while both
  // still exist.
  h.director().getScheduler()->unscheduleUpdate(&log);
}

TEST(Director, MainThreadQueueRunsWorkFromOtherThreadsInOrderOnALaterUpdate) {
  TestHarness h;
  h.run(Scene::create());
  std::vector<int> seen;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) h.director().runOnMainThread([&seen, i] { seen.push_back(i); });
  });
  // Joining first means all 100 items are queued before seen is read, and no other thread touches
  // the vector afterwards.
  worker.join();
  EXPECT_TRUE(seen.empty());  // never synchronous
  h.director().runOnMainThread([&] {
    // Queued from inside the queue: waits for the next update.
    h.director().runOnMainThread([&] { seen.push_back(-1); });
  });
  // This update runs the 100 items and the outer lambda. The -1 it queues has to wait, so the size
  // is exactly 100.
  h.advance(1);
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  h.advance(1);
  EXPECT_EQ(seen.back(), -1);
}

TEST(Director, PausedMainLoopStopsTimersAndActionsButNotTheQueueOrInput) {
  TestHarness h;
  auto scene = Scene::create();
  Node* n = scene->addChild(Node::create());
  h.run(scene);
  n->runAction(MoveBy::create(1, Vec2(60, 0)));
  int touches = 0;
  auto l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch*, Event*) { ++touches; return false; };
  h.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
  // Pause and resume both go through the queue, in order.
  h.director().runOnMainThread([&] { h.director().pause(); });
  h.advance(1);
  EXPECT_TRUE(h.director().isPaused());
  // The position is sampled once the pause is in force, so the later comparison does not depend on
  // how far the action had got.
  float x = n->getPositionX();
  int queued = 0;
  h.director().runOnMainThread([&] { ++queued; });
  h.tap(5, 5);
  h.advance(10);
  EXPECT_FLOAT_EQ(n->getPositionX(), x);
  EXPECT_EQ(queued, 1);
  EXPECT_EQ(touches, 1);
  h.director().runOnMainThread([&] { h.director().resume(); });
  // The queue runs ahead of the actions, so resuming there lets this same update move the node.
  h.advance(1);
  EXPECT_FALSE(h.director().isPaused());
  EXPECT_GT(n->getPositionX(), x);
}

// No update runs between these calls: each flag has to change at once.
TEST(Director, EndAndAnimationFlags) {
  TestHarness h;
  EXPECT_TRUE(h.director().isAnimating());
  h.director().stopAnimation();
  EXPECT_FALSE(h.director().isAnimating());
  h.director().startAnimation();
  EXPECT_TRUE(h.director().isAnimating());
  EXPECT_FALSE(h.director().hasEnded());
  h.director().end();
  EXPECT_TRUE(h.director().hasEnded());
}

}  // namespace
