// The browser build (scripts/web.sh) played in headless Chromium as a player would, one browser
// session per test (browser_session.h). First: the menu, Play, the house map, a tap into the
// first level, the level solved with the taps flumo-tool gives, Next back onto the map, then a
// reload: the progress read back from the browser's storage must be there. Only what the menu
// needs is downloaded before it shows; the rest comes after it, and a file the game reads before
// it came is fetched there and then (held back here to see it), the music waiting for its file.
// The menu's picture must match the native headless frame of the same size, the idle menu must
// draw again only what moves, and the console must stay free of errors.
#include <cmath>
#include <future>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "game/layout.h"
#include "tests/scenes/browser_session.h"
#include "tests/scenes/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::BrowserSession;
using e2e::jsonField;
using e2e::kFlumo;
using e2e::kTool;
using e2e::playButtonPoint;
using e2e::readText;
using e2e::runWithErrors;
using json = nlohmann::json;

const std::string kSite = FLUMO_BINARY_DIR "/web";
const std::string kUnavailable = FLUMO_BINARY_DIR "/web-unavailable";

// The run's folder stays in the build folder for a look: plan, pictures, console, report.
std::string runDir(const std::string& name) {
  const std::string path = FLUMO_BINARY_DIR "/browser-" + name;
  std::error_code ec;
  fs::remove_all(path, ec);
  fs::create_directories(path, ec);
  return path;
}

