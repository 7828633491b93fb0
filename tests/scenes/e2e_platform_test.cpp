// The platform bonus game in the built game, headless: with the game pending in the progress file,
// finishing the first level opens it; a script holds Right and Space for a while, the countdown
// runs out, the finish tap reaches the house map and the progress file no longer has it pending.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "engine/audio.h"
#include "engine/file_io.h"
#include "engine/test_harness.h"
#include "game/layout.h"
#include "menu/main_menu.h"

namespace {

namespace fs = std::filesystem;

const std::string kFlumo = FLUMO_BINARY_DIR "/flumo";
const std::string kTool = FLUMO_BINARY_DIR "/flumo-tool";

std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  const int rc = pclose(pipe.release());
  if (status) *status = rc;
  return out;
}

struct TempDir {
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "flumo-e2e-platform-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

void runGame(const TempDir& dir, const std::string& script) {
  std::ofstream(dir.file("run.flumo")) << script;
  int status = -1;
  run(kFlumo + " --headless --frame 720x1280 --clock 1700000000 --data-dir " + dir.path + " --script " +
          dir.file("run.flumo") + " --screenshots " + dir.path + "/ --frames 20000",
      &status);
  EXPECT_EQ(status, 0) << script;
}

std::string jsonField(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\": ";
  std::size_t at = json.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return json.substr(at, json.find_first_of(",}", at) - at);
}

// The first level's solving taps as "tap X Y" lines, from `flumo-tool solve` of its board.
std::string solvingTaps(const TempDir& dir) {
  run(kTool + " board --pack-file " + dir.file("lp0.lev") + " --system 0 --level 0 --out " + dir.file("b.bin"));
  const GameLayout layout = GameLayout::make(360, 640, 0, 0);
  std::istringstream lines(run(kTool + " solve " + dir.file("b.bin")));
  std::string script, line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() != 11 || w[0].find_first_not_of("0123456789") != std::string::npos) continue;
    const int row = std::stoi(w[0]);
    for (int column = 0; column < 10; ++column) {
      const std::string& cell = w[std::size_t(column) + 1];
      if (cell.find_first_not_of("0123456789") != std::string::npos) continue;
      for (int i = std::stoi(cell); i > 0; --i) {
        script += "tap " + std::to_string(int(layout.cellCentreX(column))) + " " +
                  std::to_string(int(layout.cellCentreY(row))) + "\nwait 0.4\n";
      }
    }
  }
  return script;
}

std::string playPoint() {
  engine::HarnessOptions o;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  engine::TestHarness h(o);
  engine::Audio::forceNullBackend(true);
  prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
  engine::Ref<MainMenu> menu = MainMenu::createScene();
  h.run(menu);
  const engine::Vec2 at = menu->playItem()->convertToWorldSpaceAR(engine::Vec2());
  prefsCrypted.reset();
  return std::to_string(int(at.x)) + " " + std::to_string(int(at.y));
}

TEST(EndToEnd, PlatformGameAfterAFinishedLevel) {
  ASSERT_TRUE(fs::exists(kFlumo));
  ASSERT_TRUE(fs::exists(kTool));
  const std::string toMap = "wait 2\ntap " + playPoint() + "\nwait 5\n";
  TempDir dir;
  runGame(dir, toMap + "quit\n");
  ASSERT_TRUE(fs::exists(dir.file("lp0.lev")));
  // The map saves nothing: the progress file of this first launch is written here, with the game pending.
  int status = -1;
  run(kTool + " prefs new --out " + dir.file("prefs.ext") + " && " + kTool + " prefs set " + dir.file("prefs.ext") +
          " pendingBonus=4",
      &status);
  ASSERT_EQ(status, 0);
  const std::string taps = solvingTaps(dir);
  ASSERT_FALSE(taps.empty());

  // The lesson's OK button first, then the turns, then Next after the results.
  std::string script = toMap + "tap 180 320\nwait 4\ntap 180 214\nwait 1\n" + taps + "wait 4\ntap 180 320\n";
  script +=
      "wait 2.5\nshot platform-start\n"
      "keydown right\nkeydown space\nwait 6\nshot platform-running\nkeyup right\nkeyup space\n"
      "wait 44\nshot platform-over\ntap 180 200\nwait 3\nshot platform-map\nwait 0.1\nquit\n";
  const auto before = run(kTool + " prefs show " + dir.file("prefs.ext"));
  runGame(dir, script);
  std::error_code kept;
  fs::copy_file(dir.file("run.flumo"), FLUMO_BINARY_DIR "/e2e_platform.flumo", fs::copy_options::overwrite_existing, kept);
  for (const char* shot : {"platform-start.png", "platform-running.png", "platform-over.png", "platform-map.png"}) {
    EXPECT_TRUE(fs::exists(dir.file(shot))) << shot;
    std::error_code ec;
    fs::copy_file(dir.file(shot), std::string(FLUMO_BINARY_DIR "/e2e_") + shot, fs::copy_options::overwrite_existing, ec);
  }
  const std::string json = run(kTool + " prefs show " + dir.file("prefs.ext"));
  EXPECT_EQ(jsonField(json, "valid"), "true") << json;
  EXPECT_EQ(jsonField(json, "pendingBonus"), "0") << json;
  EXPECT_EQ(jsonField(json, "currentLevel"), "1") << json;
  EXPECT_EQ(jsonField(json, "coins"), "5") << "the level's coins and nothing for a lost climb: " << json;
  // The platform game reports its screen (code 7, "unknown") after the level's.
  const auto log = engine::readWholeFile(dir.file("analytics.jsonl"));
  ASSERT_TRUE(log.has_value());
  const std::string text(log->begin(), log->end());
  const auto level = text.rfind("\"Level\"");
  ASSERT_NE(level, std::string::npos);
  EXPECT_NE(text.find("\"unknown\"", level), std::string::npos) << "the platform game did not open";
  EXPECT_NE(text.find("\"Pack\"", text.find("\"unknown\"", level)), std::string::npos) << "no house map after it";
}

}  // namespace
