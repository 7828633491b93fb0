// The browser build (scripts/web.sh) played in headless Chromium as a player would. First: the menu,
// Play, the house map, a tap into the first level, the level solved with the taps flumo-tool
// gives, Next back onto the map, then a reload: the progress read back from the browser's
// storage must be there. The menu's picture must match the native headless frame of the same
// size, and the console must stay free of errors. web/drive_browser.py speaks to Chromium.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "game/layout.h"
#include "tests/scenes/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::jsonField;
using e2e::kFlumo;
using e2e::kTool;
using e2e::playButtonPoint;
using e2e::readText;
using e2e::runWithErrors;

const std::string kSite = FLUMO_BINARY_DIR "/web";
const std::string kUnavailable = FLUMO_BINARY_DIR "/web-unavailable";
const std::string kDriver = FLUMO_SOURCE_DIR "/web/drive_browser.py";

// The run's folder stays in the build folder for a look: plans, pictures, console, reports.
struct RunDir {
  explicit RunDir(const std::string& name) : path(FLUMO_BINARY_DIR "/browser-" + name) {
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::create_directories(path, ec);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

std::string tapStep(double x, double y) {
  return "{\"tap\": [" + std::to_string(x) + ", " + std::to_string(y) + "]}";
}

// One browser session: a phone-shaped page of 360x640 CSS pixels at device scale 2, so the
// canvas is the native 720x1280 frame; the profile folder keeps the storage between sessions.
// The storage belongs to the page's origin, so a later session serves on the port of the first.
std::string drive(const RunDir& dir, const std::string& name, const std::vector<std::string>& steps, int* status,
                  const std::string& port = "0") {
  std::string plan = "{\"site\": \"" + kSite + "\", \"profile\": \"" + dir.file("profile") +
                     "\", \"width\": 360, \"height\": 640, \"scale\": 2, \"touch\": true, \"port\": " + port +
                     ", \"steps\": [";
  for (std::size_t i = 0; i < steps.size(); ++i) plan += (i ? ", " : "") + steps[i];
  plan += "]}";
  std::ofstream(dir.file(name + ".json")) << plan;
  return runWithErrors("python3 " + kDriver + " " + dir.file(name + ".json") + " " + dir.file(name), status);
}

// Mean absolute difference of 8x8 block averages (0..255): loose enough for an animation a
// frame or two apart and for WebGL's filtering beside the software renderer's.
double blockDifference(const engine::Image& a, const engine::Image& b) {
  constexpr int kBlock = 8;
  double total = 0;
  int blocks = 0;
  for (int by = 0; by + kBlock <= a.height; by += kBlock)
    for (int bx = 0; bx + kBlock <= a.width; bx += kBlock) {
      for (int c = 0; c < 3; ++c) {
        double sa = 0, sb = 0;
        for (int y = by; y < by + kBlock; ++y)
          for (int x = bx; x < bx + kBlock; ++x) {
            sa += a.rgba[(std::size_t(y) * a.width + x) * 4 + c];
            sb += b.rgba[(std::size_t(y) * b.width + x) * 4 + c];
          }
        total += std::abs(sa - sb) / (kBlock * kBlock);
      }
      ++blocks;
    }
  return blocks ? total / (blocks * 3) : 255;
}

double spread(const engine::Image& a) {
  double sum = 0, sum2 = 0;
  const std::size_t n = a.rgba.size() / 4;
  for (std::size_t i = 0; i < n; ++i) {
    double v = (a.rgba[i * 4] + a.rgba[i * 4 + 1] + a.rgba[i * 4 + 2]) / 3.0;
    sum += v;
    sum2 += v * v;
  }
  return std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
}

std::vector<std::string> consoleErrors(const std::string& consoleJson) {
  std::vector<std::string> errors;
  for (const char* kind : {"\"type\": \"error\"", "\"type\": \"pageerror\"", "\"type\": \"log-error\""}) {
    for (std::size_t at = consoleJson.find(kind); at != std::string::npos; at = consoleJson.find(kind, at + 1)) {
      std::size_t start = consoleJson.rfind('{', at), end = consoleJson.find('}', at);
      errors.push_back(consoleJson.substr(start, end - start + 1));
    }
  }
  return errors;
}

// The steps from the house map into the first level (its lesson closed) and through its solution.
std::vector<std::string> solvingSteps(const RunDir& dir, const std::string& packFile) {
  runWithErrors(kTool + " board --pack-file " + dir.file(packFile) + " --system 0 --level 0 --out " + dir.file("b.bin"));
  const std::vector<e2e::Tap> taps = e2e::parseSolution(runWithErrors(kTool + " solve " + dir.file("b.bin")));
  EXPECT_FALSE(taps.empty());
  const GameLayout layout = GameLayout::make(360, 640, 0, 0);
  std::vector<std::string> steps = {tapStep(180, 320), "{\"wait\": 4}", tapStep(180, 214), "{\"wait\": 1}"};
  for (const e2e::Tap& t : taps)
    for (int i = 0; i < t.times; ++i) {
      steps.push_back(tapStep(layout.cellCentreX(t.column), layout.cellCentreY(t.row)));
      steps.push_back("{\"wait\": 0.4}");
    }
  return steps;
}

TEST(Browser, FirstLevelSolvedAndKeptAcrossAReload) {
  if (fs::exists(kUnavailable)) GTEST_SKIP() << readText(kUnavailable);
  if (!fs::exists(kSite + "/index.html")) GTEST_SKIP() << "no browser build in " << kSite << ": bash scripts/web.sh";
  ASSERT_TRUE(fs::exists(kTool));
  RunDir dir("first-level");
  const engine::Vec2 play = playButtonPoint();

  // First session: the menu (pictured), Play, the map; the house the map made is in storage.
  int status = -1;
  // The sound waits for the player's first touch, as browsers require, and starts with it.
  const std::string audio = "{\"eval\": \"Module.flumoPage.audioState()\", \"as\": ";
  // The canvas keeps its pixels: the idle menu paints again only the little that moves.
  const std::string redrawn = "{\"eval\": \"Module._flumo_redrawn_share()\", \"as\": ";
  std::string out = drive(dir, "map", {"{\"open\": true}", "{\"wait\": 2}", "{\"shot\": \"menu\"}", audio + "\"before\"}",
                                       redrawn + "\"since_start\"}", "{\"wait\": 1}", redrawn + "\"menu_redrawn\"}",
                                       tapStep(play.x, play.y), "{\"wait\": 5}", audio + "\"after\"}",
                                       "{\"storage_idle\": true}", "{\"export\": \"lp0.lev\"}"},
                          &status);
  ASSERT_EQ(status, 0) << out;
  const std::string report = readText(dir.file("map/report.json"));
  EXPECT_NE(report.find("\"before\": \"suspended\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"after\": \"running\""), std::string::npos) << report;
  const std::string menuRedrawn = jsonField(report, "menu_redrawn");
  ASSERT_FALSE(menuRedrawn.empty()) << report;
  EXPECT_LT(std::stod(menuRedrawn), 0.5) << "the idle menu is drawn whole: " << report;
  // A 720x1280 canvas needs the 72 bucket (a point is two pixels), and only that one is downloaded.
  EXPECT_NE(report.find("\"pictures-72.data\""), std::string::npos) << report;
  for (const char* other : {"\"pictures-36.data\"", "\"pictures-108.data\"", "\"pictures-144.data\""})
    EXPECT_EQ(report.find(other), std::string::npos) << other << " downloaded too: " << report;

  // Second session on the same storage: back to the map, the level opened (its lesson closed
  // with OK), solved, Next onto the map; then a reload, and the progress read from storage.
  std::vector<std::string> steps = {"{\"open\": true}", "{\"wait\": 2}", tapStep(play.x, play.y), "{\"wait\": 5}"};
  for (const std::string& s : solvingSteps(dir, "map/lp0.lev")) steps.push_back(s);
  for (const char* s : {"{\"wait\": 4}", "{\"shot\": \"solved\"}", "{\"tap\": [180, 320]}", "{\"wait\": 5}",
                        "{\"shot\": \"map-after\"}", "{\"storage_idle\": true}", "{\"reload\": true}",
                        "{\"wait\": 2}", "{\"export\": \"prefs.ext\"}", "{\"frame_times\": 3}"})
    steps.push_back(s);
  out = drive(dir, "level", steps, &status, jsonField(report, "port"));
  ASSERT_EQ(status, 0) << out;

  const std::string json = runWithErrors(kTool + " prefs show " + dir.file("level/prefs.ext"));
  EXPECT_EQ(jsonField(json, "valid"), "true") << json;
  EXPECT_EQ(jsonField(json, "coins"), "5") << json;
  EXPECT_EQ(jsonField(json, "score"), "12") << json;
  EXPECT_EQ(jsonField(json, "currentLevel"), "1") << json;

  for (const char* session : {"map", "level"}) {
    const std::string console = readText(dir.file(std::string(session) + "/console.json"));
    EXPECT_TRUE(consoleErrors(console).empty()) << session << ": " << consoleErrors(console).front();
  }

  // The menu as the native build draws it at the same frame size and moment.
  std::ofstream(dir.file("menu.flumo")) << "wait 2\nshot native-menu\nquit\n";
  runWithErrors(kFlumo + " --headless --frame 720x1280 --data-dir " + dir.file("native") + " --script " +
      dir.file("menu.flumo") + " --screenshots " + dir.path + "/");
  engine::Image browserShot, nativeShot;
  ASSERT_TRUE(engine::loadImageFile(dir.file("map/menu.png"), browserShot));
  ASSERT_TRUE(engine::loadImageFile(dir.file("native-menu.png"), nativeShot));
  ASSERT_EQ(browserShot.width, nativeShot.width);
  ASSERT_EQ(browserShot.height, nativeShot.height);
  EXPECT_GT(spread(browserShot), 10.0) << "the browser's menu is blank";
  const double difference = blockDifference(browserShot, nativeShot);
  std::printf("menu in the browser beside the native frame: mean block difference %.2f of 255\n", difference);
  EXPECT_LT(difference, 12.0);
}

}  // namespace

namespace {

bool shows(const std::string& consoleJson, const std::string& screen) {
  return consoleJson.find("\\\"name\\\":\\\"" + screen + "\\\"") != std::string::npos;
}

// The bonus games in the browser: the water main from the menu's Play while it is pending (paused
// while the page has lost the focus), and the tree (Chipmunk2D's physics) after the first level;
// each must appear and draw.
TEST(Browser, BonusGamesOpenAndDraw) {
  if (fs::exists(kUnavailable)) GTEST_SKIP() << readText(kUnavailable);
  if (!fs::exists(kSite + "/index.html")) GTEST_SKIP() << "no browser build in " << kSite << ": bash scripts/web.sh";
  RunDir dir("bonus");
  const engine::Vec2 play = playButtonPoint();
  for (const char* pending : {"1", "3"}) {
    const std::string file = dir.file(std::string("prefs-") + pending + ".ext");
    runWithErrors(kTool + " prefs new --out " + file + " && " + kTool + " prefs set " + file + " pendingBonus=" + pending);
  }
  int status = -1;
  std::string out = drive(dir, "water",
                          {"{\"open\": true}", "{\"storage_idle\": true}",
                           "{\"import\": \"prefs.ext\", \"from\": \"" + dir.file("prefs-1.ext") + "\"}",
                           "{\"reload\": true}", "{\"wait\": 2}", tapStep(play.x, play.y), "{\"wait\": 4}",
                           "{\"shot\": \"watermain\"}",
                           // The page losing the focus pauses the game: nothing moves until a tap.
                           "{\"eval\": \"window.dispatchEvent(new Event('blur'))\", \"as\": \"blur\"}",
                           "{\"wait\": 0.5}", "{\"shot\": \"paused-a\"}", "{\"wait\": 2}",
                           "{\"shot\": \"paused-b\"}", tapStep(180, 40), "{\"wait\": 2}",
                           "{\"shot\": \"going-on\"}", "{\"key\": \"Escape\"}", "{\"wait\": 2}",
                           "{\"storage_idle\": true}",
                           "{\"import\": \"prefs.ext\", \"from\": \"" + dir.file("prefs-3.ext") + "\"}",
                           "{\"reload\": true}", "{\"wait\": 2}", tapStep(play.x, play.y), "{\"wait\": 5}",
                           "{\"storage_idle\": true}", "{\"export\": \"lp0.lev\"}"},
                          &status);
  ASSERT_EQ(status, 0) << out;
  std::vector<std::string> steps = {"{\"open\": true}", "{\"wait\": 2}", tapStep(play.x, play.y), "{\"wait\": 5}"};
  for (const std::string& s : solvingSteps(dir, "water/lp0.lev")) steps.push_back(s);
  for (const char* s : {"{\"wait\": 4}", "{\"tap\": [180, 320]}", "{\"wait\": 6}", "{\"shot\": \"tree\"}"})
    steps.push_back(s);
  out = drive(dir, "tree", steps, &status, jsonField(readText(dir.file("water/report.json")), "port"));
  ASSERT_EQ(status, 0) << out;

  const std::string water = readText(dir.file("water/console.json")), tree = readText(dir.file("tree/console.json"));
  EXPECT_TRUE(shows(water, "DisasterWater")) << water;
  EXPECT_TRUE(shows(tree, "DisasterTree")) << tree;
  for (const std::string* console : {&water, &tree})
    EXPECT_TRUE(consoleErrors(*console).empty()) << consoleErrors(*console).front();
  for (const char* shot : {"water/watermain.png", "tree/tree.png"}) {
    engine::Image image;
    ASSERT_TRUE(engine::loadImageFile(dir.file(shot), image)) << shot;
    EXPECT_GT(spread(image), 10.0) << shot << " is blank";
  }
  engine::Image pausedA, pausedB, goingOn;
  ASSERT_TRUE(engine::loadImageFile(dir.file("water/paused-a.png"), pausedA));
  ASSERT_TRUE(engine::loadImageFile(dir.file("water/paused-b.png"), pausedB));
  ASSERT_TRUE(engine::loadImageFile(dir.file("water/going-on.png"), goingOn));
  const double still = blockDifference(pausedA, pausedB), moved = blockDifference(pausedB, goingOn);
  std::printf("water main paused by the page's blur: %.2f of 255 apart over 2 s; after the tap %.2f\n", still, moved);
  EXPECT_LT(still, 0.5);
  EXPECT_GT(moved, 2.0);
}

}  // namespace
