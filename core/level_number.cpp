// Overall level number and level name.
#include "core/level_number.h"

#include "core/prefs.h"

// Flattens zero-based pack, system and level into one running number and formats them as a
// one-based name; the overloads without arguments pass on the live record's fields unclamped.
int getLevelNumByPackSystemLevel(int pack, int system, int level) {
  // Pack p has min(p + 1, 7) systems of 7 levels.
  static constexpr int kBase[6] = {0, 7, 21, 42, 70, 105};
  // The formula joins the table without a gap: pack 6 gives 49 * 6 - 147 = 147, which is 105 plus
  // pack 5's 42 levels.
  int base = pack < 6 ? kBase[pack < 0 ? 0 : pack] : 49 * pack - 147;
  return base + 7 * system + level;
}

int getLevelNumByPackSystemLevel() {
  if (!prefsCrypted) return 0;
  return getLevelNumByPackSystemLevel(prefsCrypted->currentPack, prefsCrypted->currentSystem,
                                      prefsCrypted->currentLevel);
}

std::string levelName(int pack, int system, int level) {
  return std::to_string(pack + 1) + "-" + std::to_string(system + 1) + "-" + std::to_string(level + 1);
}

std::string levelName() {
  if (!prefsCrypted) return "?-?-?";
  return levelName(prefsCrypted->currentPack, prefsCrypted->currentSystem, prefsCrypted->currentLevel);
}
