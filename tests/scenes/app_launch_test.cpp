// The application object headless: the launch sequence on frames of several heights, and going to
// the background and back.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/game_app.h"
#include "engine/io/file_utils.h"
#include "engine/base/log.h"
#include "engine/scene/view.h"
#include "menu/main_menu.h"
#include "services/play_services.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

// Starts the real GameApp on a headless harness and watches what it leaves behind: the running
// scene, search paths, audio requests, analytics calls and files. launch() tears down the previous
// app and harness, resets the shared engine state, lets the test prepare the data folder, and then
// starts the app and advances one frame. The app must go before the harness it runs on, both
// between launches and in TearDown.
class Launch : public ::testing::Test {
 protected:
  // A headless frame of this size, launched by the application object as the shell would.
  void launch(int w, int h, const std::function<void(const std::string& dataDir)>& beforeApp = {}) {
    app.reset();
    harness.reset();  // one director: the old harness lets go of it before the next sets it up
    harness = std::make_unique<engine::TestHarness>(scenetest::harnessOptions(w, h));
    // Search paths are shared by all launches, so without this the last entry could come from an
    // earlier frame size.
    engine::setSearchPaths({});
    engine::Audio::forceNullBackend(true);
    engine::Audio::end();
    // Ending the audio may itself be recorded, so the list is cleared afterwards and holds only
    // what the app asks for.
    engine::Audio::clearRequests();
    analytics.clear();
    // The hook runs when the data folder exists but the app does not, so a test can plant files
    // that the launch will find.
    if (beforeApp) beforeApp(harness->dataDir());
    app = std::make_unique<GameApp>();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    harness->advance(1);
  }
  void TearDown() override {
    app.reset();
    harness.reset();
    prefsCrypted.reset();
  }
  std::string userProperty(const std::string& name) const {
    for (const platform::AnalyticsCall& c : analytics.calls)
      if (c.kind == platform::AnalyticsCall::Kind::UserProperty && c.name == name) return c.value;
    // An empty string stands for a property that was not reported.
    return "";
  }
  static bool requested(engine::AudioOp op) {
    const auto& r = engine::Audio::requests();
    return std::any_of(r.begin(), r.end(), [op](const engine::AudioRequest& q) { return q.op == op; });
  }

  // Declared before the scoped client that refers to it, so it is built first and destroyed last.
  platform::RecordingAnalytics analytics;
  platform::ScopedAnalyticsClient scoped{analytics};
  std::unique_ptr<engine::TestHarness> harness;
  std::unique_ptr<GameApp> app;
};

