// A headless puzzle scene on a fixed clock, with the silent audio backend and the recording
// analytics client; helpers to find pieces and tap cells the way a player would.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "core/prefs.h"
#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/base/clock.h"
#include "engine/io/kv_store.h"
#include "engine/2d/polygon_sprite.h"
#include "engine/testing/test_harness.h"
#include "engine/input/vibration.h"
#include "game/main_game.h"
#include "platform/recording_analytics.h"

// The first nightmare level of a pack (its level, with its system in `system`), or -1.
inline int firstNightmareLevel(int pack, int& system) {
  auto record = loadPack(pack);
  for (int s = 0; s < 7; ++s)
    for (int k = 0; k < 7; ++k)
      if (levelEntry(*record, s, k).nightmare) {
        system = s;
        return k;
      }
  return -1;
}

class GameSceneTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kEpoch = 1'700'000'000;

  void SetUp() override {
    engine::HarnessOptions o;
    o.assetsRoot = FLUMO_BINARY_DIR "/assets";
    o.clockEpoch = kEpoch;
    harness = std::make_unique<engine::TestHarness>(o);
    engine::Audio::forceNullBackend(true);
    engine::Audio::clearRequests();
    engine::resetVibrationRecord();
    analyticsScope = std::make_unique<platform::ScopedAnalyticsClient>(analytics);
    isSound = isMusic = true;
    prefsCrypted = loadCryptedSettings();
  }

  void TearDown() override {
    scene = nullptr;
    harness.reset();
    analyticsScope.reset();
    prefsCrypted.reset();
  }

  // Opens the puzzle on the record's level and lets it settle past the slide-ins.
  MainGame* open(double settle = 2.5) {
    scene = MainGame::createScene();
    if (!scene) return nullptr;
    harness->run(scene);
    harness->advanceSeconds(settle);
    return scene.get();
  }

  // Opens on a given position of a fresh record.
  MainGame* openAt(int pack, int system, int level, std::uint32_t coins = 0) {
    prefsCrypted->currentPack = static_cast<std::uint16_t>(pack);
    prefsCrypted->currentSystem = static_cast<std::uint16_t>(system);
    prefsCrypted->currentLevel = static_cast<std::uint16_t>(level);
    prefsCrypted->packOpen[pack] = 1;
    prefsCrypted->coins = coins;
    return open();
  }

  void tapCellOf(int row, int column) {
    const engine::Vec2 p = scene->boardView().cellCentre(row, column);
    harness->tap(p.x, p.y);
  }

  void tapNode(engine::Node* n) {
    const engine::Vec2 p = n->convertToWorldSpaceAR({0, 0});
    harness->tap(p.x, p.y);
  }

  void closeNotices() {
    if (scene->notice().layer()) harness->keyBack();
    harness->advanceSeconds(0.6);
  }

  bool findCell(bool (*want)(const BoardCell&), int& row, int& column) const {
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardColumns; ++c)
        if (want(scene->board().cell(r, c))) {
          row = r;
          column = c;
          return true;
        }
    return false;
  }

  int playCount(const std::string& file) const {
    int n = 0;
    for (const auto& r : engine::Audio::requests()) n += r.op == engine::AudioOp::Play && r.file == file;
    return n;
  }

  std::unique_ptr<engine::TestHarness> harness;
  platform::RecordingAnalytics analytics;
  std::unique_ptr<platform::ScopedAnalyticsClient> analyticsScope;
  engine::Ref<MainGame> scene;
};
