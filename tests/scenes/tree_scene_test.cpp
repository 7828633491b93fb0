// The Christmas-tree game, stepped frame by frame with a seeded std::rand: lamps light when the
// ball meets them and the last one wins; a lit lamp only sparks; the ball below the paddle or off
// the screen loses; the finish tap pays a win only; the back key leaves unpaid; the paddle
// follows a drag and the arrow keys.
#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "bonus/tree/disaster_tree.h"
#include "core/scene_routes.h"
#include "engine/base/clock.h"
#include "engine/scene/director.h"
#include "engine/scene/transition.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using engine::Vec2;

class TreeScene : public scenetest::SceneTest {
 protected:
  DisasterTree* open(unsigned seed = 5) {
    prefsCrypted->pendingBonus = 3;
    prefsCrypted->coins = 11;
    prefsCrypted->currentLevel = 5;
    prefsCrypted->reserved1084 = 0xEE;
    std::srand(seed);
    scene = DisasterTree::createScene();
    harness.run(scene);
    return scene.get();
  }
  // Puts the ball on a point; the world takes it there on the next step.
  void ballTo(Vec2 p) {
    ASSERT_NE(scene->ball(), nullptr);
    scene->ball()->setPosition(p);
  }
  // Steps until the ball has lit one more lamp (the ball is put on the first unlit lamp).
  bool lightOne() {
    const int before = scene->unlitLamps;
    for (int tries = 0; tries < 30 && scene->unlitLamps == before; ++tries) {
      const auto& lamps = scene->lamps();
      auto it = std::find_if(lamps.begin(), lamps.end(), [](auto* l) { return l->getTag() == DisasterTree::kUnlitLampTag; });
      if (it == lamps.end() || !scene->ball()) return false;
      ballTo((*it)->getPosition());
      harness.advance(1);
    }
    return scene->unlitLamps < before;
  }
  int earnEvents() const {
    const auto names = analytics.eventNames();
    return int(std::count(names.begin(), names.end(), "earn_virtual_currency"));
  }
  engine::Ref<DisasterTree> scene;
};

TEST_F(TreeScene, SetUpHangsLampsApartOnTheTreeAndStartsTheTune) {
  DisasterTree* t = open();
  EXPECT_EQ(t->getTag(), DisasterTree::kSceneTag);
  EXPECT_EQ(analytics.calls.front().name, "DisasterTree");
  EXPECT_EQ(t->treeBase, Vec2(180, 160));
  EXPECT_EQ(t->paddleY, 80);
  ASSERT_GE(t->lampPositions.size(), 5u);
  EXPECT_LE(t->lampPositions.size(), 20u);
  EXPECT_EQ(t->unlitLamps, int(t->lampPositions.size()));
  EXPECT_EQ(t->lamps().size(), t->lampPositions.size());
  for (const Vec2 p : t->lampPositions)
    EXPECT_NE(std::find(t->lampCandidates.begin(), t->lampCandidates.end(), p), t->lampCandidates.end());
  for (auto* lamp : t->lamps()) EXPECT_EQ(lamp->getTag(), DisasterTree::kUnlitLampTag);
  // Border, anchor and lamp per lamp, paddle, ball; a string per lamp.
  EXPECT_EQ(t->world()->getBodyCount(), 3 + 2 * t->lampPositions.size());
  EXPECT_EQ(t->world()->getJoints().size(), t->lampPositions.size());
  EXPECT_EQ(t->ball()->getTag(), DisasterTree::kBallTag);
  EXPECT_EQ(playsOf("sound.ogg/musicny.ogg"), 1);

  // The same seed hangs the same lamps.
  const std::vector<Vec2> first = t->lampPositions;
  EXPECT_EQ(open()->lampPositions, first);

  // The lamps swing on their strings and the ball falls at once.
  harness.advanceSeconds(1);
  EXPECT_LT(scene->ball()->getPositionY(), 320 - 40);
  for (std::size_t i = 0; i < scene->lamps().size(); ++i)
    EXPECT_LE(scene->lamps()[i]->getPosition().distance(scene->lampPositions[i]), 37) << i;
}

