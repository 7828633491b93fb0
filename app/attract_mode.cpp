#include "app/attract_mode.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/prefs.h"
#include "core/texts.h"
#include "engine/audio/audio.h"
#include "engine/scene/actions/actions.h"
#include "engine/text/label.h"
#include "engine/scene/director.h"
#include "engine/io/file_io.h"
#include "engine/base/log.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "packs/pack_record.h"
#include "platform/services_overlay.h"

namespace fs = std::filesystem;
using engine::Director;

namespace {

constexpr double kShowSolvedSeconds = 4;  // the demo's solved board stays on screen this long
constexpr int kMarkZ = 100000;             // above every panel a scene opens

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
      markScene();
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
  reseedDemoLevel();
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

void AttractMode::reseedDemoLevel() {
  if (!prefsCrypted) return;
  prefsCryptedType& demo = *prefsCrypted;
  const int pack = checkedPack(demo), system = checkedSystem(demo), level = checkedEntryLevel(demo);
  std::unique_ptr<PackRecord> record = loadPack(pack);
  LevelEntry& entry = record->levels[system][level];
  // Same size, same ends, another board: the level's own seed is the player's alone.
  const std::uint32_t seed = entry.seed;
  entry.seed = (seed * 1103515245U + 12345U) & 0x7fffffffU;
  if (entry.seed == seed) entry.seed ^= 1;
  engine::writeFileAtomically(packFilePath(pack), record.get(), sizeof *record);
  demo.levelStarted[level] = 0;
}

void AttractMode::markScene() {
  Director* d = Director::getInstance();
  engine::Scene* scene = d->getRunningScene();
  if (!scene || scene == blank_.get() || d->isInTransition() || scene->getChildByName(kMarkName)) return;
  const engine::Size size = d->getVisibleSize();
  const engine::Vec2 origin = d->getVisibleOrigin();
  // At the top between the menu's corner buttons, a little smaller there; under the top bar elsewhere.
  const bool menu = scene->getTag() == MainMenu::kSceneTag;
  engine::TTFConfig config;
  config.fontFilePath = "fonts/Roboto-Regular.ttf";
  config.fontSize = menu ? 22 : 30;
  config.bold = true;
  engine::Ref<engine::Label> mark = engine::Label::createWithTTF(config, std::string(tr("DEMO")));
  mark->setTextColor(engine::Color4B(255, 255, 255, 255));
  mark->enableOutline(engine::Color4B(190, 20, 20, 255), 3);
  mark->setName(kMarkName);
  mark->setPosition(origin.x + size.width / 2, origin.y + size.height - (menu ? 17 : 96));
  mark->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::FadeTo::create(0.8f, 110), engine::FadeTo::create(0.8f, 255))));
  scene->addChild(mark, kMarkZ);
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
