// The puzzle scene's opening sequence, its saved state, music, the level label and the ways out
// to the main menu. The player's actions and the win flow live beside it (game_actions.cpp,
// game_flow.cpp); the board as drawn, the buttons and the panels are objects of their own.
#include "game/main_game.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/level_number.h"
#include "core/prefs.h"
#include "core/switches.h"
#include "core/scene_routes.h"
#include "engine/scene/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/io/kv_store.h"
#include "model/level_rules.h"
#include "services/analytics.h"

using engine::Ref;
using engine::Vec2;
namespace act = engine;

namespace {
constexpr const char* kMoveSaveKey = "saveSoon";
}  // namespace

Ref<MainGame> MainGame::createScene() {
  Ref<MainGame> scene(new MainGame());
  if (!scene->init()) return nullptr;
  return scene;
}

MainGame::MainGame() = default;
MainGame::~MainGame() = default;

bool MainGame::init() {
  if (!engine::Scene::init()) return false;
  if (!prefsCrypted) prefsCrypted = loadCryptedSettings();
  setTag(kSceneTag);
  fbScreenView(2);
  loadLevel();
  measureScreen();
  addBackground();
  buildActionBar();
  listenForBoardTouches();
  const bool resumeResults = prepareBoard();
  startPlay();
  startIndicatorRounds();
  preloadSounds();
  if (!isDaily()) {
    // No lesson over the results of a level already won.
    if (!resumeResults) showLessons();
    rememberPosition();
  }
  // After the notices, so that it stays active while one is open.
  addKeyListener();
  if (resumeResults) showResultsAgain();
  return true;
}

void MainGame::loadLevel() {
  settingsLoad();
  system_ = isDaily() ? daily_.system : checkedSystem(*prefsCrypted);
  view_.setSystem(system_, pack_.get());
}

const LevelEntry& MainGame::currentEntry() const {
  return levelEntry(*pack_, system_, checkedEntryLevel(*prefsCrypted));
}

void MainGame::measureScreen() {
  auto* director = engine::Director::getInstance();
  const engine::Size size = director->getVisibleSize();
  const Vec2 origin = director->getVisibleOrigin();
  layout_ = GameLayout::make(size.width, size.height, origin.x, origin.y);
}

void MainGame::addBackground() {
  const bool nightmare = currentEntry().nightmare != 0;
  board_.data.nightmare = currentEntry().nightmare;
  const int W = static_cast<int>(layout_.width), H = static_cast<int>(layout_.height);
  Ref<engine::DrawNode> bg = nightmare ? generateCellBG(W, H, std::rand() % 360, 3, 1.0f, 0.3f, false) : refreshBG();
  background_ = addChild(bg, -1);
}

void MainGame::listenForBoardTouches() {
  auto touches = engine::EventListenerTouchOneByOne::create();
  touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return touchScene(t); };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
}

bool MainGame::prepareBoard() {
  auto& prefs = *prefsCrypted;
  const int level = checkedEntryLevel(prefs);
  bool resumeResults = false;
  // A fresh board for a level not started yet, a finished one, or one never saved.
  if (isDaily()) {
    if (board_.cell(kSourceRow, kSourceColumn).role == kRoleEmpty) {
      Generate();
    } else {
      // Today's board as it was left; solved, it stays solved and says so.
      board_.TraceOn();
      resumeResults = board_.data.solved != 0;
    }
  } else if (prefs.levelStarted[level] == 0) {
    prefs.levelStarted[level] = 1;
    Generate();
  } else if (wonBeforeLeaving()) {
    // Won, and the game closed on the stars before Next: the results come back, and Next pays.
    board_.TraceOn();
    resumeResults = true;
  } else if (board_.data.solved || board_.cell(kSourceRow, kSourceColumn).role == kRoleEmpty) {
    Generate();
  } else {
    // Resumed as saved; the flow distances (not saved) drive the highlight wave and end pulses.
    board_.TraceOn();
  }
  if (!board_.data.highlighted) bar_.show(ActionBar::Highlight, true);
  return resumeResults;
}