// A phone-shaped page of 360x640 CSS pixels at device scale 2, so the canvas is the native
// 720x1280 frame.
json phonePage(const std::string& dir, const std::string& query = "") {
  return {{"site", kSite}, {"profile", dir + "/profile"}, {"width", 360}, {"height", 640}, {"scale", 2},
          {"touch", true}, {"port", 0}, {"query", query}};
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

bool shows(const std::string& consoleJson, const std::string& screen) {
  return consoleJson.find("\\\"name\\\":\\\"" + screen + "\\\"") != std::string::npos;
}

// From the house map into the first level of the house the page made (its lesson closed) and
// through its solution, to its results.
void solveFirstLevel(BrowserSession& b) {
  b.step({{"storage_idle", true}});
  b.step({{"export", "lp0.lev"}});
  const std::string board = b.file("b.bin");
  runWithErrors(kTool + " board --pack-file " + b.file("lp0.lev") + " --system 0 --level 0 --out " + board);
  const std::vector<e2e::Tap> taps = e2e::parseSolution(runWithErrors(kTool + " solve " + board));
  ASSERT_FALSE(taps.empty());
  const GameLayout layout = GameLayout::make(360, 640, 0, 0);
  b.step({{"until", "MainGame"}, {"tap", {180, 320}}});
  b.wait(1);
  b.tap(180, 214);  // the lesson's OK
  b.wait(0.5);
  for (const e2e::Tap& t : taps)
    for (int i = 0; i < t.times; ++i) {
      b.tap(layout.cellCentreX(t.column), layout.cellCentreY(t.row));
      b.wait(0.4);
    }
  b.wait(3);  // the results, with Next
}

bool isLateFile(const std::string& request) {
  return request.size() > 4 && (request.ends_with(".png") || request.ends_with(".ogg") || request.ends_with(".plist"));
}

TEST(Browser, FirstLevelSolvedAndKeptAcrossAReload) {
  if (fs::exists(kUnavailable)) GTEST_SKIP() << readText(kUnavailable);
  if (!fs::exists(kSite + "/index.html")) GTEST_SKIP() << "no browser build in " << kSite << ": bash scripts/web.sh";
  ASSERT_TRUE(fs::exists(kTool));
  const std::string dir = runDir("first-level");
  const engine::Vec2 play = playButtonPoint();
  // The menu as the native build draws it at the same frame size and moment, made meanwhile.
  std::ofstream(dir + "/menu.flumo") << "wait 2\nshot native-menu\nquit\n";
  std::future<std::string> native = std::async(std::launch::async, [&] {
    return runWithErrors(kFlumo + " --headless --frame 720x1280 --data-dir " + dir + "/native --script " + dir +
                         "/menu.flumo --screenshots " + dir + "/");
  });

  // The files that come after the first frame are held back: the game asks for each as it reads it.
  BrowserSession b(phonePage(dir, "?hold-late-files"), dir);
  b.step({{"open", true}});
  const json beforeFirstFrame = b.step({{"requests", true}});
  b.wait(2);
  b.step({{"shot", "menu"}});
  // The sound waits for the player's first touch, as browsers require, and starts with it (the
  // audio may not even be open yet: the menu's music waits for its file besides).
  const json audioBefore = b.eval("Module.flumoPage.audioState()");
  const json musicWaiting = b.eval("Module._flumo_waiting_sounds()");
  // The canvas keeps its pixels: the idle menu paints again only the little that moves.
  b.eval("Module._flumo_redrawn_share()");
  b.wait(1);
  const json menuRedrawn = b.eval("Module._flumo_redrawn_share()");
  b.step({{"until", "MainPack"}, {"tap", {play.x, play.y}}});
  const json audioAfter = b.eval("Module.flumoPage.audioState()");
  const json readAtOnce = b.eval("Module.flumoPage.lateFilesReadAtOnce()");
  b.step({{"shot", "map"}});

  // The level, solved; Next onto the map.
  solveFirstLevel(b);
  b.step({{"shot", "solved"}});
  b.tap(180, 320);  // Next
  b.until("MainPack");
  b.step({{"shot", "map-after"}});
  // Now the rest arrives, and the music with it.
  b.step({{"eval", "Module.flumoPage.fetchLateFiles().then(function () { return 1; })"}, {"await", true}});
  b.wait(0.2);
  const json musicWaitingAfter = b.eval("Module._flumo_waiting_sounds()");
  // A reload: the progress comes back from the browser's storage.
  b.step({{"storage_idle", true}});
  b.step({{"reload", true}});
  b.wait(0.5);
  b.step({{"export", "prefs.ext"}});
  ASSERT_TRUE(b.finish()) << readText(dir + "/driver.log");

  // Before the first frame: the game, the start files and only the 72 bucket's (a 720x1280
  // canvas draws a point as two pixels); no music, no single picture, no other bucket.
  std::string before;
  for (const json& r : beforeFirstFrame) before += r.get<std::string>() + " ";
  EXPECT_NE(before.find("pictures-72.data"), std::string::npos) << before;
  for (const json& r : beforeFirstFrame) EXPECT_FALSE(isLateFile(r.get<std::string>())) << before;
  const std::string report = readText(b.file("report.json"));
  for (const char* other : {"pictures-36.", "pictures-108.", "pictures-144.", "/36/", "/108/", "/144/"})
    EXPECT_EQ(report.find(other), std::string::npos) << other << " downloaded too: " << report;
  EXPECT_NE(audioBefore, "running") << "sound before the first touch";  // none yet, or held
  EXPECT_EQ(audioAfter, "running");
  EXPECT_EQ(musicWaiting, 1);
  EXPECT_EQ(musicWaitingAfter, 0);
  ASSERT_TRUE(menuRedrawn.is_number()) << menuRedrawn;
  EXPECT_LT(menuRedrawn.get<double>(), 0.5) << "the idle menu is drawn whole";
  // The map drew from pictures it had to fetch there and then.
  EXPECT_FALSE(readAtOnce.empty()) << readAtOnce;
  for (const json& path : readAtOnce) EXPECT_EQ(path.get<std::string>().rfind("/assets/72/", 0), 0u) << path;

  const std::string progress = runWithErrors(kTool + " prefs show " + b.file("prefs.ext"));
  EXPECT_EQ(jsonField(progress, "valid"), "true") << progress;
  EXPECT_EQ(jsonField(progress, "coins"), "5") << progress;
  EXPECT_EQ(jsonField(progress, "score"), "12") << progress;
  EXPECT_EQ(jsonField(progress, "currentLevel"), "1") << progress;
  const std::string console = readText(b.file("console.json"));
  EXPECT_TRUE(consoleErrors(console).empty()) << consoleErrors(console).front();

  native.get();
  engine::Image browserShot, nativeShot, mapShot;
  ASSERT_TRUE(engine::loadImageFile(b.file("menu.png"), browserShot));
  ASSERT_TRUE(engine::loadImageFile(dir + "/native-menu.png", nativeShot));
  ASSERT_TRUE(engine::loadImageFile(b.file("map.png"), mapShot));
  EXPECT_GT(spread(mapShot), 10.0) << "the map is blank";
  ASSERT_EQ(browserShot.width, nativeShot.width);
  ASSERT_EQ(browserShot.height, nativeShot.height);
  EXPECT_GT(spread(browserShot), 10.0) << "the browser's menu is blank";
  const double difference = blockDifference(browserShot, nativeShot);
  std::printf("menu in the browser beside the native frame: mean block difference %.2f of 255\n", difference);
  EXPECT_LT(difference, 12.0);
}

// The bonus games in the browser: the water main from the menu's Play while it is pending (paused
// while the page has lost the focus), and the tree (Chipmunk2D's physics) after the first level;
// each must appear and draw.
TEST(Browser, BonusGamesOpenAndDraw) {
  if (fs::exists(kUnavailable)) GTEST_SKIP() << readText(kUnavailable);
  if (!fs::exists(kSite + "/index.html")) GTEST_SKIP() << "no browser build in " << kSite << ": bash scripts/web.sh";
  const std::string dir = runDir("bonus");
  const engine::Vec2 play = playButtonPoint();
  for (const char* pending : {"1", "3"}) {
    const std::string file = dir + "/prefs-" + pending + ".ext";
    runWithErrors(kTool + " prefs new --out " + file + " && " + kTool + " prefs set " + file + " pendingBonus=" + pending);
  }
  BrowserSession b(phonePage(dir), dir);
  b.step({{"open", true}});
  b.step({{"storage_idle", true}});
  b.step({{"import", "prefs.ext"}, {"from", dir + "/prefs-1.ext"}});
  b.step({{"reload", true}});
  b.step({{"until", "Disasters"}, {"tap", {play.x, play.y}}});
  b.wait(1.5);
  b.step({{"shot", "watermain"}});
  // The page losing the focus pauses the game: nothing moves until a tap.
  b.eval("window.dispatchEvent(new Event('blur'))");
  b.wait(0.5);
  b.step({{"shot", "paused-a"}});
  b.wait(2);
  b.step({{"shot", "paused-b"}});
  b.tap(180, 40);
  b.wait(2);
  b.step({{"shot", "going-on"}});
  b.key("Escape");
  b.until("MainMenu");
  b.step({{"storage_idle", true}});
  b.step({{"import", "prefs.ext"}, {"from", dir + "/prefs-3.ext"}});
  b.step({{"reload", true}});
  b.step({{"until", "MainPack"}, {"tap", {play.x, play.y}}});
  solveFirstLevel(b);
  b.tap(180, 320);  // Next
  b.until("DisasterTree");
  b.wait(1.5);
  b.step({{"shot", "tree"}});
  ASSERT_TRUE(b.finish()) << readText(dir + "/driver.log");

  const std::string console = readText(b.file("console.json"));
  EXPECT_TRUE(shows(console, "DisasterWater")) << console;
  EXPECT_TRUE(shows(console, "DisasterTree")) << console;
  EXPECT_TRUE(consoleErrors(console).empty()) << consoleErrors(console).front();
  for (const char* shot : {"watermain.png", "tree.png"}) {
    engine::Image image;
    ASSERT_TRUE(engine::loadImageFile(b.file(shot), image)) << shot;
    EXPECT_GT(spread(image), 10.0) << shot << " is blank";
  }
  engine::Image pausedA, pausedB, goingOn;
  ASSERT_TRUE(engine::loadImageFile(b.file("paused-a.png"), pausedA));
  ASSERT_TRUE(engine::loadImageFile(b.file("paused-b.png"), pausedB));
  ASSERT_TRUE(engine::loadImageFile(b.file("going-on.png"), goingOn));
  const double still = blockDifference(pausedA, pausedB), moved = blockDifference(pausedB, goingOn);
  std::printf("water main paused by the page's blur: %.2f of 255 apart over 2 s; after the tap %.2f\n", still, moved);
  EXPECT_LT(still, 0.5);
  EXPECT_GT(moved, 2.0);
}

}  // namespace
