// The server's leaderboard page in headless Chromium: both players on both boards in rank
// order, a name that looks like markup shown as text, and a score sent after one load on the
// next one.
#include <cstdio>
#include <string>

#include "tests/e2e/services_e2e.h"
#include "tests/scenes/e2e_support.h"

namespace {

using namespace e2e_services;

// The page as Chromium has it once loaded (its DOM, scripts run).
std::string loadedPage(const std::string& url) {
  int status = -1;
  const std::string dom = e2e::run(chromium() +
                                       " --headless=new --no-sandbox --disable-gpu --no-first-run"
                                       " --virtual-time-budget=3000 --dump-dom " + url,
                                   &status);
  EXPECT_EQ(status, 0) << dom;
  return dom;
}

// The rows of the page's n-th board (levels first, then scores), as "rank|player|value" lines.
std::vector<std::string> rows(const std::string& dom, int n) {
  std::vector<std::string> out;
  std::size_t at = dom.find("<section");
  for (int i = 0; i < n && at != std::string::npos; ++i) at = dom.find("<section", at + 1);
  if (at == std::string::npos) return out;
  const std::size_t end = dom.find("</section>", at);
  const std::string section = dom.substr(at, end - at);
  for (std::size_t tr = section.find("<tr>", section.find("<tbody>")); tr != std::string::npos;
       tr = section.find("<tr>", tr + 1)) {
    std::string line;
    const std::size_t close = section.find("</tr>", tr);
    for (std::size_t td = section.find("<td", tr); td != std::string::npos && td < close; td = section.find("<td", td + 1)) {
      const std::size_t from = section.find('>', td) + 1;
      line += (line.empty() ? "" : "|") + section.substr(from, section.find("</td>", from) - from);
    }
    out.push_back(line);
  }
  return out;
}

TEST(Browser, ServerLeaderboardPageListsBothPlayers) {
  if (chromium().empty() && std::filesystem::exists(kWebUnavailable)) GTEST_SKIP() << e2e::readText(kWebUnavailable);
  ASSERT_FALSE(chromium().empty()) << "no chromium: bash scripts/web.sh installs it";
  Server server;
  ASSERT_TRUE(server.started()) << server.process.error();
  const ApiPlayer otter = createPlayer(server.url(), "Otter"), bold = createPlayer(server.url(), "<b>Bold</b>");
  submitScore(server.url(), otter, "totallevels", 7);
  submitScore(server.url(), otter, "totalscores", 84);
  submitScore(server.url(), bold, "totallevels", 3);
  submitScore(server.url(), bold, "totalscores", 30);

  const std::string dom = loadedPage(server.url() + "/");
  std::ofstream(FLUMO_BINARY_DIR "/e2e_leaderboard_page.html") << dom;
  EXPECT_EQ(dom.find("<b>Bold</b>"), std::string::npos) << "a player's name became markup";
  const std::string shownBold = "&lt;b&gt;Bold&lt;/b&gt;";
  EXPECT_EQ(rows(dom, 0), (std::vector<std::string>{"1|Otter|7", "2|" + shownBold + "|3"})) << dom;
  EXPECT_EQ(rows(dom, 1), (std::vector<std::string>{"1|Otter|84", "2|" + shownBold + "|30"})) << dom;

  submitScore(server.url(), bold, "totallevels", 9);
  const std::string again = loadedPage(server.url() + "/");
  EXPECT_LT(again.find(shownBold), again.find("Otter")) << "the new best is not on the page: " << again;
}

}  // namespace
