// The puzzle scene playing the daily board: the board comes from the date, is kept under its own
// settings key with the day it belongs to, and a solved board counts for the streak and stays
// solved for the rest of the day, its results saying so. The progress record is only read (the
// balance on the top bar), never changed or saved.
#include <algorithm>
#include <cstring>

#include "core/texts.h"
#include "engine/io/kv_store.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/text/label.h"
#include "game/main_game.h"

namespace act = engine;

namespace {
constexpr const char* kDailyFont = "fonts/Roboto-Regular.ttf";
}  // namespace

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

void MainGame::showDailyResults() {
  const float W = layout_.width;
  const float rowY = static_cast<float>(3 * layout_.cell / 2);
  auto panel = makeResultsPanel();

  auto next = makeResultsButton("next.png", "next1.png", W - kResultsButtonInset, &MainGame::GameNext);
  next->runAction(act::Sequence::create(act::DelayTime::create(1),
                                        act::Spawn::create(act::FadeIn::create(0.5f), act::ScaleTo::create(0.5f, 1))));
  panel->addChild(next, 110);

  // The two lines stand in the room left of Next, the first a little larger.
  const float textX = (W - kResultsButtonInset - next->getContentSize().width / 2) / 2;
  const int streak = shownStreak(loadDailyStreak(), daily_.day);
  engine::TTFConfig title;
  title.fontFilePath = kDailyFont;
  title.fontSize = 24;
  title.bold = true;
  auto solved = engine::Label::createWithTTF(title, std::string(tr("Solved today")));
  solved->setTextColor(engine::Color4B(255, 255, 255, 255));
  solved->enableOutline(engine::Color4B(0, 90, 0, 255), 1);
  solved->setPosition(textX, rowY + 14);
  panel->addChild(solved, 100);
  auto days = engine::Label::createWithTTF(fillText(tr("Days in a row: {0}"), streak), kDailyFont, 18);
  days->setTextColor(engine::Color4B(255, 214, 90, 255));
  days->setPosition(textX, rowY - 16);
  panel->addChild(days, 100);
  for (engine::Label* line : {solved.get(), days.get()}) {
    // Long wordings shrink to the room they have.
    const float room = 2 * textX - 16;
    const float width = line->getContentSize().width;
    if (width > room && width > 0) line->setScale(room / width);
  }

  results_ = addChild(panel, 1010);
  results_->runAction(act::EaseBounceOut::create(act::MoveTo::create(1, {0, 0})));
}
