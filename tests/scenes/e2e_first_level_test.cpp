// The game from a fresh installation, as a player would go: the menu, Play, the house map, a tap
// into the first level, the level solved by turning its pieces, the next tap back onto the map
// with one floor more. Runs the built game headless with a script and reads the progress file
// with flumo-tool.
#include "tests/scenes/e2e_support.h"

namespace {

using namespace e2e;

TEST(EndToEnd, FirstLevelFromAFreshInstallation) {
  ASSERT_TRUE(fs::exists(kFlumo));
  ASSERT_TRUE(fs::exists(kTool));
  const std::string script =
      solveFirstLevelScript() + "shot solved\ntap 180 320\nwait 5\nshot map-after\nwait 0.1\nquit\n";

  TempDir fresh;
  runGame(fresh, script);
  keepForReview(fresh, "first_level", {"solved", "map-after"});
  const std::string json = prefsJson(fresh);
  EXPECT_EQ(jsonField(json, "valid"), "true") << json;
  EXPECT_EQ(jsonField(json, "coins"), "5") << json;
  EXPECT_EQ(jsonField(json, "score"), "12") << json;
  EXPECT_EQ(jsonField(json, "currentLevel"), "1") << json;
  EXPECT_TRUE(fs::exists(fresh.file("map-after.png")));
}

}  // namespace
