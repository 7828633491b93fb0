// The game's achievements: which are due for a progress record, and the record's bit for each.
#pragma once
#include <string>
#include <vector>

#include "core/prefs.h"

struct AchievementRow {
  const char* id;
  bool packRow;       // a pack milestone: p >= minPack, bit in achievedPacks; else a bit in achievedMain
  int minPack;        // pack rows only
  int bit;
};

// In the order the game checks them: the pack milestones, then the other three.
const std::vector<AchievementRow>& achievementTable();

// Achievements whose condition holds and whose bit is still clear, in table order. The pack
// milestones are tested only up to the first one not reached.
std::vector<const char*> dueAchievements(const prefsCryptedType& record);

// Sets the bit of the achievement with this id; false for an id the game does not know.
bool markAchievementUnlocked(prefsCryptedType& record, const std::string& id);
