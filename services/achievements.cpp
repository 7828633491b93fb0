// The achievement table and its conditions.
#include "services/achievements.h"

namespace {

// Each table row ties an achievement to one bit in one of the record's two masks. dueAchievements
// only reads the record, so an id keeps coming back until markAchievementUnlocked sets its bit.
enum MainBit { kFirstDiffBit = 0, kLazyWorkerBit = 2, kNoStepBackBit = 3 };

bool bitSet(std::uint16_t bits, int bit) { return (bits >> bit) & 1u; }

bool mainConditionHolds(const AchievementRow& row, const prefsCryptedType& r) {
  int p = r.currentPack;
  switch (row.bit) {
    // With lastUndoPack 5, pack 15 is not enough (a difference of 10) and pack 16 is (11).
    case kNoStepBackBit: return p > r.lastUndoPack && p - r.lastUndoPack > 10;
    case kFirstDiffBit: return r.nightmareDone != 0;
    case kLazyWorkerBit: return r.lazyWorker != 0;
  }
  return false;
}

}  // namespace

// Pack rows must stay sorted by minPack, because dueAchievements stops at the first one not
// reached. Bits must be unique within each mask and below 16.
const std::vector<AchievementRow>& achievementTable() {
  static const std::vector<AchievementRow> rows = {
      {"achLevelFullHouse", true, 6, 0},        {"achLevelSmallVillage", true, 15, 1},
      {"achLevelVillage", true, 30, 2},         {"achLevelSmallTown", true, 50, 3},
      {"achLevelTown", true, 75, 4},            {"achLevelSmallCity", true, 100, 5},
      {"achLevelCity", true, 125, 6},           {"achLevelCapital", true, 150, 7},
      {"achLevelArea", true, 200, 8},           {"achLevelCountry", true, 250, 9},
      {"achLevelContinent", true, 300, 10},     {"achLevelWorld", true, 500, 11},
      {"achMainNOSB", false, 0, kNoStepBackBit}, {"achMainFirstDiff", false, 0, kFirstDiffBit},
      {"achMainLazyWorker", false, 0, kLazyWorkerBit},
  };
  return rows;
}

std::vector<const char*> dueAchievements(const prefsCryptedType& r) {
  std::vector<const char*> due;
  bool packsStopped = false;
  for (const auto& row : achievementTable()) {
    if (row.packRow) {
      // Skips instead of breaking, so the rows after the pack milestones are still tested. At pack
      // 40 with bits 0 and 1 set, achLevelVillage (30) is due, the row for 50 stops the
      // milestones, and the last three rows follow.
      if (packsStopped) continue;
      if (r.currentPack < row.minPack) {
        packsStopped = true;
        continue;
      }
      if (!bitSet(r.achievedPacks, row.bit)) due.push_back(row.id);
    } else if (mainConditionHolds(row, r) && !bitSet(r.achievedMain, row.bit)) {
      due.push_back(row.id);
    }
  }
  return due;
}

bool markAchievementUnlocked(prefsCryptedType& r, const std::string& id) {
  for (const auto& row : achievementTable()) {
    if (id != row.id) continue;
    std::uint16_t& bits = row.packRow ? r.achievedPacks : r.achievedMain;
    // Marking twice changes nothing. The achievement's condition is not checked here.
    bits = static_cast<std::uint16_t>(bits | (1u << row.bit));
    return true;
  }
  return false;
}
