// Scene switching: enter / transition-finished hooks, the outgoing scene paused and then
// released, no input during a transition, a replace asked for meanwhile dropped, and each
// transition ending with the new scene running.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/actions/actions.h"
#include "engine/2d/draw_node.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/testing/test_harness.h"
#include "engine/scene/transition.h"

using namespace engine;

namespace {

// The hooks append "name.hook " with a trailing space, so comparing the whole string checks the
// order of the calls and that none is missing or repeated.
std::string gLog;
// Counts HookScene objects only; plain scenes and the transitions themselves do not change it.
int gAlive = 0;

// Each hook calls the Scene version first and logs afterwards, so an entry means the base work of
// that hook is already done.
struct HookScene : Scene {
  std::string name;
  explicit HookScene(std::string n) : name(std::move(n)) { ++gAlive; }
  ~HookScene() override { --gAlive; }
  void onEnter() override { Scene::onEnter(); gLog += name + ".enter "; }
  void onEnterTransitionDidFinish() override { Scene::onEnterTransitionDidFinish(); gLog += name + ".finished "; }
  void onExit() override { Scene::onExit(); gLog += name + ".exit "; }
  static Ref<HookScene> make(const std::string& n) { return engine::create<HookScene>(n); }
};

// Every test gets its own harness, but the two globals outlive it, so SetUp resets them before the
// test body runs.
struct TransitionTest : ::testing::Test {
  TestHarness h;
  void SetUp() override {
    gLog.clear();
    gAlive = 0;
  }
};

TEST_F(TransitionTest, FirstSceneGetsBothHooksAtOnce) {
  h.run(HookScene::make("a"));
  EXPECT_EQ(gLog, "a.enter a.finished ");
}

using Maker = std::function<Ref<Scene>(float, const Ref<Scene>&)>;

// Each pass replaces the scene left running by the pass before, so one harness chains all the
// transitions. At 60 frames a second, 0.5 s is 30 frames: the first update starts the transition
// and the following 30 complete it.
TEST_F(TransitionTest, EveryTransitionEndsWithTheNewSceneRunningAndTheOldOneReleased) {
  Maker makers[] = {
      [](float d, const Ref<Scene>& s) { return Ref<Scene>(TransitionMoveInL::create(d, s)); },
      [](float d, const Ref<Scene>& s) { return Ref<Scene>(TransitionSlideInB::create(d, s)); },
      [](float d, const Ref<Scene>& s) { return Ref<Scene>(TransitionSlideInT::create(d, s)); },
      [](float d, const Ref<Scene>& s) { return Ref<Scene>(TransitionFlipX::create(d, s)); },
      [](float d, const Ref<Scene>& s) { return Ref<Scene>(TransitionFadeBL::create(d, s)); },
  };
  h.run(HookScene::make("a"));
  int i = 0;
  for (auto& make : makers) {
    gLog.clear();
    auto next = HookScene::make("n" + std::to_string(i));
    // The raw pointer serves for comparison only. After next.reset() the test holds no reference,
    // so the scene stays alive only if the engine keeps it.
    HookScene* raw = next.get();
    h.director().replaceScene(make(0.5f, next));
    next.reset();
    h.advance(1);
    EXPECT_TRUE(h.director().isInTransition());
    h.renderFrame();  // both scenes draw mid-way
    h.advance(30);
    h.renderFrame();
    EXPECT_FALSE(h.director().isInTransition()) << i;
    EXPECT_EQ(h.runningScene(), raw) << i;
    // The one left is the new scene; 2 would mean the old one is still held.
    EXPECT_EQ(gAlive, 1) << i;  // the old scene is gone
    ++i;
  }
  EXPECT_NE(gLog.find("finished"), std::string::npos);
}

// The transition lasts 60 frames, and the log is read after 1 frame and again after 71, once it
// has ended.
TEST_F(TransitionTest, IncomingEntersAtStartOutgoingPausedUntilItExitsAtTheEnd) {
  auto a = HookScene::make("a");
  Node* mover = a->addChild(Node::create());
  h.run(a);
  mover->runAction(MoveBy::create(10, Vec2(600, 0)));
  h.advance(1);
  float before = mover->getPositionX();
  gLog.clear();
  auto b = HookScene::make("b");
  int bTicks = 0;
  b->schedule([&](float) { ++bTicks; }, 0, "tick");
  h.director().replaceScene(TransitionMoveInL::create(1, b));
  // From here mover is valid only as long as the transition keeps the outgoing scene alive, so it
  // is not read after the last advance.
  a.reset();
  b.reset();
  h.advance(1);
  EXPECT_EQ(gLog, "b.enter ");
  h.advance(30);
  // At 600 points in 10 s, an unpaused mover would have gone about 30 points further in these 30
  // frames.
  EXPECT_FLOAT_EQ(mover->getPositionX(), before);  // paused, still there
  EXPECT_GT(bTicks, 25);                            // the incoming scene runs
  h.advance(40);
  EXPECT_EQ(gLog, "b.enter a.exit b.finished ");
}

// The listener hangs on the incoming scene, which has already entered when the first tap comes.
// The last tap is the control: it shows that the listener works, so the earlier zero was due to
// the transition.
TEST_F(TransitionTest, NoInputDuringATransitionAndAReplaceMeanwhileIsDropped) {
  h.run(HookScene::make("a"));
  auto b = HookScene::make("b");
  int touches = 0;
  auto l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch*, Event*) { ++touches; return true; };
  h.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, b.get());
  HookScene* rawB = b.get();
  h.director().replaceScene(TransitionSlideInB::create(1, b));
  b.reset();
  h.advance(2);
  h.tap(10, 10);
  h.director().replaceScene(HookScene::make("c"));
  h.advance(70);
  EXPECT_EQ(touches, 0);
  EXPECT_EQ(h.runningScene(), rawB);
  h.tap(10, 10);
  EXPECT_EQ(touches, 1);
}

