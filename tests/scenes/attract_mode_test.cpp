// The attract mode: a minute untouched on the main menu starts a demo played by the bot in a
// scratch copy of the data folder; a touch, a key or the window losing the focus ends it and brings the menu back, with the
// player's files and the record in memory exactly as they were.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "app/attract_mode.h"
#include "engine/io/kv_store.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "model/board.h"
#include "packs/pack_record.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

namespace fs = std::filesystem;

class AttractModeTest : public scenetest::SceneTest {
 protected:
  // Every file of the data folder, by path, byte for byte.
  static std::map<std::string, std::string> filesIn(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
  }
  static std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void step(AttractMode& attract, double seconds) {
    for (int f = 0; f < int(seconds * 60); ++f) {
      attract.beforeUpdate(1.0 / 60);
      harness.advance(1);
    }
  }
  bool isRecord(const prefsCryptedType& r) { return std::memcmp(&r, prefsCrypted.get(), sizeof r) == 0; }
};

TEST_F(AttractModeTest, ADemoPlaysOnACopyAndATouchOrAKeyBringsTheMenuBackWithNothingWritten) {
  // A player some way in: a saved record and settings.
  prefsCrypted->coins = 12;
  ASSERT_TRUE(saveCryptedSettings(*prefsCrypted));
  engine::KeyValueStore::instance().setInteger("sound", 1);
  ASSERT_TRUE(engine::KeyValueStore::instance().flush());
  harness.run(MainMenu::createScene());

  struct Wake {
    const char* name;
    std::function<void()> input;
  };
  const Wake wakes[] = {
      {"touch", [] { engine::Director::getInstance()->queueTouch(engine::EventTouch::EventCode::Began, 0, {180, 300}); }},
      {"key", [] { engine::Director::getInstance()->queueKey(engine::KeyCode::Space, true); }},
      {"the window losing the focus", [] { engine::Director::getInstance()->queueFocusLost(); }},
  };
  AttractMode attract;
  for (const Wake& wake : wakes) {
    SCOPED_TRACE(wake.name);
    const auto files = filesIn(harness.dataDir());
    const prefsCryptedType record = *prefsCrypted;
    ASSERT_EQ(harness.runningScene()->getTag(), MainMenu::kSceneTag);

    step(attract, 59);
    EXPECT_FALSE(attract.demoRunning());
    step(attract, 2);
    ASSERT_TRUE(attract.demoRunning());
    const std::string scratch = attract.scratchFolder();
    ASSERT_FALSE(scratch.empty());

    // The bot opens the house and turns pieces; the board it saves goes to the scratch folder.
    const std::string settings = files.at(harness.dataDir() + "settings.kv");
    bool played = false;
    for (int f = 0; f < 60 * 30 && attract.demoRunning() && !played; ++f) {
      step(attract, 1.0 / 60);
      played = harness.runningScene()->getTag() == MainGame::kSceneTag && bytesOf(scratch + "settings.kv") != settings;
    }
    EXPECT_TRUE(played);
    ASSERT_TRUE(attract.demoRunning());

    wake.input();
    step(attract, 0.1);
    EXPECT_FALSE(attract.demoRunning());
    EXPECT_EQ(settledScene()->getTag(), MainMenu::kSceneTag);
    EXPECT_FALSE(fs::exists(scratch));
    EXPECT_TRUE(isRecord(record));
    EXPECT_EQ(filesIn(harness.dataDir()), files);
  }
  EXPECT_EQ(attract.demosPlayed(), 3);
}

TEST_F(AttractModeTest, ADemoLeftAloneEndsOnItsSolvedLevelWithoutGoingOn) {
  ASSERT_TRUE(saveCryptedSettings(*prefsCrypted));
  harness.run(MainMenu::createScene());
  const auto files = filesIn(harness.dataDir());
  const prefsCryptedType record = *prefsCrypted;
  AttractMode attract;
  step(attract, 61);
  ASSERT_TRUE(attract.demoRunning());
  bool puzzle = false, wentOn = false;
  for (int f = 0; f < 60 * 90 && attract.demoRunning(); ++f) {
    step(attract, 1.0 / 60);
    const int tag = harness.runningScene()->getTag();
    wentOn = wentOn || (puzzle && (tag == 2 || (tag >= 5 && tag <= 8)));
    puzzle = puzzle || tag == 3;
  }
  EXPECT_TRUE(puzzle);
  EXPECT_FALSE(wentOn);  // no Next: the level flow's payment, scores and reports stay out of it
  EXPECT_FALSE(attract.demoRunning());
  EXPECT_EQ(settledScene()->getTag(), MainMenu::kSceneTag);
  EXPECT_TRUE(isRecord(record));
  EXPECT_EQ(filesIn(harness.dataDir()), files);
}