void MainGame::startPlay() {
  toggleMusic();
  runDust();
  view_.Display(0);
  bonusUpdate(0, 0);
  resetAutoHint();
}

void MainGame::startIndicatorRounds() {
  if (!hasIndicators(system_)) return;
  const float wait = system_ == 6 ? 1.0f : 2.0f;
  runAction(act::RepeatForever::create(act::Sequence::create(
      act::DelayTime::create(wait), act::CallFunc::create([this] { view_.animateEnded(); }),
      act::DelayTime::create(wait))));
}

void MainGame::preloadSounds() {
  if (isMusic) engine::Audio::preload("sound.ogg/musicwin.ogg");
  if (isSound) engine::Audio::preload("sound.ogg/rotate.ogg");
}

void MainGame::showLessons() {
  const auto& prefs = *prefsCrypted;
  const int pack = checkedPack(prefs);
  const bool nightmare = currentEntry().nightmare != 0;
  if (nightmare && pack <= 14) {
    notice_.showNightmare();
  } else if (!nightmare && pack == 0 && prefs.currentSystem == 0 && prefs.currentLevel == 0) {
    notice_.showStarter();
  }
  if (pack <= 9 && prefs.currentSystem == 1 && prefs.currentLevel == 0) LessonNotice::showColorNotice(*this, layout_);
}

void MainGame::rememberPosition() {
  // Copies of the position for the feedback form, and for wonBeforeLeaving at the next opening.
  const auto& prefs = *prefsCrypted;
  auto& store = engine::KeyValueStore::instance();
  store.setInteger("currentPack", prefs.currentPack);
  store.setInteger("currentSystem", prefs.currentSystem);
  store.setInteger("currentLevel", prefs.currentLevel);
  store.flush();
}

void MainGame::showResultsAgain() {
  board_.data.resultsShown = 0;
  checkWin();
}

bool MainGame::wonBeforeLeaving() const {
  if (!board_.data.solved || !board_.data.resultsShown) return false;
  // The board is this level's when the last opening was at this very position: crediting a level
  // moves the position on, so a board won and credited never matches.
  const auto& prefs = *prefsCrypted;
  const auto& store = engine::KeyValueStore::instance();
  return store.getInteger("currentPack", -1) == prefs.currentPack &&
         store.getInteger("currentSystem", -1) == prefs.currentSystem &&
         store.getInteger("currentLevel", -1) == prefs.currentLevel;
}

void MainGame::onEnter() {
  engine::Scene::onEnter();
  engine::Layer* overlay = notice_.isOpen() ? notice_.layer() : options_.layer();
  if (!overlay) return;
  SceneOverlay::pauseInput(*this);
  getEventDispatcher()->resumeEventListenersForTarget(overlay, true);
  // The back key closes an open notice, so its handler keeps listening then.
  if (notice_.isOpen() && keyTarget_) getEventDispatcher()->resumeEventListenersForTarget(keyTarget_, false);
}

void MainGame::buildActionBar() {
  ActionBar::Handlers handlers;
  handlers.menu = [this] { GameMenu(); };
  handlers.balance = [this] { onCoinBar(); };
  handlers.level = [this] { GameLevel(); };
  handlers.helper = [this](ActionBar::Helper helper, ButtonPhase p) {
    switch (helper) {
      case ActionBar::Undo: GameUndo(p); break;
      case ActionBar::Hint: GameHint(p); break;
      case ActionBar::Highlight: GameHL(p); break;
      case ActionBar::kHelpers: break;
    }
  };
  bar_.build(*this, layout_, std::move(handlers));
  setLevelLabel();
}

