// The Christmas-tree game met the way a player meets it: a progress file with the tree pending,
// the first level solved, the next tap slides the tree in from the top; a finger keeps the paddle
// under the falling ball for a while, then pulls it aside and lets the ball fall past; the game
// ends lost and the finish tap opens the house map. The progress file then has the level's coins
// and nothing for the tree, and no game pending.
#include "tests/scenes/e2e_support.h"

namespace {

using namespace e2e;

TEST(EndToEnd, TreeAfterAFinishedLevelLostWhenThePaddleStepsAside) {
  ASSERT_TRUE(fs::exists(kFlumo));
  ASSERT_TRUE(fs::exists(kTool));
  TempDir dir;
  ASSERT_EQ(jsonField(writeProgress(dir, "pendingBonus=3"), "pendingBonus"), "3");

  // The ball drops from the middle of the screen straight onto the paddle below it (x 180, y 80);
  // the finger holds the paddle there, nudging it, for six seconds of bounces, then drags it to
  // the right edge and lets go while the ball is up, so that it falls past on the left.
  std::string script = solveFirstLevelScript() + "tap 180 320\nwait 2.5\nshot tree-intro\ndown 180 80\n";
  for (int i = 0; i < 12; ++i) script += "wait 0.5\nmove " + std::to_string(i % 2 ? 178 : 182) + " 80\n";
  // The run is the same every time (fixed clock, fixed steps): the ball, lively from the paddle's
  // bounces, plays among the lamps for a while and falls past about 17.5 s later.
  script += "shot tree-play\nmove 300 80\nmove 330 80\nup 330 80\nwait 22\nshot tree-lost\ntap 180 300\nwait 3\n"
            "shot map-after\nquit\n";
  runGame(dir, script);
  keepForReview(dir, "tree", {"tree-intro", "tree-play", "tree-lost", "map-after"});
  expectLostAfterFirstLevel(dir);

  // The screens in the order they were shown: the puzzle, the tree, then the house map again.
  expectMapAfterUnpaid(dir, "DisasterTree");
}

}  // namespace
