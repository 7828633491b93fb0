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
  ASSERT_EQ(jsonField(writeProgress(dir, "pendingBonus=2"), "pendingBonus"), "2");

  // The tank bursts 16 s after play starts (7.5 s after the boiler opens) and the next countdown
  // tick ends the game; the finish tap is armed a second later and its label shows 5 s after the end.
  const std::string script = solveFirstLevelScript() + "tap 180 320\nwait 4\nshot boiler-intro\nwait 27.5\n" +
                             "shot boiler-lost\ntap 180 100\nwait 3\nshot map-after\nquit\n";
  runGame(dir, script);
  keepForReview(dir, "boiler", {"boiler-intro", "boiler-lost", "map-after"});
  expectLostAfterFirstLevel(dir);

  // The screens in the order they were shown: the puzzle, the boiler, then the house map again.
  expectMapAfterUnpaid(dir, "DisasterBoiler");
}

}  // namespace
