// The daily board's calendar, its level and its streak, from plain values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/board.h"
#include "model/daily_board.h"

namespace {

// Checks the daily board from the clock to the menu: seconds become a day number, the day number
// gives a label and a level entry, and the entry generates the board. The streak is kept apart
// from that chain and works on day numbers alone. No test reads the real clock, so results do not
// depend on when they run.
TEST(DailyBoard, DaysAndLabelsFollowTheCalendar) {
  // Days are counted from 1970-01-01 UTC and round down, not toward zero: -1 second is day -1,
  // December 31, while 86399 is still day 0.
  struct Case {
    std::int64_t seconds;
    int day;
    const char* label;
  };
  const Case cases[] = {
      {0, 0, "Daily Jan 1"},
      {86399, 0, "Daily Jan 1"},
      {86400, 1, "Daily Jan 2"},
      {-1, -1, "Daily Dec 31"},
      {1709164800, 19782, "Daily Feb 29"},  // 2024-02-29 00:00 UTC
      {1798156799, 20811, "Daily Dec 24"},  // 2026-12-24 23:59:59 UTC
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dailyDayNumber(c.seconds), c.day) << c.seconds;
    EXPECT_EQ(dailyLabel(c.day), c.label) << c.day;
  }
}

TEST(DailyBoard, ADayGivesTheSameBoardEverywhereAndTheNextDayAnother) {
  const int day = 20811;
  const DailyLevel a = dailyLevelFor(day);
  // Whatever the random generator did before, the board of a day is the same.
  std::srand(12345);
  for (int i = 0; i < 17; ++i) std::rand();
  Board first;
  first.Generate(a.entry);
  std::srand(999);
  Board second;
  second.Generate(dailyLevelFor(day).entry);
  // The whole saved record is compared byte for byte, so its other fields must match as well as
  // the cells.
  EXPECT_EQ(std::memcmp(&first.data, &second.data, sizeof(SavedBoard)), 0);

  const DailyLevel b = dailyLevelFor(day + 1);
  Board next;
  next.Generate(b.entry);
  // Only the cells are compared, so a difference in another field cannot satisfy this check.
  EXPECT_NE(std::memcmp(&first.data.cells, &next.data.cells, sizeof first.data.cells), 0);
  EXPECT_NE(a.entry.seed, b.entry.seed);
}

TEST(DailyBoard, EveryDayIsAPlayableLevel) {
  int systems[7] = {};
  int nightmares = 0;
  for (int day = 20000; day < 21000; ++day) {
    const DailyLevel d = dailyLevelFor(day);
    // The range is asserted before d.system is used as an index into `systems`, which has seven
    // slots.
    ASSERT_GE(d.system, 0);
    ASSERT_LE(d.system, 6);
    ASSERT_GE(d.entry.columns, 3);
    ASSERT_LE(d.entry.columns, 10);
    ASSERT_GE(d.entry.rows, 3);
    ASSERT_LE(d.entry.rows, 12);
    ASSERT_GE(d.entry.ends, 1);
    ASSERT_LE(d.entry.ends, 60);
    ++systems[d.system];
    nightmares += d.entry.nightmare;
  }
  // An even spread would give each system about 143 of the 1000 days.
  for (int s : systems) EXPECT_GT(s, 80);  // every system comes round
  EXPECT_GT(nightmares, 80);
  EXPECT_LT(nightmares, 250);
}

TEST(DailyBoard, TheStreakCountsDaysInARowAndSurvivesAClockSetBack) {
  struct Step {
    int solvedDay;
    int streak, lastSolved;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"days in a row, a repeat, a gap", {{100, 1, 100}, {101, 2, 101}, {101, 2, 101}, {102, 3, 102}, {104, 1, 104},
                                          {105, 2, 105}}},
      {"D, D+1, D-2, D+2", {{100, 1, 100}, {101, 2, 101}, {98, 2, 101}, {102, 3, 102}}},
      {"D, D-1, D+1", {{100, 1, 100}, {99, 1, 100}, {101, 2, 101}}},
      {"far back, then a gap", {{100, 1, 100}, {101, 2, 101}, {90, 2, 101}, {103, 1, 103}}},
  };
  for (const Case& c : cases) {
    DailyStreak s;
    for (const Step& step : c.steps) {
      recordDailySolved(s, step.solvedDay);
      EXPECT_EQ(s.streak, step.streak) << c.what << ", day " << step.solvedDay;
      EXPECT_EQ(s.lastSolvedDay, step.lastSolved) << c.what << ", day " << step.solvedDay;
    }
  }
  // The menu shows it while it can still go on.
  DailyStreak three{102, 3};
  EXPECT_EQ(shownStreak(three, 102), 3);
  EXPECT_EQ(shownStreak(three, 103), 3);
  EXPECT_EQ(shownStreak(three, 104), 0);
  EXPECT_EQ(shownStreak(three, 101), 0);  // a clock set back
  EXPECT_EQ(shownStreak(DailyStreak{}, 5), 0);
}

}  // namespace
