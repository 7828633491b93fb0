// The boiler game met the way a player meets it: a progress file with the boiler pending, the
// first level solved, the next tap slides the boiler in; nobody touches a valve, so the tank runs
// dry and bursts, the game ends lost, and the finish tap opens the house map. The progress file
// then has the level's coins and nothing for the boiler, and no game pending.
#include "tests/scenes/e2e_support.h"

namespace {

using namespace e2e;

TEST(EndToEnd, BoilerAfterAFinishedLevelLostByTouchingNothing) {
  ASSERT_TRUE(fs::exists(kFlumo));
  ASSERT_TRUE(fs::exists(kTool));
  TempDir dir;
  run(kTool + " prefs new --out " + dir.file("prefs.ext"));
  run(kTool + " prefs set " + dir.file("prefs.ext") + " pendingBonus=2");
  ASSERT_EQ(jsonField(prefsJson(dir), "pendingBonus"), "2");

  // The tank bursts 16 s after play starts (7.5 s after the boiler opens) and the next countdown
  // tick ends the game; the finish tap is armed a second later and its label shows 5 s after the end.
  const std::string script = solveFirstLevelScript() + "tap 180 320\nwait 4\nshot boiler-intro\nwait 27.5\n" +
                             "shot boiler-lost\ntap 180 100\nwait 3\nshot map-after\nquit\n";
  runGame(dir, script);
  keepForReview(dir, "boiler", {"boiler-intro", "boiler-lost", "map-after"});

  const std::string json = prefsJson(dir);
  EXPECT_EQ(jsonField(json, "valid"), "true") << json;
  EXPECT_EQ(jsonField(json, "pendingBonus"), "0") << json;
  EXPECT_EQ(jsonField(json, "coins"), "5") << json;  // the level's five stars, no boiler coin
  EXPECT_EQ(jsonField(json, "currentLevel"), "1") << json;

  // The screens in the order they were shown: the puzzle, the boiler, then the house map again.
  std::ifstream events(dir.file("analytics.jsonl"));
  const std::string log((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
  const std::size_t boiler = log.find("DisasterBoiler");
  ASSERT_NE(boiler, std::string::npos);
  EXPECT_NE(log.find("\"MainPack\"", boiler), std::string::npos) << log.substr(boiler);
  EXPECT_EQ(log.find("earn_virtual_currency", boiler), std::string::npos);
}

}  // namespace
