// The daily board's saved settings: "settings.kv" of any content, read as the menu and the
// puzzle scene read it (the streak, the board kept for its day), then solved once and saved.
#include <sys/stat.h>

#include <algorithm>

#include "engine/io/kv_store.h"
#include "fuzz_support.h"
#include "model/board.h"
#include "model/daily_board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two folders in turn: the settings load again whenever the writable folder changes.
  static const std::string folders[2] = {fuzz::dataDir() + "a/", fuzz::dataDir() + "b/"};
  static int turn = 0;
  const std::string& dir = folders[turn ^= 1];
  ::mkdir(dir.c_str(), 0755);
  fuzz::putFile(dir + engine::KeyValueStore::kFileName, data, size);
  engine::setWritablePath(dir);

  const DailyStreak s = loadDailyStreak();
  if (s.streak == 0) {
    FUZZ_CHECK(s.lastSolvedDay == -1);
  } else {
    FUZZ_CHECK(s.streak > 0 && s.lastSolvedDay >= 0 && s.streak <= std::int64_t{s.lastSolvedDay} + 1);
  }
  // Today from the game's clock: a day of this century, the board's own day when it is one.
  auto& store = engine::KeyValueStore::instance();
  const int boardDay = store.getInteger(kDailyBoardDayKey, -1);
  const int today = boardDay >= 0 && boardDay < 60000 ? boardDay : 20000 + static_cast<int>(size % 3000);
  const int shown = shownStreak(s, today);
  FUZZ_CHECK(shown == 0 || shown == s.streak);
  (void)dailyLabel(today);
  const DailyLevel level = dailyLevelFor(today);
  FUZZ_CHECK(level.system >= 0 && level.system < 7);
  if (boardDay == today) {
    if (const auto saved = store.getData(kDailyBoardKey)) {
      Board board;
      board.loadSaved(saved->data(), std::min(saved->size(), sizeof(SavedBoard)));
      board.TraceOn();
      (void)board.testCompletion();
    }
  }
  // Solved today: the streak grows or starts, never goes back, and reads back as saved.
  DailyStreak solved = s;
  recordDailySolved(solved, today);
  FUZZ_CHECK(solved.streak >= 1 && solved.streak >= (today > std::int64_t{s.lastSolvedDay} + 1 ? 1 : s.streak));
  FUZZ_CHECK(solved.lastSolvedDay == std::max(today, s.lastSolvedDay));
  saveDailyStreak(solved);
  const DailyStreak again = loadDailyStreak();
  FUZZ_CHECK(again.streak == solved.streak && again.lastSolvedDay == solved.lastSolvedDay);
  return 0;
}