TEST_F(TreeScene, LightingTheLastLampWinsAndTheStarFlies) {
  DisasterTree* t = open();
  const int lamps = t->unlitLamps;
  while (t->unlitLamps > 1) {
    ASSERT_TRUE(lightOne()) << t->unlitLamps;
    EXPECT_EQ(t->getReward(), 0);
    EXPECT_FALSE(t->isFinished());
  }
  ASSERT_TRUE(lightOne());
  EXPECT_EQ(t->unlitLamps, 0);
  EXPECT_EQ(t->getReward(), 1);
  EXPECT_EQ(t->ball(), nullptr);
  EXPECT_EQ(playsOf("sound.ogg/hint.ogg"), lamps);
  EXPECT_EQ(playsOf("sound.ogg/musicwin.ogg"), 1);
  // Every lamp shows the lit lamp's picture.
  engine::Ref<engine::Sprite> lit = engine::Sprite::create("lamp_lit.png");
  ASSERT_NE(lit->getTexture(), nullptr);
  for (auto* lamp : t->lamps()) {
    EXPECT_EQ(lamp->getTag(), DisasterTree::kLitLampTag);
    EXPECT_EQ(lamp->getTexture(), lit->getTexture());
    EXPECT_EQ(lamp->getTextureRect().origin, lit->getTextureRect().origin);
    EXPECT_EQ(lamp->getTextureRect().size, lit->getTextureRect().size);
  }
  EXPECT_FALSE(t->isFinished());  // the star flies first
  harness.advanceSeconds(0.9);
  EXPECT_TRUE(t->isFinished());
  EXPECT_EQ(t->treeStar()->getGlobalZOrder(), 5000);
  EXPECT_EQ(t->paddle(), nullptr);
  EXPECT_EQ(playsOf("sound.ogg/star.ogg"), 1);
}

// Every attempt but the first finds its draws too close to the first lamp: one lamp, and
// lighting it wins at once.
class OneLampTree : public DisasterTree {
 public:
  std::vector<Vec2> lampChoices() const override { return std::vector<Vec2>(4, lampCandidates[6]); }
};

TEST_F(TreeScene, OneLampHungAndLitWins) {
  prefsCrypted->pendingBonus = 3;
  std::srand(9);
  engine::Ref<OneLampTree> t = engine::create<OneLampTree>();
  harness.run(t);
  ASSERT_EQ(t->lampPositions.size(), 1u);
  EXPECT_EQ(t->unlitLamps, 1);
  EXPECT_EQ(t->world()->getJoints().size(), 1u);
  engine::Sprite* lamp = t->lamps().front();
  for (int i = 0; i < 30 && t->ball(); ++i) {
    t->ball()->setPosition(lamp->getPosition());
    harness.advance(1);
  }
  EXPECT_EQ(t->unlitLamps, 0);
  EXPECT_EQ(lamp->getTag(), DisasterTree::kLitLampTag);
  EXPECT_EQ(t->getReward(), 1);
  EXPECT_EQ(t->ball(), nullptr);
  harness.advanceSeconds(0.9);
  EXPECT_TRUE(t->isFinished());
}

TEST_F(TreeScene, ALitLampHitAgainOnlySparks) {
  DisasterTree* t = open();
  ASSERT_TRUE(lightOne());
  auto* lit = *std::find_if(t->lamps().begin(), t->lamps().end(),
                            [](auto* l) { return l->getTag() == DisasterTree::kLitLampTag; });
  const int unlit = t->unlitLamps, hints = playsOf("sound.ogg/hint.ogg");
  ballTo(Vec2(180, 120));  // away, above the paddle
  harness.advance(3);
  const int sparks = playsOf("sound.ogg/sparks.ogg");
  ballTo(lit->getPosition());
  harness.advance(1);
  EXPECT_EQ(t->unlitLamps, unlit);
  EXPECT_EQ(playsOf("sound.ogg/hint.ogg"), hints);
  EXPECT_GT(playsOf("sound.ogg/sparks.ogg"), sparks);
  EXPECT_EQ(lit->getTag(), DisasterTree::kLitLampTag);
}