Ref<Scene> filled(Color4F c, float beyond = 0) {
  auto s = Scene::create();
  auto fill = DrawNode::create();
  fill->drawSolidRect(Vec2(-beyond, -beyond), Vec2(360 + beyond, 640 + beyond), c);
  s->addChild(fill);
  return s;
}

TEST_F(TransitionTest, MovesAndSlidesComeFromTheirSide) {
  // Half-way through, which parts of the screen show the new (blue) scene and which the old (red).
  // The new scene draws far past its edges, as a tall world does: only its own frame shows.
  struct Case {
    const char* name;
    Maker make;
    Vec2 newAt, oldAt;
  } cases[] = {
      {"move in left", [](float d, const Ref<Scene>& s) { return Ref<Scene>(TransitionMoveInL::create(d, s)); },
       Vec2(90, 320), Vec2(270, 320)},
      {"slide in bottom", [](float d, const Ref<Scene>& s) { return Ref<Scene>(TransitionSlideInB::create(d, s)); },
       Vec2(180, 100), Vec2(180, 540)},
      {"slide in top", [](float d, const Ref<Scene>& s) { return Ref<Scene>(TransitionSlideInT::create(d, s)); },
       Vec2(180, 540), Vec2(180, 100)},
  };
  for (const auto& c : cases) {
    h.run(filled(Color4F::RED));
    h.advance(1);
    h.director().replaceScene(c.make(1, filled(Color4F::BLUE, 700)));
    h.advance(31);  // half-way (the first update starts it)
    h.renderFrame();
    EXPECT_EQ(h.pixelAt(c.newAt.x, c.newAt.y), Color4B(0, 0, 255, 255)) << c.name;
    EXPECT_EQ(h.pixelAt(c.oldAt.x, c.oldAt.y), Color4B(255, 0, 0, 255)) << c.name;
    h.advance(40);
  }
}

TEST_F(TransitionTest, FlipTurnsTheOldSceneAwayThenTheNewOneIn) {
  h.run(filled(Color4F::RED));
  h.director().replaceScene(TransitionFlipX::create(1, filled(Color4F::BLUE)));
  // 15 of 60 frames count after the starting update. About 70 % of 360 is some 250 points around
  // the centre, roughly x 54 to 306, so x = 180 hits the scene and x = 20 the black beside it.
  h.advance(16);  // a quarter: the old scene folded to about 70 % of the width
  h.renderFrame();
  EXPECT_EQ(h.pixelAt(180, 320), Color4B(255, 0, 0, 255));
  EXPECT_EQ(h.pixelAt(20, 320), Color4B(0, 0, 0, 255));
  h.advance(30);  // three quarters: the new scene opening
  h.renderFrame();
  EXPECT_EQ(h.pixelAt(180, 320), Color4B(0, 0, 255, 255));
  EXPECT_EQ(h.pixelAt(20, 320), Color4B(0, 0, 0, 255));
}

TEST_F(TransitionTest, TileFadeShowsTheNewSceneFromTheBottomLeftFirst) {
  auto a = Scene::create();
  auto red = DrawNode::create();
  red->drawSolidRect(Vec2(0, 0), Vec2(360, 640), Color4F(1, 0, 0, 1));
  a->addChild(red);
  h.run(a);
  auto b = Scene::create();
  auto blue = DrawNode::create();
  blue->drawSolidRect(Vec2(0, 0), Vec2(360, 640), Color4F(0, 0, 1, 1));
  b->addChild(blue);
  h.director().replaceScene(TransitionFadeBL::create(2, b));
  // 2 s is 120 frames. The samples lie 5 points in from opposite corners, where the fade is
  // furthest ahead and furthest behind.
  h.advance(60);  // half-way
  h.renderFrame();
  Color4B bottomLeft = h.pixelAt(5, 5), topRight = h.pixelAt(355, 635);
  EXPECT_GT(bottomLeft.b, 200);
  EXPECT_LT(bottomLeft.r, 50);
  EXPECT_GT(topRight.r, 200);
  EXPECT_LT(topRight.b, 50);
}

}  // namespace
