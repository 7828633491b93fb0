// The boiler game's tick rules: heat, the tank, the warnings, the valves and the end.
#include <gtest/gtest.h>

#include "bonus/boiler/boiler_rules.h"

using boiler::BoilerState;
using boiler::WaterChange;

namespace {

// Runs the boiler's rule functions on plain BoilerState values and checks both what they return
// and what they leave in the state. Each test starts from a default state, in which all four
// burners are open and the tank stands at 80, then sets fields directly or calls the rules one
// tick at a time. Water, temperature, burners and the failed flag share that one state, so an
// earlier call shapes the next. The helper here closes burners from the highest index down to
// `open`, so the lowest-numbered ones stay open.
BoilerState withOpenBurners(int open) {
  BoilerState s;
  for (int i = open; i < boiler::kBurners; ++i) boiler::toggleBurner(s, i);
  return s;
}

}  // namespace

TEST(BoilerRules, HeatPerTickByOpenBurners) {
  struct Case {
    int open;
    float delta;
  };
  // Two open burners are about break-even: with two or more the boiler gains heat, with one or
  // none it loses heat, and each closed burner costs more than the one before.
  for (const Case c : {Case{4, 0.87f}, Case{3, 0.4949f}, Case{2, 0.0499f}, Case{1, -0.53f}, Case{0, -1.93f}}) {
    const BoilerState s = withOpenBurners(c.open);
    EXPECT_EQ(s.openBurners, c.open);
    EXPECT_NEAR(boiler::heatDelta(s), c.delta, 5e-4) << c.open << " open";
  }
  BoilerState full;
  // A fuller tank heats more slowly: raising the level from 80 to 100 takes the four-burner gain
  // from 0.87 to 0.85.
  full.waterLevel = 100;
  EXPECT_NEAR(boiler::heatDelta(full), 0.85f, 1e-6);
}

TEST(BoilerRules, LeakingTankBurstsAfterEightyTicksAndGoesCold) {
  BoilerState s;
  int ticks = 0;
  WaterChange last = WaterChange::Changed;
  // The limit of 1000 makes a tank that never ends fail the checks below instead of hanging the
  // run. The inflow is zero here, so the leak of 1 per tick empties 80 in exactly 80 ticks.
  while (last == WaterChange::Changed && ticks < 1000) {
    last = boiler::changeWater(s, s.waterLeak + s.waterInflow);
    ++ticks;
  }
  EXPECT_EQ(last, WaterChange::Burst);
  EXPECT_EQ(ticks, 80);
  EXPECT_EQ(s.waterLevel, 0);
  EXPECT_EQ(s.temperature, 0);
  EXPECT_TRUE(s.failed);
  // A burst tank stays burst, and a failed game no longer heats.
  EXPECT_EQ(boiler::changeWater(s, 50), WaterChange::Unchanged);
  EXPECT_EQ(s.waterLevel, 0);
  EXPECT_FALSE(boiler::changeTemp(s, 10, false, false).applied);
  EXPECT_EQ(s.temperature, 0);
}

TEST(BoilerRules, OpenWaterValveOverflowsAtOneAndAHalfPerTick) {
  BoilerState s;
  EXPECT_TRUE(boiler::toggleWaterValve(s));
  EXPECT_EQ(s.waterInflow, 2.5f);
  int ticks = 0;
  WaterChange last = WaterChange::Changed;
  while (last == WaterChange::Changed && ticks < 1000) {
    last = boiler::changeWater(s, s.waterLeak + s.waterInflow);
    ++ticks;
  }
  EXPECT_EQ(last, WaterChange::Overflow);
  EXPECT_EQ(ticks, 14);  // 80 + 13 x 1.5 = 99.5, the next tick passes 100
  EXPECT_EQ(s.waterLevel, 100);
  EXPECT_TRUE(s.failed);
  // Unlike a burst, an overflow ends the game without cooling the boiler to zero.
  EXPECT_GT(s.temperature, 0);
  // The return value is the valve's new position, and it can still be closed after the game has
  // failed.
  EXPECT_FALSE(boiler::toggleWaterValve(s));
  EXPECT_EQ(s.waterInflow, 0);
}

TEST(BoilerRules, TemperatureStaysWithinTheGauge) {
  BoilerState s;
  boiler::changeTemp(s, 30, false, false);
  EXPECT_EQ(s.temperature, 100);
  boiler::changeTemp(s, -250, false, false);
  EXPECT_EQ(s.temperature, 0);
  EXPECT_FLOAT_EQ(boiler::arrowAngle(0), -89);
  EXPECT_FLOAT_EQ(boiler::arrowAngle(50), 0);
  EXPECT_FLOAT_EQ(boiler::arrowAngle(100), 89);
}