TEST_F(TreeScene, TheBallBouncesOnThePaddleAndIsLostBelowIt) {
  DisasterTree* t = open();
  // Dropped onto the paddle it bounces (and sparks), and the game goes on.
  ballTo(Vec2(180, 100));
  harness.advanceSeconds(0.3);
  EXPECT_GT(playsOf("sound.ogg/sparks.ogg"), 0);
  ASSERT_NE(t->ball(), nullptr);
  EXPECT_GT(t->ball()->getPositionY(), 80);
  EXPECT_FALSE(t->isFinished());

  // Under the paddle it meets the bottom edge and the game is lost.
  prefsCrypted->currentLevel = 0x0304;  // only the low byte is kept
  ballTo(Vec2(40, 40));
  EXPECT_TRUE(harness.advanceUntil([t] { return t->isFinished(); }, 240));
  EXPECT_EQ(t->ball(), nullptr);
  EXPECT_TRUE(t->isFinished());
  EXPECT_EQ(t->getReward(), 0);
  EXPECT_EQ(t->paddle(), nullptr);
  EXPECT_EQ(playsOf("sound.ogg/explosion.ogg"), 1);
  EXPECT_EQ(prefsCrypted->reserved1084, 4);
}

TEST_F(TreeScene, ABallOffTheScreenIsLostWithinASecond) {
  DisasterTree* t = open();
  harness.advance(10);
  ballTo(Vec2(-60, 500));
  harness.advanceSeconds(1.05);
  EXPECT_EQ(t->ball(), nullptr);
  EXPECT_TRUE(t->isFinished());
  EXPECT_EQ(playsOf("sound.ogg/explosion.ogg"), 1);
}

TEST_F(TreeScene, TheFinishTapPaysOnlyAWinAndAlwaysClearsThePendingGame) {
  for (const bool won : {false, true}) {
    analytics.clear();
    DisasterTree* t = open();
    if (won) {
      while (t->unlitLamps > 0) ASSERT_TRUE(lightOne());
      harness.advanceSeconds(0.9);
    } else {
      ballTo(Vec2(40, 40));
      harness.advanceUntil([t] { return t->isFinished(); }, 240);
    }
    ASSERT_TRUE(t->isFinished()) << won;
    harness.tap(180, 400);  // too early: nothing listens yet
    EXPECT_EQ(harness.runningScene(), t);
    harness.advanceSeconds(1.1);
    EXPECT_TRUE(t->finishListening());
    if (won) {
      harness.tap(180, 400);
    } else {  // from the keyboard, once "Tap to continue" shows
      ASSERT_TRUE(harness.advanceUntil([t] { return t->tapToContinueLabel()->getDisplayedOpacity() > 0; }, 10 * 60));
      harness.key(engine::KeyCode::Enter);
      harness.key(engine::KeyCode::Enter);
    }
    EXPECT_EQ(settledScene()->getTag(), MainPack::kSceneTag) << won;
    EXPECT_EQ(prefsCrypted->coins, won ? 12u : 11u);
    EXPECT_EQ(earnEvents(), won ? 1 : 0);
    const auto saved = savedRecord();
    EXPECT_EQ(saved->pendingBonus, 0);
    EXPECT_EQ(saved->coins, prefsCrypted->coins);
    EXPECT_EQ(saved->reserved1084, 5);
    EXPECT_EQ(t->world()->getDebugDrawMask(), engine::kPhysicsDebugDrawNone);
  }
}

TEST_F(TreeScene, TheBackKeyLeavesUnpaidAndKeepsThePendingGame) {
  DisasterTree* t = open();
  ASSERT_TRUE(lightOne());
  harness.keyBack();
  EXPECT_EQ(settledScene()->getTag(), MainMenu::kSceneTag);
  EXPECT_TRUE(t->hasLeft());
  EXPECT_EQ(prefsCrypted->pendingBonus, 3);
  EXPECT_EQ(prefsCrypted->coins, 11u);
  EXPECT_FALSE(savedRecordExists());
}

