// Launch sequence and the background/foreground hooks.
#include "app/game_app.h"

#include "app/asset_bucket.h"
#include "app/data_notices.h"
#include "app/scene_routes.h"
#include "core/prefs.h"
#include "core/texts.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"
#include "engine/io/file_utils.h"
#include "engine/base/log.h"
#include "menu/main_menu.h"
#include "platform/analytics_client.h"
#include "platform/local_game_services.h"
#include "platform/online_clients.h"
#include "services/analytics.h"
#include "services/play_services.h"

namespace {

constexpr float kDesignWidth = 360;
constexpr float kDesignHeight = 640;
// The longest the game waits at exit for its server to take what waits (a down server answers a
// refusal at once; one that does not answer is given up on).
constexpr double kOnlineExitSeconds = 1.5;

}  // namespace

GameApp::GameApp() = default;

GameApp::~GameApp() {
  // With a game service: the last level's events and scores leave now rather than next run.
  platform::finishOnlineWork(kOnlineExitSeconds);
  if (PlayServicesInstance == playServices_.get()) PlayServicesInstance = nullptr;
  engine::Audio::end();
}

void GameApp::initSurfaceAttributes(engine::SurfaceAttributes& attrs) {
  attrs.red = 8;
  attrs.green = 8;
  attrs.blue = 8;
  attrs.alpha = 8;
  attrs.depth = 24;
  attrs.stencil = 8;
  attrs.samples = 0;
}

bool GameApp::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  if (!director->hasView()) director->createView("Flumo");
  director->setAnimationInterval(1.0 / 60);
  director->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FixedWidth);

  const engine::Size frame = director->getFrameSize();
  const AssetBucket bucket = assetBucketForWidth(int(frame.width));
  director->setContentScaleFactor(bucket.scale);
  engine::addSearchPath(bucket.folder);

  engine::setNoticeWording(tr);
  setLanguage(systemLanguage());  // until the player's pick is read from the data folder below
  // One copy of the game per data folder: a second one would save over the first one's progress.
  const std::string data = engine::writablePath();
  if (engine::lockDataFolder(data) == engine::FolderLock::Busy) {
    engine::holdWrites(data, "another copy of the game has the data folder");
    engine::tellPlayer("lock", std::string(tr("Flumo is already running with this data folder, so this copy plays without saving.")));
  } else {
    // Saves of a process that was killed mid-write leave their temporary files behind.
    engine::removeStaleTempFiles(data);
    engine::removeStaleTempFiles(platform::LocalGameServices::folder());
  }
  DataNotices::install();
  applyStartLanguage();
  prefsCrypted = loadCryptedSettings();

  playServices_ = std::make_unique<PlayServices>();
  PlayServicesInstance = playServices_.get();
  PlayServicesInstance->init();

  platform::analyticsClient().init();
  platform::analyticsClient().setUserProperty("screen_resolution",
                                              screenResolutionText(int(frame.width), int(frame.height)));

  installAppSceneRoutes();
  director->runWithScene(MainMenu::createScene());
  return true;
}

void GameApp::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
  engine::Audio::pauseAll();
  FLUMO_LOGD("FLUMO: applicationDidEnterBackground - Audio::pauseAll");
}

void GameApp::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
  engine::Audio::resumeAll();
  FLUMO_LOGD("FLUMO: applicationWillEnterForeground - Audio::resumeAll");
  fbAppOpen();
}
