// The end of a level: the win sequence, the results panel with its stars, replay and next,
// skipping, and GameNextLevel, which pays, saves, reports and hands over to the next scene.
#include <cstdlib>

#include "core/level_number.h"
#include "core/prefs.h"
#include "core/switches.h"
#include "core/scene_routes.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/base/clock.h"
#include "engine/scene/director.h"
#include "game/game_effects.h"
#include "model/level_rules.h"
#include "game/main_game.h"
#include "services/analytics.h"
#include "services/play_services.h"

using engine::Ref;
using engine::Vec2;
namespace act = engine;

void MainGame::checkWin() {
  if (!board_.data.solved) {
    const bool done = board_.testCompletion();
    view_.Display(1);
    if (!done) return;
    board_.markSolved();
    history_.clear();
    view_.Display(0);
    toggleMusic();
  }
  if (board_.data.resultsShown) {
    GameNextLevel();
    return;
  }
  board_.data.resultsShown = 1;
  autoHint_ = false;
  coinsEarned_ = board_.getStarsCount();

  const bool unpowered = view_.fadeUnpowered();
  settingsSave();
  // The day counts once it is solved, whether or not the player stays for Next.
  if (isDaily()) dailyFinish();
  for (auto helper : {ActionBar::Undo, ActionBar::Hint, ActionBar::Highlight}) bar_.show(helper, false);

  showRing(1000, {static_cast<float>(layout_.x0 + 5.5 * layout_.cell), static_cast<float>(layout_.y0 + 6.5 * layout_.cell)},
           unpowered ? 1.0f : 0.0f);
  if (system_ == 4) view_.removeIndicators();
  view_.pulseEnds();
  ShowResults();
}

void MainGame::showRing(int z, Vec2 position, float delay) {
  auto ring = makeRingBurst(layout_.cell);
  ring->setPosition(position);
  ring->setVisible(false);
  addChild(ring, z);
  // Once its stars have run out the burst leaves the scene, so replays do not pile them up.
  ring->runAction(act::Sequence::create(act::DelayTime::create(delay), act::CallFuncN::create([](engine::Node* n) {
                                          n->setVisible(true);
                                          startEmitter(n, true);
                                        })));
}

engine::Ref<engine::LayerColor> MainGame::makeResultsPanel() const {
  const float panelHeight = 3.0f * static_cast<float>(layout_.cell);
  auto panel = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), layout_.width, panelHeight);
  panel->setPosition(layout_.originX, layout_.originY - panelHeight);
  return panel;
}

engine::Ref<GameButton> MainGame::makeResultsButton(const char* image, const char* pressedImage, float x,
                                                    void (MainGame::*onPress)()) {
  auto button = GameButton::create(image, pressedImage);
  button->setPosition(x, static_cast<float>(3 * layout_.cell / 2));
  button->setScale(0.2f);
  button->setOpacity(0);
  button->setHandler([this, onPress](GameButton*, ButtonPhase p) {
    if (p == ButtonPhase::Ended) (this->*onPress)();
  });
  return button;
}

void MainGame::ShowResults() {
  if (isDaily()) {
    showDailyResults();
    return;
  }
  if (isSound) engine::Audio::preload("sound.ogg/star.ogg");
  const int stars = coinsEarned_;
  const float W = layout_.width, H = layout_.height;
  auto panel = makeResultsPanel();

  auto appear = [] {
    return act::Sequence::create(act::DelayTime::create(2),
                                 act::Spawn::create(act::FadeIn::create(0.5f), act::ScaleTo::create(0.5f, 1)));
  };
  if (stars <= 4) {
    auto reload = makeResultsButton("reload.png", "reload1.png", kResultsButtonInset, &MainGame::GameReload);
    reload->runAction(appear());
    panel->addChild(reload, 110);
  }
  auto next = makeResultsButton("next.png", "next1.png", W - kResultsButtonInset, &MainGame::GameNext);
  next->runAction(act::Sequence::create(
      appear(), act::CallFuncN::create([](engine::Node* n) {
        n->runAction(act::RepeatForever::create(act::Sequence::create(
            act::DelayTime::create(3), act::ScaleTo::create(0.15f, 1.1f, 0.9f), act::ScaleTo::create(0.3f, 0.9f, 1.1f),
            act::ScaleTo::create(0.3f, 1.1f, 0.9f), act::ScaleTo::create(0.3f, 0.9f, 1.1f), act::ScaleTo::create(0.15f, 1))));
      })));
  panel->addChild(next, 110);

  const float buttonSize = next->getContentSize().width;
  for (int i = 0; i < 5; ++i) {
    const StarSlot place = resultStarPlace(layout_, i);
    auto off = engine::Sprite::create("star_off.png");
    const StarSlot shift = resultStarShiftInPanel(layout_, stars, i, off->getContentSize().height, buttonSize);
    auto makeRoom = [shift] {
      return act::Sequence::create(act::DelayTime::create(2), act::MoveBy::create(0.3f, {shift.x, shift.y}));
    };
    off->setPosition(place.x, place.y);
    off->runAction(makeRoom());
    panel->addChild(off, 100);
    if (i >= stars) continue;
    auto on = engine::Sprite::create("star_on.png");
    on->setPosition(W / 2, H / 2);
    on->setOpacity(0);
    const float wait = 1 + 0.2f * i;
    on->runAction(act::Sequence::create(
        act::DelayTime::create(wait),
        act::Spawn::create(act::FadeIn::create(0.25f),
                           act::EaseExponentialOut::create(act::MoveTo::create(0.5f, {place.x, place.y})))));
    on->runAction(makeRoom());
    on->runAction(act::Sequence::create(act::DelayTime::create(wait + 0.2f),
                                        act::CallFunc::create([] { playEffect("sound.ogg/star.ogg"); })));
    panel->addChild(on, 101);
  }
  results_ = addChild(panel, 1010);
  results_->runAction(act::EaseBounceOut::create(act::MoveTo::create(1, {0, 0})));
}

