// Payouts, idle delays, the bonus choice and the undo limit of the puzzle's level flow.
#include <gtest/gtest.h>

#include <cstdlib>

#include "model/level_rules.h"

namespace {

// Pins the level flow's number rules at the values where they change, mostly through functions
// whose result depends on their arguments alone. The bonus choice is the exception, since it draws
// from std::rand; its tests reseed with std::srand before a call to make the draws repeatable.
// Time is passed in as plain seconds, so no test waits or reads a clock.
TEST(LevelRules, ScoreGain) {
  // The values fit 2 + 2n for false and 10 + 5n for true: with n = 5 that is 12 and 35.
  EXPECT_EQ(flow::scoreGain(false, 5), 12);
  EXPECT_EQ(flow::scoreGain(true, 5), 35);
  EXPECT_EQ(flow::scoreGain(false, 0), 2);
  EXPECT_EQ(flow::scoreGain(true, 0), 10);
}

TEST(LevelRules, AutoHintDelay) {
  // The delay is 5 seconds plus 5 per pack, capped at 40 from pack 7 on. Nightmare levels give 30
  // whatever the pack.
  const struct { int pack; bool nightmare; int want; } cases[] = {
      {0, false, 5}, {3, false, 20}, {6, false, 35}, {7, false, 40}, {10, false, 40},
      {3, true, 30}, {200, true, 30},
  };
  for (const auto& c : cases) EXPECT_EQ(flow::autoHintDelay(c.pack, c.nightmare), c.want) << c.pack;
}

TEST(LevelRules, EndPulseDelayRoundsUpStrictly) {
  // The delay is one more than the whole fives in d, so an exact multiple already moves up: 4
  // gives 1, 5 gives 2.
  const struct { int d; double want; } cases[] = {{0, 1.0}, {1, 1.0}, {4, 1.0}, {5, 2.0},
                                                  {7, 2.0}, {10, 3.0}, {14, 3.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(flow::endPulseDelay(c.d), c.want) << c.d;
}

TEST(LevelRules, UndoLimitAndOpacity) {
  EXPECT_TRUE(flow::undoAllowed(1024, 1024));
  EXPECT_FALSE(flow::undoAllowed(1024, 1025));
  EXPECT_EQ(flow::undoOpacity(1024, 1024, false), 255);
  EXPECT_EQ(flow::undoOpacity(1024, 1025, false), 128);
  // With nothing to undo the opacity stays full, even past the limit.
  EXPECT_EQ(flow::undoOpacity(1024, 1025, true), 255);
  EXPECT_FALSE(flow::hintAffordable(0));
  EXPECT_TRUE(flow::hintAffordable(1));
  EXPECT_FALSE(flow::highlightAffordable(2));
  EXPECT_TRUE(flow::highlightAffordable(3));
}

TEST(BonusChoice, NoneOnTheFirstTwoLevelsAndNoDrawThere) {
  for (int level : {0, 1}) {
    std::srand(5);
    // A last bonus time of 0 makes one long overdue, so only the level number can explain that
    // none is chosen.
    const auto c = flow::chooseBonus(level, 0, 0, 2'000'000'000u);
    EXPECT_FALSE(c.chosen);
    const int next = std::rand();
    std::srand(5);
    // After reseeding, the first number must equal the one drawn after the call; a draw inside
    // chooseBonus would have shifted the sequence.
    EXPECT_EQ(next, std::rand()) << "level " << level << " drew from rand";
  }
}

TEST(BonusChoice, NeverTheSameTwiceInARow) {
  const std::uint32_t now = 1'700'000'000u;
  for (std::uint8_t last = 1; last <= 4; ++last) {
    for (unsigned seed = 1; seed < 400; ++seed) {
      std::srand(seed);
      const auto c = flow::chooseBonus(3, last, 0, now);  // overdue: always chosen
      ASSERT_TRUE(c.chosen);
      EXPECT_NE(c.bonus, last);
      EXPECT_GE(c.bonus, 1);
      EXPECT_LE(c.bonus, 4);
    }
  }
}

TEST(BonusChoice, EightHoursWithoutOneMakesItDue) {
  const std::uint32_t now = 1'700'000'000u;
  int chosenRecently = 0;
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    std::srand(seed);
    // 28800 seconds are eight hours, and the wait must be longer than that, so 28801 is due for
    // every seed.
    EXPECT_TRUE(flow::chooseBonus(2, 1, now - 28801, now).chosen);
    std::srand(seed);
    chosenRecently += flow::chooseBonus(2, 1, now - 28800, now).chosen;
  }
  // Exactly eight hours is not yet due: only the one-in-five draw chooses.
  EXPECT_GT(chosenRecently, 150);
  // One in five of 1000 seeds is about 200, and the band leaves room for chance.
  EXPECT_LT(chosenRecently, 250);
}

TEST(BonusChoice, CandidatesSkipTheLastGameAndClampTheIndex) {
  EXPECT_EQ(flow::bonusCandidate(0, 0), 1);
  EXPECT_EQ(flow::bonusCandidate(0, 2147483647), 4);
  // 7 is not one of the four games, so nothing is skipped and the choice runs over 1 to 4, as it
  // does for 0.
  EXPECT_EQ(flow::bonusCandidate(7, 2147483647), 4);
  EXPECT_EQ(flow::bonusCandidate(1, 0), 2);
  EXPECT_EQ(flow::bonusCandidate(4, 2147483647), 3);  // rounds to index 3 of 3: clamped
  EXPECT_EQ(flow::bonusCandidate(2, 1073741824), 3);  // half way: index 1 of {1, 3, 4}
}

TEST(LevelRules, LabelAndMusic) {
  EXPECT_EQ(flow::levelLabelText(0, 0, 0), "Level 1-1-1");
  EXPECT_EQ(flow::levelLabelText(11, 6, 3), "Level 12-7-4");
  // Winning outranks nightmare when both flags are set, and either one overrides the number.
  // Otherwise the tracks fit the number modulo 5, plus 1: 6 gives music2.
  EXPECT_STREQ(flow::levelMusic(true, true, 3), "sound.ogg/musicwin.ogg");
  EXPECT_STREQ(flow::levelMusic(false, true, 3), "sound.ogg/musicnm.ogg");
  EXPECT_STREQ(flow::levelMusic(false, false, 0), "sound.ogg/music1.ogg");
  EXPECT_STREQ(flow::levelMusic(false, false, 6), "sound.ogg/music2.ogg");
  EXPECT_STREQ(flow::levelMusic(false, false, 4), "sound.ogg/music5.ogg");
}

}  // namespace