TEST(BoilerRules, SnowflakeAfterElevenColdTicksWithABurnerClosed) {
  BoilerState s = withOpenBurners(3);
  s.temperature = 80;  // 80 itself is cold
  // A delta of 0 holds the temperature at 80, so only the count of cold ticks moves. Ten calls
  // stay silent; the eleventh flashes and resets the count.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(boiler::changeTemp(s, 0, false, false).snowFlash) << i;
  EXPECT_TRUE(boiler::changeTemp(s, 0, false, false).snowFlash);
  EXPECT_EQ(s.coldTicks, 0);
  EXPECT_EQ(s.snowFlashes, 1);

  // While the snowflake still plays, the cold ticks go on counting and the flash waits.
  for (int i = 0; i < 15; ++i) EXPECT_FALSE(boiler::changeTemp(s, 0, true, false).snowFlash);
  EXPECT_TRUE(boiler::changeTemp(s, 0, false, false).snowFlash);

  // With every burner open the count starts again; above the limit it is left alone.
  s.coldTicks = 7;
  boiler::toggleBurner(s, 3);
  boiler::changeTemp(s, 0, false, false);
  EXPECT_EQ(s.coldTicks, 0);
  boiler::toggleBurner(s, 3);
  s.coldTicks = 7;
  // The delta is applied before the cold check: 80 + 5 = 85 is above the limit, so the count stays
  // at 7 rather than growing or resetting.
  boiler::changeTemp(s, 5, false, false);
  EXPECT_EQ(s.coldTicks, 7);
}

TEST(BoilerRules, TapHintAfterThreeFlashesAtTheFirstClosedBurner) {
  BoilerState s;
  s.temperature = 20;
  boiler::toggleBurner(s, 3);
  boiler::toggleBurner(s, 1);
  // The flash count is set by hand. The few cold calls in this test never reach eleven in a row,
  // so no real flash changes it.
  s.snowFlashes = 2;
  EXPECT_EQ(boiler::changeTemp(s, 0, false, false).hintBurner, -1);
  s.snowFlashes = 3;
  EXPECT_EQ(boiler::changeTemp(s, 0, false, false).hintBurner, 1);
  EXPECT_EQ(boiler::changeTemp(s, 0, false, true).hintBurner, -1);  // the hint still plays
  boiler::toggleBurner(s, 1);
  EXPECT_EQ(boiler::changeTemp(s, 0, false, false).hintBurner, 3);
  boiler::toggleBurner(s, 3);
  EXPECT_EQ(boiler::changeTemp(s, 0, false, false).hintBurner, -1);  // all open: no hint, even cold
  s.temperature = 90;
  // A burner has to be closed again here, otherwise the missing hint could be put down to all
  // burners being open.
  boiler::toggleBurner(s, 0);
  EXPECT_EQ(boiler::changeTemp(s, 0, false, false).hintBurner, -1);  // warm enough
}

TEST(BoilerRules, BurnerTroubleClosesOnlyAnOpenBurner) {
  BoilerState s;
  EXPECT_TRUE(boiler::burnerTrouble(s, 6));  // 6 % 4: burner 2
  EXPECT_FALSE(s.burnerOpen[2]);
  EXPECT_EQ(s.openBurners, 3);
  // Trouble that lands on a closed burner changes nothing and returns false, so openBurners is not
  // lowered twice for the same burner.
  EXPECT_FALSE(boiler::burnerTrouble(s, 2));
  EXPECT_EQ(s.openBurners, 3);
  EXPECT_EQ(boiler::firstClosedBurner(s), 2);
  EXPECT_FALSE(boiler::setBurner(s, 0, true));
  EXPECT_TRUE(boiler::setBurner(s, 2, true));
  EXPECT_EQ(s.openBurners, 4);
  EXPECT_EQ(boiler::firstClosedBurner(s), -1);
}

TEST(BoilerRules, CountdownEndsAtZeroOrWithAnEmptyOrFullTank) {
  struct Case {
    int countdown;
    float level;
    bool ends;
    int after;
  };
  // The countdown drops first and is tested afterwards: 2 becomes 1 and goes on, 1 becomes 0 and
  // ends. It stops at 0 instead of going negative. An empty or full tank ends the game at once,
  // yet that tick is still taken off, 20 to 19.
  for (const Case c : {Case{30, 80, false, 29}, Case{2, 0.5f, false, 1}, Case{1, 80, true, 0}, Case{0, 80, true, 0},
                       Case{20, 0, true, 19}, Case{20, 100, true, 19}}) {
    BoilerState s;
    s.waterLevel = c.level;
    int countdown = c.countdown;
    EXPECT_EQ(boiler::countdownEnds(countdown, s), c.ends) << c.countdown << " " << c.level;
    EXPECT_EQ(countdown, c.after);
  }
}

TEST(BoilerRules, OnlyAboveEightyWithAnIntactTankWins) {
  struct Case {
    float temperature, level;
    bool hot, intact, failed;
    float levelAfter;
  };
  // Exactly 80 is not hot enough, so that game becomes failed although its tank is intact. Ending
  // with an intact tank takes 10 from the level, 60 to 50, won or lost; a tank at 0 or 100 keeps
  // its level.
  for (const Case c : {Case{80.01f, 60, true, true, false, 50}, Case{80, 60, false, true, true, 50},
                       Case{95, 100, true, false, true, 100}, Case{0, 0, false, false, true, 0}}) {
    BoilerState s;
    s.temperature = c.temperature;
    s.waterLevel = c.level;
    // Water changes would already have marked an empty or full tank as failed, so the state is set
    // up to match.
    s.failed = c.level == 0 || c.level == 100;
    const boiler::Ending e = boiler::endGame(s);
    EXPECT_EQ(e.hot, c.hot) << c.temperature;
    EXPECT_EQ(e.tankIntact, c.intact) << c.level;
    EXPECT_EQ(e.won(), c.hot && c.intact);
    EXPECT_EQ(s.failed, c.failed);
    EXPECT_EQ(s.waterLevel, c.levelAfter);
  }
}