void MainGame::GameReload() {
  clickFeedback();
  if (results_) {
    results_->removeFromParent();
    // Must be null again, because focusTargets takes a set pointer to mean that the panel is open.
    results_ = nullptr;
  }
  levelRebuild();
  toggleMusic();
}

void MainGame::levelRebuild() {
  view_.removeSprites();
  Generate();
  view_.Display(0);
  bonusUpdate(0, 0);
  resetAutoHint();
}

// Marks the level as solved with its results shown, so that checkWin would go straight on. With
// skip_ set, creditLevel moves the position forward but pays nothing.
void MainGame::levelOptionsSkipLevel() {
  board_.data.solved = 1;
  board_.data.resultsShown = 1;
  skip_ = true;
  GameNextLevel();
}

void MainGame::GameNext() {
  clickFeedback();
  GameNextLevel();
}

void MainGame::GameNextLevel() {
  if (leaving_) return;
  leaving_ = true;
  creditLevel();
  if (musicId_ != engine::Audio::kInvalidId) {
    engine::Audio::stop(musicId_);
    musicId_ = engine::Audio::kInvalidId;
  }
  settingsSave();
  const SceneRoutes& routes = sceneRoutes();
  engine::Director::getInstance()->replaceScene(isDaily() ? routes.menu() : routes.afterLevel(prefsCrypted->pendingBonus));
}

void MainGame::creditLevel() {
  if (isDaily()) {
    // A daily puzzle solved through checkWin has already been through this call, so it comes here
    // a second time on leaving. It earns no coins or score in this method and leaves currentLevel
    // alone.
    dailyFinish();
    return;
  }
  auto& prefs = *prefsCrypted;
  const auto now = static_cast<std::uint32_t>(engine::wallClockSeconds());

  // Chosen with currentLevel still at the finished level, for a skipped level as well as a played
  // one.
  const flow::BonusChoice bonus = flow::chooseBonus(prefs.currentLevel, prefs.lastBonus, prefs.lastBonusTime, now);
  if (bonus.chosen) {
    prefs.lastBonusTime = now;
    prefs.pendingBonus = bonus.bonus;
    prefs.lastBonus = bonus.bonus;
  }

  // The level just finished, before the position moves on.
  const int pack = checkedPack(prefs), system = checkedSystem(prefs), level = checkedEntryLevel(prefs);
  if (skip_) {
    ++prefs.currentLevel;
  } else {
    const int c = coinsEarned_;
    const bool nightmare = levelEntry(*pack_, system, level).nightmare != 0;
    if (nightmare) ++prefs.nightmareDone;
    if (board_.data.moves == 0) prefs.lazyWorker = 1;
    prefs.score += static_cast<std::uint32_t>(flow::scoreGain(nightmare, c));
    board_.data.totalExtraTurns += board_.data.extraTurns;
    ++prefs.currentLevel;
    prefs.coins += static_cast<std::uint32_t>(c);
    // The new coins, score and position are stored before the reports go out.
    settingsSave();
    fbEarnCurrency(c);
    fbLevelEnd(pack, system, level);
    if (completesTutorial(pack, system, level)) fbTutorialComplete();
    if (PlayServicesInstance) PlayServicesInstance->updateLeaderboards();
  }
  if (PlayServicesInstance) PlayServicesInstance->saveGame();
}
