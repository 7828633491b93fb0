// House map rules: position roll-over, piece timing, layout-dependent extras, lock prices and countdown.
#include <gtest/gtest.h>

#include "model/unlock_rules.h"
#include "packmap/map_rules.h"

TEST(MapPosition, FinishedSystemMovesToNextSystemOrPack) {
  struct Case {
    MapPosition from;
    int systemCount;
    MapPosition to;
    bool packChanged;
  };
  const Case cases[] = {
      {{3, 1, 7}, 4, {3, 2, 0}, false},    // an earlier system: next system, same pack
      {{3, 3, 7}, 4, {4, 0, 0}, true},     // the last system of the pack: next pack
      {{0, 0, 7}, 1, {1, 0, 0}, true},     // pack 0 has a single system
      {{9, 6, 7}, 7, {10, 0, 0}, true},    // never more than seven systems
      {{511, 6, 7}, 7, {511, 0, 0}, false},  // the last house stays the last house
      {{3, 1, 6}, 4, {3, 1, 6}, false},    // an unfinished system does not move
  };
  for (const Case& c : cases) {
    MapPosition pos = c.from;
    EXPECT_EQ(rollMapPosition(pos, c.systemCount), c.packChanged) << c.from.pack << "-" << c.from.system;
    EXPECT_EQ(pos.pack, c.to.pack);
    EXPECT_EQ(pos.system, c.to.system);
    EXPECT_EQ(pos.level, c.to.level);
  }
}

TEST(MapPieceDelay, ThirdsOfTheDistanceAlongTheLineTruncatedAndCapped) {
  // On level 0 the base order is -1, so order o waits B + min(o + 1, 10) / 3 whole seconds.
  const int expected[] = {3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 6, 6};
  for (int order = 0; order < 13; ++order) EXPECT_EQ(mapPieceDelay(3, order, -1), expected[order]) << order;
  EXPECT_EQ(mapPieceDelay(1, 2, 5), 1);    // an order below the base starts at the base delay
  EXPECT_EQ(mapPieceDelay(1, 40, 5), 4);   // far along the line: capped at B + 10/3
}

TEST(MapLayout, HouseCentredAndExtrasByRoom) {
  MapLayout l = computeMapLayout(360, 640, 1.0f);
  EXPECT_EQ(l.cellSize, 36);
  EXPECT_EQ(l.houseWidth, 288);
  EXPECT_EQ(l.houseHeight, 540);
  EXPECT_EQ(l.houseX, 36);
  EXPECT_EQ(l.houseY, 50);  // 320 - 540/2
  EXPECT_TRUE(mapHasCloudsAndGrass(l.houseY));
  EXPECT_TRUE(mapHasRoof(l, 640));

  // A short, wide screen: smaller cells from the 0.75 scale, the house reaches the screen top.
  MapLayout wide = computeMapLayout(360, 470, 0.75f);
  EXPECT_EQ(wide.cellSize, 27);  // 0.75 * int(min(36, 39.17))
  EXPECT_EQ(wide.houseY, 33);    // int(235 - 405/2), 405/2 truncated first
  EXPECT_FALSE(mapHasCloudsAndGrass(10));
  EXPECT_TRUE(mapHasCloudsAndGrass(11));
  MapLayout tight = computeMapLayout(360, 420, 1.0f);  // the house is taller than the screen
  EXPECT_EQ(tight.houseY, -52);
  EXPECT_FALSE(mapHasRoof(tight, 420));
  EXPECT_EQ(mapGrassSpacing(36, 50), 9);
  EXPECT_EQ(mapGrassSpacing(36, 20), 18);
  EXPECT_EQ(mapSystemOffset(0, 6), -3);
  EXPECT_EQ(mapSystemOffset(6, 6), 9);
}

TEST(UnlockRules, PricesAndStarterBonus) {
  EXPECT_EQ(unlockPriceFor(2), 35);
  EXPECT_EQ(unlockPriceFor(3), 70);
  EXPECT_EQ(unlockPriceFor(7), 210);
  EXPECT_TRUE(starterBonusApplies(0, 35, 1));
  EXPECT_TRUE(starterBonusApplies(69, 70, 2));
  EXPECT_FALSE(starterBonusApplies(70, 70, 2));
  EXPECT_FALSE(starterBonusApplies(0, 105, 3));
}

TEST(UnlockCountdown, LimitFromShortfallAndPack) {
  EXPECT_EQ(unlockCountdownLimit(210, 110, 10), 170);  // t = 12 + 10 + 12 = 34
  EXPECT_EQ(unlockCountdownLimit(210, 0, 66), 420);    // t = 17.4 + 66 + 12 > 84
  EXPECT_EQ(unlockCountdownLimit(210, 0, 50), 396);    // t = 79.39...: 5t truncated
}

TEST(UnlockCountdown, FirstTickShowsMinutesAndSecondsLeft) {
  std::uint32_t coins = 110;
  std::uint16_t left = 0;
  startUnlockCountdown(left, 210, coins, 10);
  EXPECT_EQ(left, 170);
  UnlockTick t = unlockCountdownTick(coins, left, 210, 10);
  EXPECT_FALSE(t.open);
  EXPECT_EQ(t.offer, "Get 100 more or wait 02:49");
  EXPECT_EQ(left, 169);

  std::uint32_t poor = 0;
  std::uint16_t longWait = 0;
  startUnlockCountdown(longWait, 210, poor, 100);
  EXPECT_EQ(longWait, 420);
  EXPECT_EQ(unlockOfferText(210, longWait), "Get 210 more or wait 07:00");
}

TEST(UnlockCountdown, StoredSecondsGoOnButNeverAboveTheLimit) {
  std::uint16_t left = 95;  // saved when the player left the map
  startUnlockCountdown(left, 210, 110, 10);
  EXPECT_EQ(left, 95);
  left = 400;  // a bigger balance since then: the limit shrinks and the wait with it
  startUnlockCountdown(left, 210, 110, 10);
  EXPECT_EQ(left, 170);

  std::uint32_t coins = 110;
  left = 300;  // the limit is also applied on every tick
  unlockCountdownTick(coins, left, 210, 10);
  EXPECT_EQ(left, 169);
}

TEST(UnlockCountdown, RunningOutRaisesTheBalanceToThePrice) {
  std::uint32_t coins = 20;
  std::uint16_t left = 1;
  UnlockTick t = unlockCountdownTick(coins, left, 35, 7);
  EXPECT_FALSE(t.open);
  EXPECT_EQ(t.offer, "Get 15 more or wait 00:00");
  t = unlockCountdownTick(coins, left, 35, 7);
  EXPECT_TRUE(t.open);
  EXPECT_EQ(coins, 35u);  // paying the price then leaves 0

  std::uint32_t rich = 50;
  std::uint16_t some = 30;
  EXPECT_TRUE(unlockCountdownTick(rich, some, 35, 7).open);
  EXPECT_EQ(rich, 50u);  // enough coins: opens without a top-up
}

TEST(UnlockRules, KeyFillFollowsTheBalance) {
  EXPECT_FLOAT_EQ(keyFillPercent(210, 105), 50.0f);
  EXPECT_FLOAT_EQ(keyFillPercent(35, 0), 0.0f);
  EXPECT_FLOAT_EQ(keyFillPercent(35, 90), 100.0f);
}
