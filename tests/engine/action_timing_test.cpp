// Action timing: hand-over of left-over time, repeats without drift, stacking moves, shortest
// rotation, stopping from inside callbacks and start-on-next-update.
#include <gtest/gtest.h>

#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/scene.h"
#include "engine/2d/sprite.h"
#include "engine/testing/test_harness.h"

using namespace engine;

namespace {

// Gives each test a running scene with one fresh node. The advance calls count frames of 1/60 s,
// so 60 of them make one second. The node is a plain pointer, so a test that takes it off the tree
// and still uses it must hold a Ref of its own.
struct ActionTest : ::testing::Test {
  TestHarness h;
  Node* node = nullptr;
  void SetUp() override {
    auto scene = Scene::create();
    node = scene->addChild(Node::create());
    h.run(scene);
  }
};

TEST_F(ActionTest, MoveAfterDelayIsHalfwayAtThreeQuartersOfASecond) {
  node->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, Vec2(100, 0))));
  // The delay uses 0.5 s of the 0.75 s. The remaining 0.25 s is half of the move, hence 50.
  h.advance(45);  // 0.75 s
  EXPECT_NEAR(node->getPositionX(), 50, 0.01);
  h.advance(15);
  EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, SequenceSpawnAndRepeatDurationsAddUp) {
  auto seq = Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), DelayTime::create(0.25f),
                              Spawn::create(MoveBy::create(0.5f, Vec2(0, 10)), RotateBy::create(1.0f, 90)));
  // A spawn lasts as long as its longest member, so the total is 0.25 + 0.25 + 1.0 = 1.5 s. Three
  // rounds take 4.5 s, or 270 frames, and add up to 30 in x, 30 in y and 270 degrees.
  EXPECT_FLOAT_EQ(seq->getDuration(), 1.5f);
  auto rep = Repeat::create(seq, 3);
  EXPECT_FLOAT_EQ(rep->getDuration(), 4.5f);
  node->runAction(rep);
  h.advance(269);  // one frame before 4.5 s
  EXPECT_EQ(node->getNumberOfRunningActions(), 1);
  h.advance(1);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 30, 1e-3);
  EXPECT_NEAR(node->getRotation(), 270, 1e-3);
}

TEST_F(ActionTest, LeftOverTimeGoesToTheNextStepInTheSameUpdate) {
  // 0.01 s steps do not line up with 1/60 s frames: the end of each lands mid-frame.
  std::vector<Ref<FiniteTimeAction>> steps;
  for (int i = 0; i < 100; ++i) steps.push_back(MoveBy::create(0.01f, Vec2(1, 0)));
  node->runAction(Sequence::create(steps));
  // A frame is about 0.0167 s, longer than one step, so a single update often has to finish two of
  // them. If left-over time were dropped at each step's end, the node would fall short of 50.
  h.advance(30);  // 0.5 s: exactly 50 steps done
  EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
}

TEST_F(ActionTest, RepeatForeverKeepsItsPeriodWithoutDrift) {
  int calls = 0;
  node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
  h.advance(1000);  // 16.666 s
  // 16.666 s holds 166 full periods of 0.1 s. The next call is due at 16.7 s, which is frame 1002.
  EXPECT_EQ(calls, 166);
}