TEST_F(TreeScene, ThePaddleFollowsADragAndTheArrowKeys) {
  DisasterTree* t = open();
  engine::Sprite* paddle = t->paddle();
  const float half = paddle->getBoundingBox().size.width / 2;
  // A drag that starts off the paddle does not move it.
  harness.touchDown(180, 200);
  harness.advance(1);
  harness.touchMove(60, 200);
  harness.advance(1);
  harness.touchUp(60, 200);
  harness.advance(1);
  EXPECT_FLOAT_EQ(paddle->getPositionX(), 180);
  // One that starts on it carries it along, kept on the screen.
  harness.touchDown(190, 82);
  harness.advance(1);
  EXPECT_TRUE(t->dragging);
  harness.touchMove(5, 300);
  harness.advance(1);
  EXPECT_EQ(paddle->getPosition(), Vec2(half, 80));
  harness.touchMove(250, 10);
  harness.advance(1);
  EXPECT_EQ(paddle->getPosition(), Vec2(250, 80));
  harness.touchUp(250, 10);
  harness.advance(1);
  EXPECT_FALSE(t->dragging);
  // The world's paddle is where the picture is.
  harness.advance(1);
  EXPECT_EQ(t->world()->getBody(paddle)->getPosition(), Vec2(250, 80));

  // Arrow keys: held, the paddle slides; both held, it stays. The ball is held up out of the way
  // meanwhile, so that the game cannot end.
  auto advanceBallHeld = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      ballTo(Vec2(20, 600));
      harness.advance(1);
    }
  };
  harness.director().queueKey(engine::KeyCode::LeftArrow, true);
  advanceBallHeld(15);
  harness.director().queueKey(engine::KeyCode::LeftArrow, false);
  advanceBallHeld(1);
  EXPECT_NEAR(paddle->getPositionX(), 250 - 0.25f * DisasterTree::kPaddleKeySpeed, 8);
  const float x = paddle->getPositionX();
  harness.director().queueKey(engine::KeyCode::LeftArrow, true);
  harness.director().queueKey(engine::KeyCode::RightArrow, true);
  advanceBallHeld(15);
  EXPECT_FLOAT_EQ(paddle->getPositionX(), x);
  harness.director().queueKey(engine::KeyCode::LeftArrow, false);
  advanceBallHeld(120);
  ASSERT_FALSE(t->isFinished());
  EXPECT_FLOAT_EQ(paddle->getPositionX(), 360 - half);
}

TEST_F(TreeScene, SnowMovesToTheTopAfterTwoSecondsAndBurstsComeFromSmallPools) {
  DisasterTree* t = open();
  engine::ParticleSystemQuad* snow = t->snow();
  EXPECT_EQ(snow->getPosition(), Vec2(180, 320));
  harness.advanceSeconds(2.05);
  // Cleared, 50 flakes at once over the whole screen, then the emitter at the top edge.
  EXPECT_EQ(snow->getPosition(), Vec2(180, 640));
  EXPECT_EQ(snow->getDef().posVar, Vec2(180, 0));
  EXPECT_FLOAT_EQ(snow->getDef().life, 10);
  EXPECT_GE(snow->getParticleCount(), 50);
  int low = 0;
  for (int i = 0; i < snow->getParticleCount(); ++i) low += snow->getParticleWorldPosition(i).y < 320;
  EXPECT_GT(low, 10);

  // However many bursts, never more than 7 clash and 5 lamp-lit emitters.
  for (int i = 0; i < 20; ++i) t->createClashEffect(Vec2(10.f * float(i), 300));
  for (int i = 0; i < 20; ++i) t->createConvertEffect(Vec2(10.f * float(i), 200));
  int emitters = 0;
  for (engine::Node* n : t->getChildren()) emitters += dynamic_cast<engine::ParticleSystemQuad*>(n) != nullptr;
  EXPECT_EQ(emitters, 1 + 7 + 5);
}

TEST_F(TreeScene, AFinishedLevelSlidesTheTreeInFromTheTop) {
  prefsCrypted->pendingBonus = 3;
  engine::Ref<engine::Scene> next = sceneRoutes().afterLevel(3);
  ASSERT_NE(dynamic_cast<engine::TransitionSlideInT*>(next.get()), nullptr);
  harness.run(next);
  harness.advanceSeconds(1.9);
  EXPECT_TRUE(harness.director().isInTransition());
  EXPECT_EQ(settledScene()->getTag(), DisasterTree::kSceneTag);
  EXPECT_EQ(dynamic_cast<engine::TransitionSlideInT*>(sceneRoutes().afterLevel(0).get()), nullptr);
}

// The roof runs edge to edge on every screen, on 4:3 tablets (where the cell is smaller than a
// roof piece) too, and each lamp's picture is as wide as the circle the ball meets.
class TreeScreens : public scenetest::SceneTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  TreeScreens() : SceneTest(GetParam().first, GetParam().second) {}
};

