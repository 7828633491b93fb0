// Progress follows the player to the browser: device A (an API client with a real progress
// record made by flumo-tool, its cloud slot and scores on the server) asks for a link code; the
// browser build in headless Chromium, pointed at the server by its address (?services=), enters
// the code in the services card by keys, signs in as that player, takes the progress over by the game's cloud rule and opens
// the same level (its level_start reaches the server's analytics report). The server allows the
// page's origin (--cors-origin).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/level_number.h"
#include "core/prefs.h"
#include "engine/base/base64.h"
#include "engine/audio/audio.h"
#include "engine/testing/test_harness.h"
#include "menu/main_menu.h"
#include "tests/e2e/services_e2e.h"
#include "tests/scenes/e2e_support.h"

namespace {

using namespace e2e_services;
namespace fs = std::filesystem;

const std::string kSite = FLUMO_BINARY_DIR "/web";
const std::string kDriver = FLUMO_SOURCE_DIR "/web/drive_browser.py";

// A port nothing listens on now (the page's origin must be known before the server starts).
int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}


// Where the menu of a fresh installation has Play, SCORE and the game-services button (shown while
// the services are off) on a 720x1280 frame, from the menu itself.
struct MenuPoints {
  engine::Vec2 play, services, scores;
};
MenuPoints menuPoints() {
  engine::HarnessOptions o;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  engine::TestHarness h(o);
  engine::Audio::forceNullBackend(true);
  prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
  engine::Ref<MainMenu> menu = MainMenu::createScene();
  h.run(menu);
  MenuPoints p;
  p.play = menu->playItem()->convertToWorldSpaceAR(engine::Vec2());
  if (GameButton* b = menu->playServicesButton()) p.services = b->convertToWorldSpaceAR(engine::Vec2());
  p.scores = menu->scoreLabel->convertToWorldSpaceAR(engine::Vec2());
  prefsCrypted.reset();
  return p;
}

std::string step(const json& j) { return j.dump(); }
std::string tap(double x, double y) { return step({{"tap", {x, y}}}); }

// The players the report says started that level.
int startedAt(const std::string& report, int level) {
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    long n = -1, started = 0;
    if (words >> n >> started && n == level) return int(started);
  }
  return 0;
}

TEST(Browser, LinkCodeBringsTheProgressToTheBrowser) {
  if (fs::exists(kWebUnavailable)) GTEST_SKIP() << e2e::readText(kWebUnavailable);
  if (!fs::exists(kSite + "/index.html")) GTEST_SKIP() << "no browser build in " << kSite << ": bash scripts/web.sh";
  const int pagePort = freePort();
  ASSERT_GT(pagePort, 0);
  Server server({"--cors-origin", "http://127.0.0.1:" + std::to_string(pagePort)});
  ASSERT_TRUE(server.started()) << server.process.error();
  const std::string dir = FLUMO_BINARY_DIR "/browser-link";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);

  // Device A: a player five levels in, its progress in the cloud slot and its scores sent.
  const std::string record = dir + "/device-a.ext";
  e2e::run(e2e::kTool + " prefs new --out " + record + " && " + e2e::kTool + " prefs set " + record +
           " currentLevel=5 coins=40 score=60");
  const std::string recordJson = e2e::run(e2e::kTool + " prefs show " + record);
  ASSERT_EQ(e2e::jsonField(recordJson, "valid"), "true") << recordJson;
  const ApiPlayer a = createPlayer(server.url(), "Desk");
  const Answer saved = request(server.url(), "POST", "/v1/slots/default", a.token,
                               json{{"base_revision", 0}, {"data", engine::base64Encode(fileBytes(record))}}.dump());
  ASSERT_EQ(saved.status, 200) << saved.text;
  const int level = getLevelNumByPackSystemLevel(0, 0, 5);
  submitScore(server.url(), a, "totallevels", level);
  submitScore(server.url(), a, "totalscores", 60);
  const Answer code = request(server.url(), "POST", "/v1/link-codes", a.token);
  ASSERT_EQ(code.status, 201) << code.text;

  // The browser, by the game's own screens: the menu's game-services button switches the services
  // on (a fresh installation has them off), SCORE opens the services card, and by keys alone
  // "Play on another device", "Enter a code", the code typed, Enter; the back key closes the card.
  const MenuPoints menu = menuPoints();
  ASSERT_GT(menu.services.x, 0) << "no game-services button on a fresh menu";
  const auto key = [](const char* name) { return step({{"key", name}}); };
  std::vector<std::string> steps = {step({{"open", true}}),
                                    step({{"wait", 2}}),
                                    tap(menu.services.x, menu.services.y),
                                    step({{"wait", 3}}),
                                    tap(menu.scores.x, menu.scores.y),
                                    step({{"wait", 2}}),
                                    key("Enter"),  // the first key shows the cursor, on Close
                                    key("ArrowUp"),
                                    key("Enter"),
                                    step({{"wait", 1}}),
                                    key("ArrowRight"),
                                    key("Enter"),
                                    step({{"wait", 1}}),
                                    step({{"type", code.body.value("code", "")}}),
                                    step({{"shot", "code-typed"}}),
                                    key("Enter"),
                                    step({{"wait", 4}}),
                                    step({{"shot", "linked"}}),
                                    key("Escape"),
                                    step({{"wait", 1}}),
                                    step({{"storage_idle", true}}),
                                    step({{"export", "prefs.ext"}}),
                                    step({{"until", "MainPack"}, {"tap", {menu.play.x, menu.play.y}}}),
                                    step({{"shot", "map"}}),
                                    step({{"until", "MainGame"}, {"tap", {180, 320}}}),
                                    step({{"shot", "level"}}),
                                    step({{"wait", 2}})};

  json plan = {{"site", kSite}, {"profile", dir + "/profile"}, {"width", 360}, {"height", 640}, {"scale", 2},
               {"touch", true}, {"port", pagePort}, {"query", "?services=" + server.url()}, {"steps", json::array()}};
  for (const std::string& s : steps) plan["steps"].push_back(json::parse(s));
  std::ofstream(dir + "/plan.json") << plan.dump(1);
  int status = -1;
  const std::string out = e2e::runWithErrors("python3 " + kDriver + " " + dir + "/plan.json " + dir + "/run", &status);
  ASSERT_EQ(status, 0) << out << e2e::readText(dir + "/run/report.json");

  // The browser holds device A's progress...
  const std::string browser = e2e::run(e2e::kTool + " prefs show " + dir + "/run/prefs.ext");
  for (const char* field : {"valid", "currentPack", "currentSystem", "currentLevel", "coins", "score"})
    EXPECT_EQ(e2e::jsonField(browser, field), e2e::jsonField(recordJson, field)) << field << ": " << browser;
  // ... and opened its level: the level_start event the browser sent is in the report.
  const std::string report = e2e::run(testing_server::kServerBinary + " report --data " + server.data.path());
  EXPECT_EQ(startedAt(report, level), 1) << report << server.log();
}

}  // namespace
