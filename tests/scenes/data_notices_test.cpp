// The launch and the data folder: a second copy of the game on one folder plays without saving
// and says so; FIFOs in the place of the data files neither block the launch nor get replaced;
// a failed save is shown once over the running scene and tried again at the next save.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/data_notices.h"
#include "app/game_app.h"
#include "engine/base/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/kv_store.h"
#include "engine/text/label.h"
#include "platform/local_analytics.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

namespace fs = std::filesystem;

class DataNoticesTest : public ::testing::Test {
 protected:
  void launch(const std::function<void(const std::string& dataDir)>& beforeApp = {}) {
    app.reset();
    harness.reset();
    harness = std::make_unique<engine::TestHarness>(scenetest::harnessOptions(720, 1280));
    engine::Audio::forceNullBackend(true);
    engine::Audio::end();
    dir = harness->dataDir();
    if (beforeApp) beforeApp(dir);
    app = std::make_unique<GameApp>();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    harness->advance(30);
  }
  void TearDown() override {
    app.reset();
    harness.reset();
    prefsCrypted.reset();
    engine::releaseHeldWrites();
    engine::clearPlayerNotices();
    engine::setLogQuiet(false);
  }
  // The banners on the running scene, by their text.
  std::vector<std::string> banners() const {
    std::vector<std::string> out;
    for (engine::Node* n : harness->runningScene()->getChildren()) {
      if (n->getName() != DataNotices::kBannerName) continue;
      for (engine::Node* c : n->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(c)) out.push_back(label->getString());
    }
    return out;
  }
  static prefsCryptedType recordWithCoins(std::uint32_t coins) {
    prefsCryptedType r = defaultPrefsRecord();
    r.coins = coins;
    r.undoLimit = kDefaultUndoLimit;
    r.undoLimitSet = 1;
    return r;
  }

  platform::RecordingAnalytics analytics;
  platform::ScopedAnalyticsClient scoped{analytics};
  std::unique_ptr<engine::TestHarness> harness;
  std::unique_ptr<GameApp> app;
  std::string dir;
};

TEST_F(DataNoticesTest, ASecondCopyOnTheSameFolderPlaysWithoutSavingAndSaysSo) {
  int firstCopy = -1;
  launch([&](const std::string& d) {
    ASSERT_TRUE(saveCryptedSettings(recordWithCoins(44)));
    firstCopy = ::open(d.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(firstCopy, LOCK_EX | LOCK_NB), 0);
  });
  const engine::Bytes kept = *engine::readWholeFile(dir + "prefs.ext");
  EXPECT_EQ(prefsCrypted->coins, 44u);
  ASSERT_EQ(banners().size(), 1u);
  EXPECT_NE(banners()[0].find("already running"), std::string::npos) << banners()[0];
  // Its saves change nothing of the first copy's.
  prefsCrypted->coins = 14;
  EXPECT_FALSE(saveCryptedSettings(*prefsCrypted));
  engine::KeyValueStore::instance().setInteger("dailyStreak", 1);
  EXPECT_FALSE(engine::KeyValueStore::instance().flush());
  EXPECT_EQ(*engine::readWholeFile(dir + "prefs.ext"), kept);
  EXPECT_FALSE(fs::exists(dir + "settings.kv"));
  ::close(firstCopy);
}

TEST_F(DataNoticesTest, FifosInThePlaceOfTheDataFilesNeitherBlockNorGetReplaced) {
  engine::setLogQuiet(true);
  struct Case {
    const char* file;
    bool told;  // the player's progress or settings: the player hears of it
  };
  for (const Case& c : {Case{"prefs.ext", true}, Case{"settings.kv", true}, Case{"gameservices/achievements", false},
                        Case{"gameservices/leaderboards", false}, Case{"analytics.jsonl", false}}) {
    SCOPED_TRACE(c.file);
    engine::releaseHeldWrites();
    engine::clearPlayerNotices();
    launch([&](const std::string& d) {
      fs::create_directories(d + "gameservices");
      ASSERT_EQ(::mkfifo((d + c.file).c_str(), 0644), 0);
    });
    // The local analytics client appends to its file: a FIFO there is refused, not waited on.
    platform::LocalAnalytics local;
    local.logEvent("level_end", {{"pack", "0"}});
    EXPECT_EQ(fs::status(dir + c.file).type(), fs::file_type::fifo);
    const std::vector<std::string> shown = banners();
    EXPECT_EQ(shown.size(), c.told ? 1u : 0u);
    if (c.told && !shown.empty()) {
      EXPECT_NE(shown[0].find(fs::path(c.file).filename().string()), std::string::npos) << shown[0];
      EXPECT_NE(shown[0].find("cannot be read"), std::string::npos) << shown[0];
    }
  }
}

TEST_F(DataNoticesTest, AFailedSaveIsShownOnceOverTheRunningSceneAndTriedAgain) {
  engine::setLogQuiet(true);
  launch();
  EXPECT_TRUE(banners().empty());
  // The temporary file's name is taken by a folder: every save fails the same way.
  const std::string blocker = dir + "prefs.ext.tmp-" + std::to_string(::getpid());
  ASSERT_TRUE(fs::create_directory(blocker));
  for (int save = 0; save < 3; ++save) {
    prefsCrypted->coins += 5;
    EXPECT_FALSE(saveCryptedSettings(*prefsCrypted));
    harness->advance(5);
  }
  ASSERT_EQ(banners().size(), 1u);
  EXPECT_NE(banners()[0].find("Progress cannot be saved"), std::string::npos) << banners()[0];
  // The next save tries again, and the banner goes by itself.
  fs::remove(blocker);
  EXPECT_TRUE(saveCryptedSettings(*prefsCrypted));
  EXPECT_EQ(loadPrefsFile(dir + "prefs.ext").record->coins, 15u);
  harness->advanceSeconds(DataNotices::kShownSeconds + 1);
  EXPECT_TRUE(banners().empty());
}

}  // namespace