TEST_F(ActionTest, ZeroDelaysFinishAtOnce) {
  int calls = 0;
  node->runAction(Sequence::create(DelayTime::create(0), CallFunc::create([&] { ++calls; }), DelayTime::create(0),
                                   CallFunc::create([&] { ++calls; })));
  h.advance(1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, MovesOnOneNodeAddUp) {
  node->runAction(MoveBy::create(1, Vec2(100, 0)));
  node->runAction(MoveBy::create(1, Vec2(0, 50)));
  // The target is turned into a change from the position at the start, here 0, so x ends at 100 +
  // 20 = 120 and not at 20.
  node->runAction(MoveTo::create(1, Vec2(20, 0)));  // its own delta (20, 0) stacks too
  h.advance(60);
  EXPECT_NEAR(node->getPositionX(), 120, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
}

TEST_F(ActionTest, RotateToTakesTheShortestSignedWay) {
  // The middle value is taken halfway through the turn. From 0 to 270 the short way is -90, so the
  // middle is -45. From 350 to 10 it is +20, and 360 is not wrapped to 0. An exact half turn goes
  // the positive way, so 10 to -170 passes 100.
  struct Case { float from, to, expectMid; } cases[] = {
      {0, 270, -45}, {0, 90, 45}, {350, 10, 360}, {0, 180, 90}, {0, -180, 90}, {10, -170, 100},
  };
  for (const auto& c : cases) {
    // Only half of each one-second turn is played, so the previous case would still be turning the
    // node without this stop.
    node->stopAllActions();
    node->setRotation(c.from);
    node->runAction(RotateTo::create(1, c.to));
    h.advance(30);
    EXPECT_NEAR(node->getRotation(), c.expectMid, 1e-3) << c.from << " -> " << c.to;
  }
}

TEST_F(ActionTest, ActionStartedDuringAnUpdateBeginsOnTheNextOne) {
  node->runAction(CallFunc::create([this] { node->runAction(MoveBy::create(1, Vec2(60, 0))); }));
  h.advance(1);
  // The callback ran in this update, but its move has not advanced yet. The next frame takes its
  // first step, 60 units / 60 frames = 1.
  EXPECT_FLOAT_EQ(node->getPositionX(), 0);
  h.advance(1);
  EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
}

TEST_F(ActionTest, StoppingFromInsideItsOwnCallbackIsSafe) {
  int after = 0;
  // Both callbacks take no time and would normally run in the same update. The stop has to take
  // effect between them, while their sequence is still being stepped.
  node->runAction(Sequence::create(CallFunc::create([this] { node->stopAllActions(); }),
                                   CallFunc::create([&] { ++after; })));
  Action* tagged = node->runAction(RepeatForever::create(Sequence::create(
      DelayTime::create(0.05f), CallFunc::create([this] { node->stopActionByTag(7); }))));
  tagged->setTag(7);
  h.advance(10);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RemoveSelfInASequenceStopsTheRestAndFreesTheNode) {
  int after = 0;
  node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
  // The scene is fetched first because the node may be gone after the advance, so the checks below
  // must not touch it.
  Scene* scene = h.runningScene();
  h.advance(10);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_EQ(after, 0);
}

TEST_F(ActionTest, StopByTagStopsOnlyTheFirstWithThatTag) {
  node->runAction(MoveBy::create(1, Vec2(10, 0)))->setTag(3);
  node->runAction(MoveBy::create(1, Vec2(0, 10)))->setTag(3);
  // The x move was started first, so it is the one that stops. The y move has the same tag and
  // still runs its full 10.
  node->stopActionByTag(3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1);
  h.advance(60);
  EXPECT_NEAR(node->getPositionX(), 0, 1e-4);
  EXPECT_NEAR(node->getPositionY(), 10, 1e-4);
}

TEST_F(ActionTest, RemovingANodeWithCleanupStopsItsActions) {
  // Keeps the node alive after it leaves its parent, since it is read again below.
  Ref<Node> keep(node);
  node->runAction(MoveBy::create(1, Vec2(10, 0)));
  node->removeFromParentAndCleanup(true);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
  // Without cleanup the actions stay, paused while off the tree, and resume when it comes back.
  Ref<Node> other = Node::create();
  h.runningScene()->addChild(other);
  other->runAction(MoveBy::create(1, Vec2(60, 0)));
  h.advance(30);
  other->removeFromParentAndCleanup(false);
  h.advance(30);
  // Still 30 after the second half second, because only the frames spent on the tree count. The
  // last 30 frames then finish the move at 60.
  EXPECT_NEAR(other->getPositionX(), 30, 1e-3);
  h.runningScene()->addChild(other);
  h.advance(30);
  EXPECT_NEAR(other->getPositionX(), 60, 1e-3);
}

TEST_F(ActionTest, FadeTintScaleSkewAndVisibility) {
  node->setOpacity(0);
  node->runAction(Spawn::create(FadeIn::create(1), TintTo::create(1, 0, 128, 255), ScaleTo::create(1, 2, 3),
                                SkewBy::create(1, 10, 20)));
  // Runs beside the fades and scales on the same node. Hide must act in the very first update, and
  // Show comes half a second later, well before the last checks.
  node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.5f), Show::create()));
  h.advance(1);
  EXPECT_FALSE(node->isVisible());
  h.advance(59);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->getOpacity(), 255);
  EXPECT_EQ(node->getColor(), Color3B(0, 128, 255));
  EXPECT_FLOAT_EQ(node->getScaleX(), 2);
  EXPECT_FLOAT_EQ(node->getScaleY(), 3);
  EXPECT_FLOAT_EQ(node->getSkewX(), 10);
  EXPECT_FLOAT_EQ(node->getSkewY(), 20);
}

TEST_F(ActionTest, TargetedActionMovesTheOtherNode) {
  Node* other = h.runningScene()->addChild(Node::create());
  // The sequence runs on one node while the move inside it acts on the other, so the first must
  // stay exactly at the origin.
  node->runAction(Sequence::create(DelayTime::create(0.5f), TargetedAction::create(other, MoveTo::create(0.5f, Vec2(5, 5)))));
  h.advance(60);
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));
  EXPECT_NEAR(other->getPositionX(), 5, 1e-4);
}

TEST_F(ActionTest, EasedActionFollowsItsCurve) {
  node->runAction(EaseIn::create(MoveTo::create(1, Vec2(100, 0)), 2));
  h.advance(30);
  // With rate 2 the curve is time squared: halfway through, 0.5 * 0.5 = 0.25 of the 100 units.
  EXPECT_NEAR(node->getPositionX(), 25, 0.01);
}

TEST_F(ActionTest, ClonesRunIndependently) {
  auto move = MoveBy::create(1, Vec2(10, 0));
  Node* other = h.runningScene()->addChild(Node::create());
  node->runAction(move);
  // The copy must carry the same length and distance but its own progress, so both nodes arrive at
  // 10 together.
  other->runAction(move->clone());
  h.advance(60);
  EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
  EXPECT_NEAR(other->getPositionX(), 10, 1e-4);
}

}  // namespace

namespace {

TEST_F(ActionTest, StepsWhoseFloatTotalRoundsDownStillAllRun) {
  // 0.3 + 0.5 * 3 in float is a hair below the double sum of the steps.
  int calls = 0;
  node->runAction(Sequence::create(DelayTime::create(0.3f), DelayTime::create(0.5f), DelayTime::create(0.5f),
                                   DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })));
  node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 7));
  // The sequence needs 1.8 s and the repeats 0.7 s, so 3 s leaves ample room and a missing call
  // cannot be put down to timing. One call from the first and seven from the second make 8.
  h.advance(180);
  EXPECT_EQ(calls, 8);
}

}  // namespace
