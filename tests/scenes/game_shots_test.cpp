// The puzzle scene's screens as a player sees them, at a phone, a tall and a tablet frame: a level
// of every system, a nightmare level, the results, the options panel and both notices. Each
// frame must show the board's art over its background; with FLUMO_SHOTS_DIR set the frames are
// also written there as PNG files for review (scripts/shots_game.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/prefs.h"
#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/testing/test_harness.h"
#include "game/main_game.h"
#include "tests/scenes/game_fixture.h"
#include "tests/scenes/shots.h"

namespace {

using shots::Frame;

class GameShots : public ::testing::TestWithParam<Frame> {
 protected:
  void SetUp() override {
    const Frame f = GetParam();
    engine::HarnessOptions o;
    o.frameWidth = f.width;
    o.frameHeight = f.height;
    o.bucket = f.bucket;
    o.contentScale = f.scale;
    o.assetsRoot = FLUMO_BINARY_DIR "/assets";
    o.clockEpoch = 1'700'000'000;
    harness = std::make_unique<engine::TestHarness>(o);
    engine::Audio::forceNullBackend(true);
    isSound = isMusic = true;
    prefsCrypted = loadCryptedSettings();
  }
  void TearDown() override {
    scene = nullptr;
    harness.reset();
    prefsCrypted.reset();
  }

  void openAt(int pack, int system, int level, std::uint32_t coins) {
    std::srand(7);
    prefsCrypted->currentPack = static_cast<std::uint16_t>(pack);
    prefsCrypted->currentSystem = static_cast<std::uint16_t>(system);
    prefsCrypted->currentLevel = static_cast<std::uint16_t>(level);
    prefsCrypted->packOpen[pack] = 1;
    prefsCrypted->coins = coins;
    prefsCrypted->levelStarted[level] = 0;  // a level not played yet: generated afresh
    scene = MainGame::createScene();
    ASSERT_TRUE(scene);
    harness->run(scene);
  }

  void shot(const std::string& name) { shots::check(*harness, name, GetParam()); }

  void tapAt(engine::Vec2 p) { harness->tap(p.x, p.y); }

  std::unique_ptr<engine::TestHarness> harness;
  engine::Ref<MainGame> scene;
};

TEST_P(GameShots, EverySystem) {
  for (int system = 0; system < 7; ++system) {
    openAt(6, system, 3, 4);
    harness->advanceSeconds(3);
    // A few turns so that the flow shows on the pieces and fixtures.
    const auto wrong = wrongCells(scene->board());
    for (size_t i = 0; i < wrong.size() && i < 6; ++i) tapAt(scene->boardView().cellCentre(wrong[i].row, wrong[i].column));
    harness->advanceSeconds(2);
    shot("system" + std::to_string(system));
  }
}

TEST_P(GameShots, NightmareLevelAndItsNotice) {
  int system = -1;
  const int level = firstNightmareLevel(12, system);
  ASSERT_GE(level, 0);
  openAt(12, system, level, 0);
  harness->advanceSeconds(3);
  ASSERT_NE(scene->notice().layer(), nullptr);
  shot("notice_nightmare");
  harness->keyBack();
  harness->advanceSeconds(3);
  shot("nightmare");
}

TEST_P(GameShots, StarterNotice) {
  openAt(0, 0, 0, 0);
  harness->advanceSeconds(3);
  ASSERT_NE(scene->notice().layer(), nullptr);
  shot("notice_starter");
}

TEST_P(GameShots, ResultsAndOptions) {
  openAt(6, 0, 2, 3);
  harness->advanceSeconds(2.5);
  tapAt(scene->actionBar().levelButton()->convertToWorldSpaceAR({0, 0}));
  harness->advanceSeconds(1.2);
  ASSERT_NE(scene->options().layer(), nullptr);
  shot("options");
  harness->keyBack();
  harness->advanceSeconds(1.2);

  // Solve it with one wasted turn: four stars, both buttons.
  const auto wrong = wrongCells(scene->board());
  ASSERT_FALSE(wrong.empty());
  for (int i = 0; i < 4; ++i) tapAt(scene->boardView().cellCentre(wrong[0].row, wrong[0].column));
  for (int guard = 0; guard < 400 && !scene->board().data.solved; ++guard) {
    const auto left = wrongCells(scene->board());
    if (left.empty()) break;
    const BoardCell& c = scene->board().cell(left[0].row, left[0].column);
    const int taps = tapsToSolve(c.current, c.solution);
    for (int i = 0; i < taps && !scene->board().data.solved; ++i) tapAt(scene->boardView().cellCentre(left[0].row, left[0].column));
  }
  ASSERT_TRUE(scene->board().data.solved);
  harness->advanceSeconds(3.5);
  shot("results");
}

TEST_P(GameShots, ResultsWithFiveStarsAndTheCursorOnNext) {
  openAt(6, 0, 2, 3);
  harness->advanceSeconds(2.5);
  for (int guard = 0; guard < 400 && !scene->board().data.solved; ++guard) {
    const auto left = wrongCells(scene->board());
    if (left.empty()) break;
    const BoardCell& c = scene->board().cell(left[0].row, left[0].column);
    const int taps = tapsToSolve(c.current, c.solution);
    for (int i = 0; i < taps && !scene->board().data.solved; ++i) tapAt(scene->boardView().cellCentre(left[0].row, left[0].column));
  }
  ASSERT_TRUE(scene->board().data.solved);
  ASSERT_EQ(scene->coinsEarned(), 5);
  harness->advanceSeconds(3.5);
  harness->key(engine::KeyCode::Enter);  // shows the cursor, on Next
  shot("results_five");
}

TEST_P(GameShots, ProgressCard) {
  prefsCrypted->score = 412;
  prefsCrypted->nightmareDone = 3;
  openAt(3, 1, 2, 57);
  harness->advanceSeconds(3);
  if (scene->notice().layer()) harness->keyBack();
  harness->advanceSeconds(1);
  tapAt(scene->actionBar().coinButton()->convertToWorldSpaceAR({0, 0}));
  harness->advanceSeconds(1);
  ASSERT_NE(scene->progressCard().layer(), nullptr);
  shot("progress_card");
}

INSTANTIATE_TEST_SUITE_P(Frames, GameShots,
                         ::testing::Values(Frame{720, 1280, "72", 2}, Frame{1080, 2340, "108", 3},
                                           Frame{1536, 2048, "144", 4}),
                         shots::frameName);

}  // namespace