TEST_F(Launch, BucketAndScaleFollowTheFrameWidth) {
  struct Case {
    int w, h;
    const char* folder;
    float scale;
  };
  for (const Case& c : {Case{203, 360, "36", 1}, Case{450, 800, "72", 2}, Case{720, 1280, "72", 2},
                        Case{721, 1282, "108", 3}, Case{1080, 2340, "108", 3}, Case{1081, 1920, "144", 4}}) {
    launch(c.w, c.h);
    engine::Director* d = engine::Director::getInstance();
    EXPECT_FLOAT_EQ(d->getContentScaleFactor(), c.scale) << c.h;
    ASSERT_FALSE(engine::searchPaths().empty());
    const std::string last = engine::searchPaths().back();
    EXPECT_EQ(last.substr(last.size() - std::string(c.folder).size() - 1), std::string(c.folder) + "/") << c.h;
    EXPECT_EQ(userProperty("screen_resolution"), std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_FLOAT_EQ(d->getVisibleSize().width, 360);
    app.reset();
  }
}

TEST_F(Launch, LoadsTheRecordStartsTheServicesAndShowsTheMenu) {
  launch(1080, 2340);
  ASSERT_NE(prefsCrypted, nullptr);
  EXPECT_EQ(prefsCrypted->packOpen[0], 1);
  ASSERT_NE(PlayServicesInstance, nullptr);
  EXPECT_TRUE(PlayServicesInstance->disabled);  // a fresh installation starts with the services off
  ASSERT_NE(harness->runningScene(), nullptr);
  EXPECT_EQ(harness->runningScene()->getTag(), MainMenu::kSceneTag);
  EXPECT_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
  engine::SurfaceAttributes attrs;
  // Starting from 4 shows that the app sets samples to 0 and does not just leave a default.
  attrs.samples = 4;
  app->initSurfaceAttributes(attrs);
  EXPECT_EQ(attrs.depth, 24);
  EXPECT_EQ(attrs.stencil, 8);
  EXPECT_EQ(attrs.samples, 0);
}

TEST_F(Launch, RemovesTheTemporaryFilesOfAKilledRun) {
  // The id of a process that has ended, as a killed run's would be.
  const pid_t child = ::fork();
  // _exit ends the child at once, without running the test program's exit handlers or flushing its
  // copied output buffers.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  // Until it is waited for, an ended child still holds its process id and could pass for a running
  // process.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string suffix = ".tmp-" + std::to_string(child);
  // One of the files lies in a subfolder, so clearing only the top of the data folder would not be
  // enough.
  const std::vector<std::string> litter = {"prefs.ext" + suffix, "settings.kv" + suffix, "lp3.lev" + suffix,
                                           "gameservices/slot-default.bin" + suffix};
  std::string dir;
  launch(720, 1280, [&](const std::string& dataDir) {
    dir = dataDir;
    std::filesystem::create_directories(dataDir + "gameservices");
    for (const std::string& name : litter) std::ofstream(dataDir + name) << "half a save";
  });
  for (const std::string& name : litter) EXPECT_FALSE(std::filesystem::exists(dir + name)) << name;
}

TEST_F(Launch, BackgroundPausesAndForegroundResumesWithoutRebuilding) {
  launch(720, 1280);
  engine::Director* d = engine::Director::getInstance();
  engine::Scene* menu = harness->runningScene();
  engine::setLogCapture(true);
  engine::clearCapturedLog();
  app->applicationDidEnterBackground();
  EXPECT_FALSE(d->isAnimating());
  EXPECT_TRUE(requested(engine::AudioOp::PauseAll));
  EXPECT_NE(engine::capturedLog().find("Audio::pauseAll"), std::string::npos);
  // Dropping the launch events leaves only what the return to the foreground reports.
  analytics.clear();
  app->applicationWillEnterForeground();
  EXPECT_TRUE(d->isAnimating());
  EXPECT_TRUE(requested(engine::AudioOp::ResumeAll));
  EXPECT_NE(engine::capturedLog().find("Audio::resumeAll"), std::string::npos);
  engine::setLogCapture(false);
  EXPECT_EQ(analytics.eventNames(), std::vector<std::string>{"app_open"});
  harness->advance(1);
  // The same scene pointer shows that the menu was kept, not built again.
  EXPECT_EQ(harness->runningScene(), menu);
  // The music goes on where it was: it is paused and resumed, never stopped or started again.
  const auto& r = engine::Audio::requests();
  // The single Play request is the one from the launch, since the list was last cleared before the
  // app started.
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const engine::AudioRequest& q) {
              return q.op == engine::AudioOp::Play && q.file == "sound.ogg/music1.ogg";
            }),
            1);
  EXPECT_EQ(engine::Audio::getState(static_cast<MainMenu*>(menu)->musicIdNow()), engine::AudioState::Playing);
}

TEST_F(Launch, ShutsTheAudioDownWhenItGoes) {
  launch(720, 1280);
  // Cleared again so that the End request can only come from destroying the app.
  engine::Audio::clearRequests();
  app.reset();
  EXPECT_TRUE(requested(engine::AudioOp::End));
  EXPECT_EQ(PlayServicesInstance, nullptr);
}

}  // namespace
