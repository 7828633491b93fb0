// The daily board: one level a day for everybody, chosen by the date on the game's clock, and the
// streak of days solved in a row. It lives beside the player's progress and never touches it: its
// board and streak have settings keys of their own, and the progress record is not read or written.
#pragma once
#include <cstdint>
#include <string>

#include "packs/pack_record.h"

// Days since 1970-01-01 (UTC) of a wall-clock time in seconds.
int dailyDayNumber(std::int64_t epochSeconds);

struct DailyLevel {
  int day = 0;
  int system = 0;    // whose pieces and colours the board is drawn with, 0..6
  LevelEntry entry{};
};

// The same day gives the same level on every machine: a fixed mix of the day number, no rand().
DailyLevel dailyLevelFor(int day);

// "Daily Dec 24" for the level button.
std::string dailyLabel(int day);

struct DailyStreak {
  int lastSolvedDay = -1;  // -1: never solved
  int streak = 0;          // days solved in a row, ending on lastSolvedDay
};

// Solving the board of `day`: the day after the last solved one adds one, the same day or an
// earlier one (a clock set back) changes nothing, a later day after a gap starts again at 1.
void recordDailySolved(DailyStreak& streak, int day);
// What the menu shows today: the streak while it can still go on (last solved today or
// yesterday), else 0.
int shownStreak(const DailyStreak& streak, int today);

// Settings keys; the board is kept with the day it belongs to.
constexpr const char* kDailyBoardKey = "dailyBoard";
constexpr const char* kDailyBoardDayKey = "dailyBoardDay";
constexpr const char* kDailyLastSolvedKey = "dailyLastSolved";
constexpr const char* kDailyStreakKey = "dailyStreak";

DailyStreak loadDailyStreak();
// Stores the streak and flushes the settings file.
void saveDailyStreak(const DailyStreak& streak);
