// The puzzle scene playing the daily board: the board comes from the date, is kept under its own
// settings key with the day it belongs to, and a solved board counts for the streak. The
// progress record is only read (the balance on the top bar), never changed or saved.
#include <algorithm>
#include <cstring>

#include "engine/io/kv_store.h"
#include "game/main_game.h"

engine::Ref<MainGame> MainGame::createDaily(int day) {
  engine::Ref<MainGame> scene(new MainGame());
  scene->daily_ = dailyLevelFor(day);
  if (!scene->init()) return nullptr;
  return scene;
}

void MainGame::dailyLoad() {
  // A pack record of our own, every level of the day's system holding the day's level: the
  // scene's drawing reads its colours and entry from there, and no house's file is touched.
  pack_ = std::make_unique<PackRecord>();
  std::memset(pack_.get(), 0, sizeof(PackRecord));
  pack_->systemCount = kSystemsPerPack;
  for (int s = 0; s < kSystemsPerPack; ++s) {
    std::memcpy(pack_->systemColour[s], kSystemColours[s], 3);
    for (int k = 0; k < kLevelsPerSystem; ++k) pack_->levels[s][k] = daily_.entry;
  }
  auto& store = engine::KeyValueStore::instance();
  if (store.getInteger(kDailyBoardDayKey, -1) != daily_.day) return;  // another day's board: start afresh
  const auto saved = store.getData(kDailyBoardKey);
  if (saved) board_.loadSaved(saved->data(), std::min(saved->size(), sizeof(SavedBoard)));
}

void MainGame::dailySave() {
  auto& store = engine::KeyValueStore::instance();
  store.setData(kDailyBoardKey, &board_.data, sizeof(SavedBoard));
  store.setInteger(kDailyBoardDayKey, daily_.day);
  store.flush();
}

void MainGame::dailyFinish() {
  if (skip_ || !board_.data.solved) return;
  DailyStreak streak = loadDailyStreak();
  recordDailySolved(streak, daily_.day);
  saveDailyStreak(streak);
}
