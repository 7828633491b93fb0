// The platform bonus game in the built game, headless: with the game pending in the progress file,
// finishing the first level opens it; a script holds Right and Space for a while, the countdown
// runs out, the finish tap reaches the house map and the progress file no longer has it pending.
#include "tests/scenes/e2e_support.h"

namespace {

using namespace e2e;

TEST(EndToEnd, PlatformGameAfterAFinishedLevel) {
  ASSERT_TRUE(fs::exists(kFlumo));
  ASSERT_TRUE(fs::exists(kTool));
  TempDir dir;
  ASSERT_EQ(jsonField(writeProgress(dir, "pendingBonus=4"), "pendingBonus"), "4");

  // Next after the results opens the game.
  const std::string script = solveFirstLevelScript() + "tap 180 320\n" +
                             "wait 2.5\nshot platform-start\n"
                             "keydown right\nkeydown space\nwait 6\nshot platform-running\nkeyup right\nkeyup space\n"
                             "wait 44\nshot platform-over\ntap 180 200\nwait 3\nshot platform-map\nwait 0.1\nquit\n";
  runGame(dir, script);
  keepForReview(dir, "platform", {"platform-start", "platform-running", "platform-over", "platform-map"});
  for (const char* shot : {"platform-start.png", "platform-running.png", "platform-over.png", "platform-map.png"})
    EXPECT_TRUE(fs::exists(dir.file(shot))) << shot;

  expectLostAfterFirstLevel(dir);  // the level's coins and nothing for a lost climb
  // The platform game reports its screen (code 7, "unknown") after the level's.
  ASSERT_TRUE(fs::exists(dir.file("analytics.jsonl")));
  const std::string text = readText(dir.file("analytics.jsonl"));
  const auto level = text.rfind("\"Level\"");
  ASSERT_NE(level, std::string::npos);
  EXPECT_NE(text.find("\"unknown\"", level), std::string::npos) << "the platform game did not open";
  EXPECT_NE(text.find("\"Pack\"", text.find("\"unknown\"", level)), std::string::npos) << "no house map after it";
}

}  // namespace
