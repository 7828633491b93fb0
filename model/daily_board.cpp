#include "model/daily_board.h"

#include <algorithm>

#include "core/texts.h"
#include "engine/io/kv_store.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// A 32-bit avalanche mix: neighbouring days give unrelated values.
std::uint32_t mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Civil date of a day number (proleptic Gregorian calendar).
void civilFromDays(int z, int& year, int& month, int& dayOfMonth) {
  z += 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  dayOfMonth = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = yoe + era * 400 + (month <= 2);
}

}  // namespace

int dailyDayNumber(std::int64_t epochSeconds) {
  std::int64_t day = epochSeconds / kSecondsPerDay;
  if (epochSeconds < 0 && epochSeconds % kSecondsPerDay != 0) --day;
  return static_cast<int>(day);
}

DailyLevel dailyLevelFor(int day) {
  DailyLevel d;
  d.day = day;
  const std::uint32_t h = mix(static_cast<std::uint32_t>(day) * 0x9e3779b9U + 0x1234567U);
  d.system = static_cast<int>(h % 7);
  d.entry.seed = mix(h ^ 0xa5a5a5a5U) & 0x7fffffffU;
  // A full-width board of medium density; one day in seven wraps around its edges.
  d.entry.columns = static_cast<std::uint8_t>(8 + (h >> 8) % 3);
  d.entry.rows = static_cast<std::uint8_t>(10 + (h >> 12) % 3);
  d.entry.ends = static_cast<std::uint8_t>(14 + (h >> 16) % 12);
  d.entry.nightmare = (h >> 24) % 7 == 0 ? 1 : 0;
  return d;
}

std::string dailyLabel(int day) {
  static const char* const kMonths[12] = {textKey("Jan"), textKey("Feb"), textKey("Mar"), textKey("Apr"),
                                          textKey("May"), textKey("Jun"), textKey("Jul"), textKey("Aug"),
                                          textKey("Sep"), textKey("Oct"), textKey("Nov"), textKey("Dec")};
  int year = 0, month = 1, dayOfMonth = 1;
  civilFromDays(day, year, month, dayOfMonth);
  return fillText(tr("Daily {0} {1}"), tr(kMonths[month - 1]), dayOfMonth);
}

void recordDailySolved(DailyStreak& s, int day) {
  // A board of a day before the last solved one (the clock went back) is a replay: the streak
  // that was earned stays, and "last solved" never moves backwards.
  if (s.streak > 0 && day <= s.lastSolvedDay) return;
  s.streak = s.lastSolvedDay == day - 1 && s.streak > 0 ? s.streak + 1 : 1;
  s.lastSolvedDay = day;
}

int shownStreak(const DailyStreak& s, int today) {
  if (s.streak <= 0 || s.lastSolvedDay < today - 1 || s.lastSolvedDay > today) return 0;
  return s.streak;
}

DailyStreak loadDailyStreak() {
  auto& store = engine::KeyValueStore::instance();
  DailyStreak s;
  s.lastSolvedDay = store.getInteger(kDailyLastSolvedKey, -1);
  s.streak = store.getInteger(kDailyStreakKey, 0);
  // Values no run of the game writes: before 1970 or no streak is never solved, and a streak
  // is never longer than the days up to its last one.
  if (s.lastSolvedDay < 0 || s.streak <= 0) return DailyStreak{};
  s.streak = static_cast<int>(std::min<std::int64_t>(s.streak, std::int64_t{s.lastSolvedDay} + 1));
  return s;
}

void saveDailyStreak(const DailyStreak& s) {
  auto& store = engine::KeyValueStore::instance();
  store.setInteger(kDailyLastSolvedKey, s.lastSolvedDay);
  store.setInteger(kDailyStreakKey, s.streak);
  store.flush();
}