TEST_P(TreeScreens, TheRoofHasNoGapAndLampsAreTheSizeOfTheirBodies) {
  std::srand(5);
  engine::Ref<DisasterTree> t = DisasterTree::createScene();
  harness.run(t);
  const float w = t->getVisibleSize().width, roofY = t->getVisibleSize().height / 4;
  std::vector<std::pair<float, float>> spans;
  for (engine::Node* n : t->sky()->getChildren()) {
    if (n->getPositionY() != roofY) continue;  // the wall rows hang below the roof line
    const engine::Rect box = n->getBoundingBox();
    spans.push_back({box.getMinX(), box.getMaxX()});
  }
  ASSERT_GE(spans.size(), 3u);
  std::sort(spans.begin(), spans.end());
  EXPECT_LE(spans.front().first, 0.01f);
  float reach = spans.front().second;
  for (const auto& [from, to] : spans) {
    EXPECT_LE(from, reach + 0.01f) << "gap at " << reach;
    reach = std::max(reach, to);
  }
  EXPECT_GE(reach, w - 0.01f);
  for (auto* lamp : t->lamps()) EXPECT_NEAR(lamp->getBoundingBox().size.width, 24, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Frames, TreeScreens,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1080, 2340}, std::pair{768, 1024}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace

namespace {

// Noon on a day of the local calendar.
std::int64_t localNoon(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return std::int64_t(std::mktime(&t));
}

TEST_F(TreeScene, TheGreetingWishesTheComingYearInDecemberElseTheCurrentOne) {
  const struct {
    int year, month, day, greeted;
  } rows[] = {{2027, 1, 1, 2027}, {2027, 1, 4, 2027}, {2027, 11, 30, 2027}, {2027, 12, 1, 2028}, {2030, 12, 31, 2031}};
  for (const auto& r : rows)
    EXPECT_EQ(DisasterTree::greetingYear(localNoon(r.year, r.month, r.day)), r.greeted) << r.year << "-" << r.month;

  // The game reads its own clock.
  engine::setFixedClock(localNoon(2026, 12, 20));
  prefsCrypted->pendingBonus = 3;
  std::srand(9);
  engine::Ref<OneLampTree> t = engine::create<OneLampTree>();
  harness.run(t);
  engine::Sprite* lamp = t->lamps().front();
  for (int i = 0; i < 30 && t->ball(); ++i) {
    t->ball()->setPosition(lamp->getPosition());
    harness.advance(1);
  }
  harness.advanceSeconds(0.9);
  ASSERT_TRUE(t->isFinished());
  ASSERT_NE(t->greeting(), nullptr);
  EXPECT_EQ(t->greeting()->getString(), "Happy New Year!\n2027");
}

}  // namespace

namespace {

// The paddle (restitution 1.5 with the ball) kept under the ball: every bounce is livelier than
// the last, and the ball's speed is still never more than its limit of 500 after a step.
TEST_F(TreeScene, TheBallNeverGoesFasterThanItsLimit) {
  float fastest = 0, fastestMove = 0;
  int bounces = 0;
  for (const unsigned seed : {3u, 5u, 8u}) {
    DisasterTree* t = open(seed);
    ballTo(Vec2(14, 620));  // beside the tree, clear of the lamps
    harness.advance(1);
    Vec2 last = t->ball()->getPosition();
    float lastDy = 0;
    for (int frame = 0; frame < 20 * 60 && t->ball() && t->paddle(); ++frame) {
      t->paddle()->setPositionX(t->ball()->getPositionX());
      harness.advance(1);
      if (!t->ball()) break;
      fastest = std::max(fastest, t->world()->getBody(t->ball())->getVelocity().length());
      const Vec2 at = t->ball()->getPosition();
      fastestMove = std::max(fastestMove, (at - last).length() * 60);
      if (lastDy < 0 && at.y - last.y > 0) ++bounces;
      lastDy = at.y - last.y;
      last = at;
    }
  }
  EXPECT_GT(bounces, 6);  // the ball did meet the paddle, again and again
  EXPECT_LE(fastest, 500.01f);
  EXPECT_GT(fastest, 499.f);  // and reached its limit
  // Frame to frame it moves no faster either, but for the push out of the paddle in a bouncing
  // step (unclamped, it reached 714 here).
  EXPECT_LE(fastestMove, 540.f);
}

}  // namespace
