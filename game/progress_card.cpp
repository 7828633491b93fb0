#include "game/progress_card.h"

#include <algorithm>

#include "core/level_number.h"
#include "core/texts.h"
#include "model/level_rules.h"
#include "model/unlock_rules.h"

namespace {
constexpr int kLastPack = 511;
// Grows by one per pack and stops at seven: pack 0 gives 1, pack 6 and later give 7.
int systemsOf(int pack) { return std::min(pack, 6) + 1; }
}  // namespace

ProgressSummary summarizeProgress(const prefsCryptedType& record, const UnpaidWin* win) {
  ProgressSummary s;
  const int pack = checkedPack(record);
  const int system = checkedSystem(record);
  // Level 7 stands for "past the last level": the system is done.
  const int level = checkedLevel(record);
  s.housesDone = pack;
  s.levelsDone = getLevelNumByPackSystemLevel(pack, system, level);
  s.score = record.score;
  s.nightmareDone = record.nightmareDone;
  s.coins = record.coins;
  if (win && level < 7) {
    // What paying the level adds: the position one level on, its score, its stars as coins.
    ++s.levelsDone;
    s.score += static_cast<std::uint32_t>(flow::scoreGain(win->nightmare, win->stars));
    s.coins += static_cast<std::uint32_t>(win->stars);
    s.nightmareDone += win->nightmare ? 1 : 0;
  }
  if (pack < kLastPack) {
    const int next = pack + 1;
    s.nextHouse = next + 1;
    s.nextHouseOpen = record.packOpen[next] != 0;
    s.nextHousePrice = s.nextHouseOpen ? 0 : unlockPriceFor(systemsOf(next));
  } else {
    s.nextHouse = 0;
  }
  return s;
}

void progressRows(const ProgressSummary& s, ProgressRow (&rows)[kProgressRows]) {
  rows[0] = {std::string(tr("Houses restored")), std::to_string(s.housesDone)};
  rows[1] = {std::string(tr("Levels solved")), std::to_string(s.levelsDone)};
  rows[2] = {std::string(tr("Score")), std::to_string(s.score)};
  rows[3] = {std::string(tr("Nightmare levels")), std::to_string(s.nightmareDone)};
  rows[4] = {std::string(tr("Coins")), std::to_string(s.coins)};
  if (s.nextHouse == 0) {
    rows[5] = {std::string(tr("Next house")), std::string(tr("none left"))};
  } else if (s.nextHouseOpen) {
    rows[5] = {fillText(tr("House {0}"), s.nextHouse), std::string(tr("open##house"))};
  } else {
    rows[5] = {fillText(tr("House {0}"), s.nextHouse), fillText(tr("{0} coins"), s.nextHousePrice)};
  }
}