// Every screen of the demo says "DEMO", and the demo plays the player's level on another board
// than the one the player will meet there; the menu it comes back to has no mark.
TEST_F(AttractModeTest, TheDemoIsMarkedAndPlaysABoardThePlayerWillNotMeetNext) {
  prefsCrypted->currentLevel = 2;
  prefsCrypted->levelStarted[2] = 1;
  ASSERT_TRUE(saveCryptedSettings(*prefsCrypted));
  (void)loadPack(0);  // the player's house as the player has it
  harness.run(MainMenu::createScene());
  AttractMode attract;
  step(attract, 61);
  ASSERT_TRUE(attract.demoRunning());
  std::set<int> marked, unmarked;
  std::map<engine::Scene*, int> framesOn;
  std::vector<std::uint8_t> demoBoard;
  for (int f = 0; f < 60 * 60 && attract.demoRunning(); ++f) {
    step(attract, 1.0 / 60);
    engine::Scene* scene = harness.runningScene();
    if (!attract.demoRunning() || harness.director().isInTransition() || scene->getTag() == 0) continue;
    // A scene is marked by the frame after it came.
    if (++framesOn[scene] < 2) continue;
    (scene->getChildByName(AttractMode::kMarkName) ? marked : unmarked).insert(scene->getTag());
    auto* game = dynamic_cast<MainGame*>(scene);
    if (game && demoBoard.empty() && !game->board().data.solved) {
      for (const BoardCell& c : game->board().data.cells) demoBoard.push_back(c.solution);
    }
  }
  EXPECT_TRUE(marked.count(MainMenu::kSceneTag) && marked.count(MainGame::kSceneTag)) << marked.size();
  EXPECT_TRUE(unmarked.empty()) << *unmarked.begin();
  ASSERT_FALSE(demoBoard.empty());
  step(attract, 1);
  ASSERT_EQ(settledScene()->getTag(), MainMenu::kSceneTag);
  EXPECT_EQ(harness.runningScene()->getChildByName(AttractMode::kMarkName), nullptr);

  // The board the player meets on that level.
  Board own;
  own.Generate(levelEntry(*loadPack(0), 0, 2));
  std::vector<std::uint8_t> ownBoard;
  for (const BoardCell& c : own.data.cells) ownBoard.push_back(c.solution);
  EXPECT_NE(demoBoard, ownBoard);
}

TEST_F(AttractModeTest, TheAppEndingMidDemoTakesItsScratchFolderAndAStartClearsACrashedOne) {
  ASSERT_TRUE(saveCryptedSettings(*prefsCrypted));
  const prefsCryptedType record = *prefsCrypted;
  harness.run(MainMenu::createScene());
  std::string scratch;
  {
    AttractMode attract;
    step(attract, 61);
    ASSERT_TRUE(attract.demoRunning());
    scratch = attract.scratchFolder();
    ASSERT_TRUE(fs::is_directory(scratch));
    prefsCrypted->coins += 5;  // the demo's play
    engine::Director::getInstance()->shutdown();
  }
  EXPECT_FALSE(fs::exists(scratch));
  EXPECT_EQ(engine::writablePath(), harness.dataDir());
  EXPECT_TRUE(isRecord(record));

  // A crashed run's demo folder (its process is gone) is cleared when the next one starts.
  const pid_t crashed = ::fork();
  if (crashed == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(crashed, nullptr, 0), crashed);
  const fs::path left = fs::temp_directory_path() / ("flumo-demo-" + std::to_string(crashed) + "-Zz9Zz9");
  fs::create_directories(left / "packs");
  AttractMode next;
  EXPECT_FALSE(fs::exists(left));
}

TEST_F(AttractModeTest, AnyInputOnTheMenuStartsTheMinuteAgain) {
  harness.run(MainMenu::createScene());
  AttractMode attract;
  step(attract, 40);
  engine::Director::getInstance()->queueKey(engine::KeyCode::A, true);
  step(attract, 30);
  EXPECT_FALSE(attract.demoRunning());
  step(attract, 31);
  EXPECT_TRUE(attract.demoRunning());
}

}  // namespace
