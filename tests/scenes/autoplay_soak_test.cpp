// The built game played by its bot, headless, across houses and the bonus games that come: it
// ends on its own, writes no error line, and its memory stays flat once every scene has been seen.
// The long soak is the same command with more levels (see the README).
#include <cstdio>
#include <regex>

#include "tests/scenes/e2e_support.h"

namespace {

using namespace e2e;

TEST(AutoplaySoak, FortyLevelsWithFlatMemoryAndNoErrorLine) {
  ASSERT_TRUE(fs::exists(kFlumo));
  TempDir data;
  std::string log;
  {
    const std::string command = "SDL_AUDIODRIVER=dummy " + kFlumo + " --headless --clock " + kClock +
                                " --data-dir " + data.path + " --autoplay 40 --frames 3000000 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe.get())) log.append(buf, n);
    EXPECT_EQ(pclose(pipe.release()), 0) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
  }
  EXPECT_EQ(log.find("[E]"), std::string::npos) << log;
  // "autoplay: solved; N levels, B bonus games, ... rss K kB" every ten levels, and "done" at the end.
  const std::regex line(R"(autoplay: (solved|done); (\d+) levels, (\d+) bonus games, .* rss (\d+) kB)");
  std::vector<long> rss;
  int levels = 0, bonus = 0;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
    levels = std::stoi((*it)[2]);
    bonus = std::stoi((*it)[3]);
    rss.push_back(std::stol((*it)[4]));
  }
  EXPECT_EQ(levels, 40);
  EXPECT_GE(bonus, 1);
  ASSERT_GE(rss.size(), 4u);
  // From the twentieth level on (the menu, the map, the puzzle and a bonus game have all been
  // built by then) the resident size stays within a few megabytes.
  EXPECT_LT(rss.back() - rss[1], 6 * 1024) << log;
  const std::string json = prefsJson(data);
  EXPECT_EQ(jsonField(json, "valid"), "true") << json;
  EXPECT_NE(jsonField(json, "currentPack"), "0") << json;
}

}  // namespace
