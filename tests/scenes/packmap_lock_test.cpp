// The lock panel of a house that is not open: prices, the starter bonus, the countdown and its
// persistence, and opening by coins or by time.
#include "engine/2d/progress_bar.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using scenetest::inside;
using scenetest::overlap;
using scenetest::SceneTest;
using scenetest::screenBox;

// Opens the map on a house whose pack is still locked and follows its panel from the first frame
// to the opening of the pack. open() writes the pack number and the coins into the record before
// it builds the scene, because the price, the starter bonus and the countdown are already settled
// when the scene appears. From there the harness clock drives the panel's growth, the key bar and
// the one-second ticks. Tests compare the live record in prefsCrypted with savedRecord(), which is
// loaded from the file, to tell what would survive a restart.
class LockPanel : public SceneTest {
 protected:
  explicit LockPanel(int frameWidth = 720, int frameHeight = 1280) : SceneTest(frameWidth, frameHeight) {}
  MainPack* open(int pack, std::uint32_t coins) {
    prefsCrypted->currentPack = std::uint16_t(pack);
    prefsCrypted->coins = coins;
    map = MainPack::createScene();
    EXPECT_TRUE(map);
    harness.run(map);
    return map.get();
  }
  // Where the UNLOCK button is on screen once the panel has grown.
  engine::Vec2 unlockButtonPoint() {
    return map->unlockButton->convertToWorldSpaceAR(engine::Vec2());
  }
  engine::Ref<MainPack> map;
};

TEST_F(LockPanel, PriceGrowsWithTheSystemsUpToSeven) {
  // The price is 35 coins times the pack number and stops rising at pack 6: 6 * 35 = 210, and pack
  // 40 costs the same.
  const std::pair<int, int> prices[] = {{1, 35}, {2, 70}, {6, 210}, {40, 210}};
  for (auto [pack, price] : prices) {
    MainPack* m = open(pack, 1000);
    EXPECT_EQ(m->unlockPrice, price) << pack;
    EXPECT_EQ(m->priceLabel->getString(), std::to_string(price));
  }
}

TEST_F(LockPanel, LockedHouseIsCoveredAndTakesNoTaps) {
  MainPack* m = open(6, 0);
  EXPECT_TRUE(m->hasLockPanel());
  EXPECT_FALSE(m->tapInstalled());
  for (engine::DrawNode* cover : m->floorCovers) EXPECT_NE(cover, nullptr);
  // Longer than an open house needs to show its leak, so a hidden effect here is due to the lock
  // and not to the time.
  harness.advanceSeconds(7);
  ASSERT_TRUE(m->leakEffect);
  EXPECT_FALSE(m->leakEffect->isVisible());
  harness.tap(40, 40);
  harness.advanceSeconds(1);
  EXPECT_EQ(harness.runningScene(), m);
}

TEST_F(LockPanel, StarterBonusFillsTheBalanceButThePackWaitsForUnlock) {
  MainPack* m = open(1, 10);
  EXPECT_EQ(prefsCrypted->coins, 35u);
  EXPECT_EQ(prefsCrypted->unlockSecondsLeft, 0);
  harness.advanceSeconds(8.5);
  EXPECT_FLOAT_EQ(m->keyBar->getPercentage(), 100);
  EXPECT_EQ(m->offerLabel->getString(), "");
  EXPECT_EQ(prefsCrypted->packOpen[1], 0);

  const engine::Vec2 at = unlockButtonPoint();
  harness.tap(at.x, at.y);
  EXPECT_EQ(prefsCrypted->packOpen[1], 1);
  EXPECT_EQ(prefsCrypted->coins, 0u);
  ASSERT_TRUE(savedRecordExists());
  EXPECT_EQ(savedRecord()->packOpen[1], 1);
  const auto events = analytics.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "spend_virtual_currency");
  EXPECT_EQ(events.back().params.at("item_name"), "Unlock pack");
  EXPECT_EQ(events.back().params.at("value"), "35");
  EXPECT_TRUE(m->tapInstalled());
  EXPECT_GE(playsOf("sound.ogg/packunlock.ogg"), 1);

  harness.advanceSeconds(6.5);  // covers lifted, leak started
  EXPECT_TRUE(m->leakEffect->isVisible());
  for (engine::DrawNode* cover : m->floorCovers) EXPECT_EQ(cover->getOpacity(), 0);
  harness.tap(180, 100);
  EXPECT_EQ(settledScene()->getTag(), MainGame::kSceneTag);
}

TEST_F(LockPanel, CountdownShowsTheShortfallAndTimeAfterTheFirstTick) {
  MainPack* m = open(10, 110);  // price 210: 100 short, t = 34, limit 170 s
  EXPECT_EQ(prefsCrypted->unlockSecondsLeft, 170);
  EXPECT_EQ(m->offerLabel->getString(), "");
  // The extra 0.02 s carries the clock past the first tick and well short of the second. 170 - 1 =
  // 169 s, shown as 02:49.
  harness.advanceSeconds(1.02);
  EXPECT_EQ(m->offerLabel->getString(), "Get 100 more or wait 02:49");
  EXPECT_EQ(prefsCrypted->unlockSecondsLeft, 169);
  // Short of the price, UNLOCK does nothing.
  harness.advanceSeconds(5);
  const engine::Vec2 at = unlockButtonPoint();
  harness.tap(at.x, at.y);
  EXPECT_EQ(prefsCrypted->packOpen[10], 0);
  EXPECT_EQ(prefsCrypted->coins, 110u);
}

