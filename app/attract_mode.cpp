#include "app/attract_mode.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/io/file_io.h"
#include "engine/base/log.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "platform/services_overlay.h"

namespace fs = std::filesystem;
using engine::Director;

namespace {

constexpr double kShowSolvedSeconds = 4;  // the demo's solved board stays on screen this long

// The files a demo may read: everything in the data folder but the logs.
bool copyDataFolder(const std::string& from, const std::string& to) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from, ec)) {
    const fs::path relative = fs::relative(entry.path(), from, ec);
    const std::string name = entry.path().filename().string();
    if (name == "analytics.jsonl" || name == "flumo.log") continue;
    if (entry.is_directory()) {
      fs::create_directories(fs::path(to) / relative, ec);
    } else if (entry.is_regular_file()) {
      fs::copy_file(entry.path(), fs::path(to) / relative, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) return false;
  }
  return !ec;
}

}  // namespace

AttractMode::AttractMode() { engine::removeStaleScratchFolders(kScratchPrefix); }

AttractMode::~AttractMode() {
  if (scratch_) restore();
}

void AttractMode::beforeUpdate(double dt) {
  Director* d = Director::getInstance();
  // Whatever the platform queued since the last update is the player's: the bot queues its own
  // after this look.
  const bool touched = d->queuedInputCount() > 0;
  engine::Scene* scene = d->getRunningScene();
  switch (state_) {
    case State::Idle:
      // The services card may show a link code for minutes while the player walks to the other
      // device: no demo replaces it.
      if (touched || !scene || scene->getTag() != MainMenu::kSceneTag || d->isInTransition() ||
          platform::servicesOverlayOpen()) {
        idle_ = 0;
        return;
      }
      idle_ += dt;
      if (idle_ >= kIdleSeconds) startDemo();
      return;
    case State::Demo:
      if (touched) {
        d->dropQueuedInput();
        stopDemo();
        return;
      }
      if (auto* game = dynamic_cast<MainGame*>(scene); game && scene->getTag() == MainGame::kSceneTag && game->board().data.solved) {
        // The stars are the demo's end: the bot takes no Next (nothing goes to the scores).
        bot_->setHandsOff(true);
        solvedFor_ += dt;
        if (solvedFor_ >= kShowSolvedSeconds) {
          stopDemo();
          return;
        }
      }
      bot_->beforeUpdate(dt);
      return;
    case State::Leaving:
      if (touched) d->dropQueuedInput();
      stopDemo();
      return;
  }
}

void AttractMode::startDemo() {
  playerFolder_ = engine::writablePath();
  engine::ScratchFolder scratch(kScratchPrefix);
  if (!scratch.made() || !copyDataFolder(playerFolder_, scratch.path())) {
    FLUMO_LOGW("FLUMO: no scratch folder for the demo");
    idle_ = 0;
    return;
  }
  scratch_ = std::move(scratch);
  if (prefsCrypted) savedRecord_ = *prefsCrypted;
  engine::setWritablePath(scratch_->path());
  bot_ = std::make_unique<Autoplay>(0, std::uint32_t(std::time(nullptr)));
  state_ = State::Demo;
  solvedFor_ = 0;
  ++demos_;
  FLUMO_LOGI("FLUMO: demo starts");
}

void AttractMode::stopDemo() {
  Director* d = Director::getInstance();
  state_ = State::Leaving;
  // The demo's scene goes first (nothing it does on its way out may reach the player's files),
  // then the record and the folder come back, then a new menu.
  if (!blank_) {
    if (d->isInTransition() || d->isSceneChangePending()) return;  // a replace now would be dropped
    engine::Audio::stopAll();
    blank_ = engine::Scene::create();
    d->replaceScene(blank_);
    return;
  }
  if (d->getRunningScene() != blank_.get()) return;
  restore();
  d->replaceScene(MainMenu::createScene());
  blank_ = nullptr;
  bot_.reset();
  idle_ = 0;
  state_ = State::Idle;
  FLUMO_LOGI("FLUMO: demo ends");
}

void AttractMode::restore() {
  engine::setWritablePath(playerFolder_);
  if (savedRecord_) {
    if (prefsCrypted)
      *prefsCrypted = *savedRecord_;
    else
      prefsCrypted = std::make_unique<prefsCryptedType>(*savedRecord_);
  }
  savedRecord_.reset();
  scratch_.reset();
}
