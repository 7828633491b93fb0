// What the end-to-end tests share: running the built game headless with a script in a temporary
// data folder, reading its progress file through flumo-tool, and the taps that take a fresh
// installation through its first level (menu, Play, the house map, the lesson, the solving turns).
#pragma once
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
#include "engine/audio/audio.h"
#include "engine/io/scratch_folder.h"
#include "engine/testing/test_harness.h"
#include "game/layout.h"
#include "menu/main_menu.h"

namespace e2e {

namespace fs = std::filesystem;

inline const std::string kFlumo = FLUMO_BINARY_DIR "/flumo";
inline const std::string kTool = FLUMO_BINARY_DIR "/flumo-tool";
inline constexpr const char* kClock = "1700000000";

// The shell line's output, and its exit status into status when given.
inline std::string readCommand(const std::string& shellLine, int* status) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(shellLine.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  int rc = pclose(pipe.release());
  if (status) *status = rc;
  return out;
}

// What the command prints, its errors left out.
inline std::string run(const std::string& command, int* status = nullptr) {
  return readCommand(command + " 2>/dev/null", status);
}

// What the command prints, its errors among it.
inline std::string runWithErrors(const std::string& command, int* status = nullptr) {
  return readCommand(command + " 2>&1", status);
}

// A fresh folder for one game run, removed afterwards; path has no final slash.
struct TempDir {
  std::string file(const std::string& name) const { return path + "/" + name; }
  engine::ScratchFolder folder{"flumo-e2e"};
  std::string path = folder.path().substr(0, folder.path().size() - 1);
};

struct Tap {
  int row, column, times;
};

// The taps per cell that `flumo-tool solve` prints: a line per board row, its number and then one
// entry per column ("." for none); the column header and the total have other shapes.
inline std::vector<Tap> parseSolution(const std::string& text) {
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

// A field of `flumo-tool prefs show` JSON, as text.
inline std::string jsonField(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\": ";
  std::size_t at = json.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return json.substr(at, json.find_first_of(",}", at) - at);
}

inline std::string prefsJson(const TempDir& dir) { return run(kTool + " prefs show " + dir.file("prefs.ext")); }

// A fresh progress file in the folder with these fields set ("pendingBonus=1 coins=2"); its JSON.
inline std::string writeProgress(const TempDir& dir, const std::string& fields) {
  run(kTool + " prefs new --out " + dir.file("prefs.ext"));
  run(kTool + " prefs set " + dir.file("prefs.ext") + " " + fields);
  return prefsJson(dir);
}

// The progress file after a bonus game lost straight after the first level: valid, the level's
// five stars paid and nothing for the game, nothing pending, the next level current.
inline void expectLostAfterFirstLevel(const TempDir& dir) {
  const std::string json = prefsJson(dir);
  EXPECT_EQ(jsonField(json, "valid"), "true") << json;
  EXPECT_EQ(jsonField(json, "pendingBonus"), "0") << json;
  EXPECT_EQ(jsonField(json, "coins"), "5") << json;
  EXPECT_EQ(jsonField(json, "currentLevel"), "1") << json;
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The analytics log names the game's screen, then the house map's, and no coin is earned from the
// game on.
inline void expectMapAfterUnpaid(const TempDir& dir, const std::string& screen) {
  const std::string log = readText(dir.file("analytics.jsonl"));
  const std::size_t game = log.find(screen);
  ASSERT_NE(game, std::string::npos) << screen;
  EXPECT_NE(log.find("\"MainPack\"", game), std::string::npos) << log.substr(game);
  EXPECT_EQ(log.find("earn_virtual_currency", game), std::string::npos);
}

// Where Play is on a 720x1280 frame, from the menu itself.
inline engine::Vec2 playButtonPoint() {
  engine::HarnessOptions o;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  engine::TestHarness h(o);
  engine::Audio::forceNullBackend(true);
  prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
  engine::Ref<MainMenu> menu = MainMenu::createScene();
  h.run(menu);
  const engine::Vec2 at = menu->playItem()->convertToWorldSpaceAR(engine::Vec2());
  prefsCrypted.reset();
  return at;
}

inline std::string point(engine::Vec2 p) { return std::to_string(int(p.x)) + " " + std::to_string(int(p.y)); }

// Runs the game headless at 720x1280 on the fixed clock with the script, in the folder.
inline void runGame(const TempDir& dir, const std::string& script) {
  const std::string scriptFile = dir.file("run.flumo");
  std::ofstream(scriptFile) << script;
  int status = -1;
  run(kFlumo + " --headless --frame 720x1280 --clock " + kClock + " --data-dir " + dir.path + " --script " +
          scriptFile + " --screenshots " + dir.path + "/ --frames 20000",
      &status);
  EXPECT_EQ(status, 0) << script;
}

// From the menu of a fresh installation to the house map.
inline std::string toMapScript() { return "wait 2\ntap " + point(playButtonPoint()) + "\nwait 5\n"; }

// From the menu through the first level, solved, up to the results (no tap after them). The clock is
// fixed, so the house generated on the way to the map is the same in every run: a first run only
// opens the map, and the tool tells which pieces of its first level to turn.
inline std::string solveFirstLevelScript() {
  const std::string toMap = toMapScript();
  TempDir learn;
  runGame(learn, toMap + "quit\n");
  EXPECT_TRUE(fs::exists(learn.file("lp0.lev")));
  run(kTool + " board --pack-file " + learn.file("lp0.lev") + " --system 0 --level 0 --out " + learn.file("b.bin"));
  const std::vector<Tap> taps = parseSolution(run(kTool + " solve " + learn.file("b.bin")));
  EXPECT_FALSE(taps.empty());

  const GameLayout layout = GameLayout::make(360, 640, 0, 0);
  // The first level opens with its lesson: its OK button (W / 2, H / 2 - 106) closes it first.
  std::string script = toMap + "tap 180 320\nwait 4\ntap 180 214\nwait 1\n";
  for (const Tap& t : taps)
    for (int i = 0; i < t.times; ++i)
      script += "tap " + std::to_string(int(layout.cellCentreX(t.column))) + " " +
                std::to_string(int(layout.cellCentreY(t.row))) + "\nwait 0.4\n";
  return script + "wait 4\n";
}

// Keeps a run's script and pictures in the build folder for a look: "e2e_<name>.flumo" and
// "e2e_<name>_<shot>.png".
inline void keepForReview(const TempDir& dir, const std::string& name, std::initializer_list<const char*> shots) {
  const std::string kept = std::string(FLUMO_BINARY_DIR "/e2e_") + name;
  std::error_code ec;
  fs::copy_file(dir.file("run.flumo"), kept + ".flumo", fs::copy_options::overwrite_existing, ec);
  for (const char* shot : shots)
    fs::copy_file(dir.file(std::string(shot) + ".png"), kept + "_" + shot + ".png",
                  fs::copy_options::overwrite_existing, ec);
}

}  // namespace e2e
