// The game from a fresh installation, as a player would go: the menu, Play, the house map, a tap
// into the first level, the level solved by turning its pieces, the next tap back onto the map
// with one floor more. Runs the built game headless with a script and reads the progress file
// with flumo-tool.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "engine/audio.h"
#include "engine/test_harness.h"
#include "game/layout.h"
#include "menu/main_menu.h"
#include "tests/scenes/e2e_support.h"

namespace {

using e2e::kClock;
using e2e::kFlumo;
using e2e::kTool;
using e2e::jsonField;
using e2e::playButtonPoint;
using e2e::point;
using e2e::run;
using e2e::TempDir;
namespace fs = std::filesystem;

struct Tap {
  int row, column, times;
};

// The taps per cell that `flumo-tool solve` prints: a line per board row, its number and then one
// entry per column ("." for none); the column header and the total have other shapes.
std::vector<Tap> parseSolution(const std::string& text) {
  std::vector<Tap> taps;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() != 11 || w[0].find_first_not_of("0123456789") != std::string::npos) continue;
    const int row = std::stoi(w[0]);
    for (int column = 0; column < 10; ++column) {
      const std::string& cell = w[std::size_t(column) + 1];
      if (cell.find_first_not_of("0123456789") != std::string::npos) continue;
      if (const int times = std::stoi(cell); times > 0) taps.push_back({row, column, times});
    }
  }
  return taps;
}

std::string runGame(const TempDir& dir, const std::string& script) {
  const std::string scriptFile = dir.file("run.flumo");
  std::ofstream(scriptFile) << script;
  int status = -1;
  run(kFlumo + " --headless --frame 720x1280 --clock " + kClock + " --data-dir " + dir.path + " --script " +
          scriptFile + " --screenshots " + dir.path + "/ --frames 20000",
      &status);
  EXPECT_EQ(status, 0) << script;
  return scriptFile;
}

TEST(EndToEnd, FirstLevelFromAFreshInstallation) {
  ASSERT_TRUE(fs::exists(kFlumo));
  ASSERT_TRUE(fs::exists(kTool));
  const std::string toMap = "wait 2\ntap " + point(playButtonPoint()) + "\nwait 5\n";

  // The clock is fixed, so the house generated on the way to the map is the same in every run:
  // a first run only opens the map, and the tool tells which pieces of its first level to turn.
  TempDir learn;
  runGame(learn, toMap + "quit\n");
  ASSERT_TRUE(fs::exists(learn.file("lp0.lev")));
  run(kTool + " board --pack-file " + learn.file("lp0.lev") + " --system 0 --level 0 --out " + learn.file("b.bin"));
  const std::vector<Tap> taps = parseSolution(run(kTool + " solve " + learn.file("b.bin")));
  ASSERT_FALSE(taps.empty());

  const GameLayout layout = GameLayout::make(360, 640, 0, 0);
  // The first level opens with its lesson: its OK button (W / 2, H / 2 - 106) closes it first.
  std::string script = toMap + "tap 180 320\nwait 4\ntap 180 214\nwait 1\n";
  for (const Tap& t : taps)
    for (int i = 0; i < t.times; ++i)
      script += "tap " + std::to_string(int(layout.cellCentreX(t.column))) + " " +
                std::to_string(int(layout.cellCentreY(t.row))) + "\nwait 0.4\n";
  script += "wait 4\nshot solved\ntap 180 320\nwait 5\nshot map-after\nwait 0.1\nquit\n";

  TempDir fresh;
  runGame(fresh, script);
  // The script that played it and its pictures, kept in the build folder for a look.
  std::error_code ec;
  fs::copy_file(fresh.file("run.flumo"), FLUMO_BINARY_DIR "/e2e_first_level.flumo",
                fs::copy_options::overwrite_existing, ec);
  for (const char* shot : {"solved.png", "map-after.png"})
    fs::copy_file(fresh.file(shot), std::string(FLUMO_BINARY_DIR "/e2e_") + shot, fs::copy_options::overwrite_existing, ec);
  const std::string json = run(kTool + " prefs show " + fresh.file("prefs.ext"));
  EXPECT_EQ(jsonField(json, "valid"), "true") << json;
  EXPECT_EQ(jsonField(json, "coins"), "5") << json;
  EXPECT_EQ(jsonField(json, "score"), "12") << json;
  EXPECT_EQ(jsonField(json, "currentLevel"), "1") << json;
  EXPECT_TRUE(fs::exists(fresh.file("map-after.png")));
}

}  // namespace