void MainGame::addKeyListener() {
  auto keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::Back) {
      onBackKey();
    } else {
      onShortcutKey(key);
    }
  };
  // On a node of its own, so that it can listen on while the rest of the scene waits.
  keyTarget_ = addChild(engine::Node::create());
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, keyTarget_);
}

void MainGame::onBackKey() {
  if (notice_.isOpen()) {
    notice_.close();
    return;
  }
  leaveToMenu(false);
}

void MainGame::GameMenu() { leaveToMenu(true); }

void MainGame::leaveToMenu(bool vibrate) {
  if (leaving_) return;
  leaving_ = true;
  // A level whose results are showing is already won: leaving must not lose it.
  if (board_.data.solved && board_.data.resultsShown) creditLevel();
  settingsSave();
  if (vibrate) {
    clickFeedback();
  } else {
    playEffect("sound.ogg/rotate.ogg");
  }
  if (isMusic && musicId_ != engine::Audio::kInvalidId) {
    engine::Audio::stop(musicId_);
    musicId_ = engine::Audio::kInvalidId;
  }
  engine::Director::getInstance()->replaceScene(sceneRoutes().menu());
}

void MainGame::GameLevel() {
  clickFeedback();
  if (board_.data.solved) return;
  if (options_.isOpen()) {
    options_.close();
  } else {
    options_.show();
  }
}

void MainGame::setLevelLabel() {
  if (isDaily()) {
    bar_.setLevelText(dailyLabel(daily_.day));
    return;
  }
  const auto& p = *prefsCrypted;
  bar_.setLevelText(flow::levelLabelText(p.currentPack, p.currentSystem, p.currentLevel));
}

void MainGame::toggleMusic() {
  if (musicId_ != engine::Audio::kInvalidId) {
    engine::Audio::stop(musicId_);
    musicId_ = engine::Audio::kInvalidId;
  }
  if (!isMusic) return;
  musicId_ = engine::Audio::play(
      flow::levelMusic(board_.data.solved != 0, board_.data.nightmare != 0, prefsCrypted->currentLevel), true, 0.5f,
      engine::AudioGroup::Music);
}

void MainGame::settingsSave() {
  if (isDaily()) {
    dailySave();
    return;
  }
  auto& store = engine::KeyValueStore::instance();
  store.setData("prefs", &board_.data, sizeof(SavedBoard));
  store.flush();
  saveCryptedSettings(*prefsCrypted);
}

void MainGame::saveSoon() {
  // Not on every tap (a save writes and syncs two files), but soon: a game closed or killed in the
  // middle of a level keeps the board and what was spent on it, give or take these seconds.
  constexpr float kMoveSaveSeconds = 2;
  if (leaving_ || isScheduled(kMoveSaveKey)) return;
  scheduleOnce([this](float) { settingsSave(); }, kMoveSaveSeconds, kMoveSaveKey);
}

void MainGame::settingsLoad() {
  if (isDaily()) {
    dailyLoad();
    return;
  }
  const SavedBoard fallback = defaultSavedBoard();
  const engine::Bytes fallbackBytes(reinterpret_cast<const std::uint8_t*>(&fallback),
                                    reinterpret_cast<const std::uint8_t*>(&fallback) + sizeof(fallback));
  const engine::Bytes saved = engine::KeyValueStore::instance().getData("prefs", fallbackBytes);
  board_.loadSaved(saved.data(), std::min(saved.size(), sizeof(SavedBoard)));
  pack_ = loadPack(checkedPack(*prefsCrypted));
}

void MainGame::Generate() {
  const auto& p = *prefsCrypted;
  if (!isDaily()) {
    if (p.currentPack == 0 && p.currentSystem == 0 && p.currentLevel == 0) fbTutorialBegin();
    fbLevelStart();
  }
  board_.Generate(levelEntry(*pack_, system_, checkedEntryLevel(p)));
  history_.clear();
  setLevelLabel();
  bar_.show(ActionBar::Undo, false);
  settingsSave();
}
