// Overall level number and level name.
#include <gtest/gtest.h>

#include "core/level_number.h"
#include "core/prefs.h"

namespace {

// Checks that pack, system and level convert to one running number and a one-based name, whether
// passed as arguments or read from the shared prefsCrypted record.
TEST(LevelNumber, CountsTheLevelsOfEarlierPacks) {
  struct Case {
    int pack, system, level, number;
    const char* name;
  };
  // Pack p counts p + 1 systems, at most seven, of seven levels each. For 7-3-4, packs 0 to 5 hold
  // 21 systems or 147 levels, and 2 * 7 + 3 more makes 164.
  const Case cases[] = {
      {0, 0, 0, 0, "1-1-1"},   {1, 1, 6, 20, "2-2-7"},    {6, 2, 3, 164, "7-3-4"},
      {5, 5, 6, 146, "6-6-7"}, {6, 0, 0, 147, "7-1-1"},   {511, 6, 6, 49 * 511 - 147 + 48, "512-7-7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getLevelNumByPackSystemLevel(c.pack, c.system, c.level), c.number) << c.name;
    EXPECT_EQ(levelName(c.pack, c.system, c.level), c.name);
  }
}

TEST(LevelNumber, UsesTheLiveRecordOrReportsNone) {
  prefsCrypted.reset();
  EXPECT_EQ(getLevelNumByPackSystemLevel(), 0);
  EXPECT_EQ(levelName(), "?-?-?");
  prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
  prefsCrypted->currentPack = 6;
  prefsCrypted->currentSystem = 2;
  prefsCrypted->currentLevel = 3;
  EXPECT_EQ(getLevelNumByPackSystemLevel(), 164);
  EXPECT_EQ(levelName(), "7-3-4");
  prefsCrypted.reset();
}

}  // namespace