TEST_F(LockPanel, LongShortfallWaitsSevenMinutes) {
  MainPack* m = open(100, 0);
  // The longest wait: 420 s is 7 * 60, and the first tick leaves 419 s, or 06:59.
  EXPECT_EQ(prefsCrypted->unlockSecondsLeft, 420);
  harness.advanceSeconds(1.02);
  EXPECT_EQ(m->offerLabel->getString(), "Get 210 more or wait 06:59");
}

TEST_F(LockPanel, CountdownGoesOnFromTheStoredSecondsAfterLeaving) {
  open(10, 110);
  harness.advanceSeconds(5.02);
  EXPECT_EQ(prefsCrypted->unlockSecondsLeft, 165);
  harness.keyBack();
  settledScene();
  ASSERT_TRUE(savedRecordExists());
  EXPECT_EQ(savedRecord()->unlockSecondsLeft, 165);
  // Sets the same pack and coins again. The countdown must resume at the stored 165 s and not
  // start over at 170, so one tick later it shows 164 s, or 02:44.
  MainPack* again = open(10, 110);
  EXPECT_EQ(prefsCrypted->unlockSecondsLeft, 165);
  harness.advanceSeconds(1.02);
  EXPECT_EQ(again->offerLabel->getString(), "Get 100 more or wait 02:44");
}

// The game closed (or killed) on the map while it waits keeps the wait, give or take ten seconds:
// the countdown is written every ten of them.
TEST_F(LockPanel, CountdownSurvivesTheGameClosingOnTheMap) {
  open(10, 110);  // 170 s
  harness.advanceSeconds(10.02);
  ASSERT_EQ(prefsCrypted->unlockSecondsLeft, 160);
  ASSERT_TRUE(savedRecordExists());
  EXPECT_EQ(savedRecord()->unlockSecondsLeft, 160);
  harness.advanceSeconds(7);
  // The live countdown is at 153 by now, but the file keeps 160 until the next write at 150.
  EXPECT_EQ(savedRecord()->unlockSecondsLeft, 160);
  harness.advanceSeconds(3);
  EXPECT_EQ(savedRecord()->unlockSecondsLeft, 150);
  // Waiting and the periodic saving neither open the pack nor touch the coins.
  EXPECT_EQ(savedRecord()->packOpen[10], 0);
  EXPECT_EQ(savedRecord()->coins, 110u);
}

TEST_F(LockPanel, CountdownRunningOutOpensThePackAtZeroCoins) {
  // A wait already in the record is used as it stands, which spares the test the full countdown.
  prefsCrypted->unlockSecondsLeft = 1;
  open(3, 20);  // price 105
  harness.advanceSeconds(2.05);
  EXPECT_EQ(prefsCrypted->packOpen[3], 1);
  // Opening by time also takes the coins the player had: 20 become 0, though the price was 105.
  EXPECT_EQ(prefsCrypted->coins, 0u);
  EXPECT_EQ(prefsCrypted->unlockSecondsLeft, 0);
  EXPECT_TRUE(map->tapInstalled());
}

TEST_F(LockPanel, BackKeyLeavesDuringThePanelAnimation) {
  open(6, 0);
  harness.advanceSeconds(0.5);
  harness.keyBack();
  EXPECT_EQ(settledScene()->getTag(), MainMenu::kSceneTag);
}

struct LockFrame {
  int width, height;
};

// Repeats the layout check on narrow, tall and nearly square frames, with the size passed down to
// the harness through the base constructors.
class LockPanelLayout : public LockPanel, public ::testing::WithParamInterface<LockFrame> {
 protected:
  LockPanelLayout() : LockPanel(GetParam().width, GetParam().height) {}
};

// On every screen the padlock, the price and the key sit apart, inside the panel.
TEST_P(LockPanelLayout, PadlockPriceAndKeyKeepApartInsideThePanel) {
  // 300 coins cover the price of pack 4, 4 * 35 = 140.
  MainPack* m = open(4, 300);
  harness.advanceSeconds(6);  // the panel has grown
  const engine::Size v = harness.visibleSize();
  const float pw = float(m->panelWidth), ph = float(m->panelHeight);
  // The panel is centred on the screen, so its corner lies half its size from the middle.
  const engine::Rect panel(v.width / 2 - pw / 2, v.height / 2 - ph / 2, pw, ph);
  const engine::Rect lock = screenBox(m->lockBase);
  const engine::Rect shackle = screenBox(m->lockTop);
  const engine::Rect price = screenBox(m->priceLabel);
  const engine::Rect key = screenBox(m->keyBar);
  // overlap() does not count boxes that merely share an edge, and inside() accepts parts that
  // touch the panel's border.
  EXPECT_FALSE(overlap(lock, price));
  EXPECT_FALSE(overlap(key, price));
  EXPECT_FALSE(overlap(lock, key));
  for (const engine::Rect& r : {lock, shackle, price, key}) EXPECT_TRUE(inside(r, panel));
}

INSTANTIATE_TEST_SUITE_P(Frames, LockPanelLayout,
                         ::testing::Values(LockFrame{720, 1280}, LockFrame{1080, 2340}, LockFrame{768, 1024},
                                           LockFrame{1536, 2048}, LockFrame{1080, 1500}),
                         [](const ::testing::TestParamInfo<LockFrame>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
