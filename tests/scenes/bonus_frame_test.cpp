// The bonus-game frame through a bare game: the finish tap pays a win (and only a win) with its
// analytics, always clears the pending game and opens the house map; the back key leaves unpaid
// for the main menu and is gone once the finish tap is armed.
#include <algorithm>

#include "bonus/bonus_frame.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/director.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using scenetest::SceneTest;

// The least a bonus game can be: the frame's set-up, a LED and a back key.
class BareBonus : public BonusScene {
 public:
  bool init() override {
    if (!initBonus(9, 4)) return false;
    addCountdownLabel(this, engine::Vec2(visibleSize.width / 2, visibleSize.height - 20));
    listenForBackKey();
    playMusic("sound.ogg/musicnm.ogg");
    return true;
  }
  // As a game's win leaves it for the finish tap.
  void setWon() { reward = 1; }
  int loopStops = 0;

 protected:
  void stopLoops() override { ++loopStops; }
};

class BonusFrame : public SceneTest {
 protected:
  // Starts with a pending game and 7 coins, so that cleared and kept, or paid (8) and unpaid (7),
  // cannot be confused.
  BareBonus* open() {
    prefsCrypted->pendingBonus = 2;
    prefsCrypted->coins = 7;
    scene = engine::create<BareBonus>();
    harness.run(scene);
    return scene.get();
  }
  int earnEvents() const {
    const auto names = analytics.eventNames();
    return int(std::count(names.begin(), names.end(), "earn_virtual_currency"));
  }
  // Holds the game after the director has moved to the next scene; the tests still read loopStops
  // and hasLeft() through the plain pointer then.
  engine::Ref<BareBonus> scene;
};

TEST_F(BonusFrame, FinishTapPaysOnlyAWinAndAlwaysClearsThePendingGame) {
  for (const bool won : {true, false}) {
    analytics.clear();
    BareBonus* b = open();
    EXPECT_EQ(b->getTag(), 9);
    EXPECT_EQ(analytics.calls.front().name, "DisasterWater");
    if (won) b->win();
    engine::Label* label = b->showTapToContinue(engine::Vec2(180, 200), 36, 5);
    harness.advanceSeconds(4.9);
    EXPECT_TRUE(b->finishListening());
    EXPECT_EQ(label->getOpacity(), 0) << won;
    harness.advanceSeconds(1.2);
    EXPECT_EQ(label->getOpacity(), 255) << won;

    harness.tap(10, 10);
    EXPECT_EQ(settledScene()->getTag(), MainPack::kSceneTag) << won;
    EXPECT_EQ(b->loopStops, 1);
    EXPECT_EQ(prefsCrypted->coins, won ? 8u : 7u);
    EXPECT_EQ(prefsCrypted->pendingBonus, 0);
    const auto saved = savedRecord();
    EXPECT_EQ(saved->coins, prefsCrypted->coins);
    EXPECT_EQ(saved->pendingBonus, 0);
    EXPECT_EQ(earnEvents(), won ? 1 : 0);
    if (won) {
      const auto events = analytics.events();
      const auto earn = std::find_if(events.begin(), events.end(),
                                     [](const auto& e) { return e.name == "earn_virtual_currency"; });
      EXPECT_EQ(earn->params.at("value"), "1");
      EXPECT_EQ(playsOf("sound.ogg/musicwin.ogg"), 1);
    }
  }
}

TEST_F(BonusFrame, FinishTapWaitsASecondForItsOwnTouchAndReplacesEveryOtherListener) {
  BareBonus* b = open();
  harness.touchDown(50, 50);  // a finger still down from play when the game ends
  harness.advance(1);
  b->showTapToContinue(engine::Vec2(180, 200), 26, 3);
  harness.advanceSeconds(0.3);
  harness.tap(60, 60);  // a tap just after the end skips nothing
  EXPECT_FALSE(b->finishListening());
  harness.advanceSeconds(0.8);
  EXPECT_TRUE(b->finishListening());
  harness.touchUp(50, 50);  // the old touch ends on the armed listener: still nothing
  harness.advance(2);
  EXPECT_FALSE(b->hasLeft());
  harness.keyBack();  // the back key went with the game's other listeners
  harness.advance(2);
  EXPECT_EQ(harness.runningScene(), b);
  EXPECT_FALSE(b->hasLeft());
  harness.tap(60, 60);
  EXPECT_TRUE(b->hasLeft());
}

TEST_F(BonusFrame, BackKeyLeavesUnpaidForTheMenuAndKeepsThePendingGame) {
  BareBonus* b = open();
  b->setWon();  // even a won game pays only through the finish tap
  engine::Audio::clearRequests();
  harness.keyBack();
  harness.keyBack();
  EXPECT_EQ(settledScene()->getTag(), MainMenu::kSceneTag);
  EXPECT_EQ(b->loopStops, 1);
  EXPECT_EQ(prefsCrypted->pendingBonus, 2);
  EXPECT_EQ(prefsCrypted->coins, 7u);
  EXPECT_FALSE(savedRecordExists());
  EXPECT_EQ(earnEvents(), 0);
  EXPECT_EQ(playsOf("sound.ogg/rotate.ogg"), 1);
  // The click is played after every sound was stopped, so it is heard.
  const auto& r = engine::Audio::requests();
  const auto stopAll = std::find_if(r.begin(), r.end(), [](const auto& q) { return q.op == engine::AudioOp::StopAll; });
  const auto click = std::find_if(r.begin(), r.end(), [](const auto& q) {
    return q.op == engine::AudioOp::Play && q.file == "sound.ogg/rotate.ogg";
  });
  ASSERT_NE(stopAll, r.end());
  ASSERT_NE(click, r.end());
  EXPECT_LT(stopAll - r.begin(), click - r.begin());
}

TEST_F(BonusFrame, LedTextIsWhiteAgainAndStopsItsBlink) {
  BareBonus* b = open();
  b->getLedLabel()->runAction(engine::RepeatForever::create(engine::TintTo::create(0.3f, 255, 0, 0)));
  harness.advanceSeconds(0.2);
  b->showTime(7);
  harness.advanceSeconds(0.5);
  EXPECT_EQ(b->getLedLabel()->getString(), "time:07");
  EXPECT_EQ(b->getLedLabel()->getNumberOfRunningActions(), 0);
  EXPECT_EQ(b->getLedLabel()->getColor(), kLedWhite);
}

}  // namespace

namespace {

// The shadow is a child and turns with its sprite, so a fixed local offset would swing round with
// it: at 180 degrees an offset of (3, -3) would land at (-3, 3). The offset must therefore be
// worked out from the turn, which has to be set before attachShadow() is called.
TEST_F(BonusFrame, ShadowFallsRightAndBelowWhateverTheTurn) {
  BareBonus* b = open();
  for (const float turn : {0.f, 90.f, 180.f, 270.f, -90.f}) {
    engine::Sprite* s = b->addChild(engine::Sprite::create("line1.png"));
    s->setPosition(100, 300);
    s->setRotation(turn);
    BonusScene::attachShadow(s);
    const engine::Node* shadow = s->getChildren().back();
    // Both centres are compared in world space, where the sprite's own rotation no longer hides
    // the direction of the offset.
    const engine::Vec2 centre = s->convertToWorldSpaceAR(engine::Vec2());
    const engine::Vec2 shade = shadow->convertToWorldSpaceAR(engine::Vec2());
    EXPECT_NEAR(shade.x - centre.x, 3, 0.01) << turn;
    EXPECT_NEAR(shade.y - centre.y, -3, 0.01) << turn;
    EXPECT_EQ(shadow->getOpacity(), 64);
  }
}

}  // namespace
