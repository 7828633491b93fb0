// The local game services on the real frame loop: answers through the main-thread queue while the
// loop is paused, the switch-off after failed sign-ins, and the overlay over the running scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/prefs.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/io/kv_store.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"
#include "platform/local_game_services.h"
#include "platform/main_thread.h"
#include "platform/recording_analytics.h"
#include "platform/services_overlay.h"
#include "services/play_services.h"

namespace {

engine::HarnessOptions harnessOptions() {
  engine::HarnessOptions o;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  return o;
}

class LocalServicesFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = engine::Scene::create();
    harness.run(scene);
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
  }
  void TearDown() override {
    services.reset();
    prefsCrypted.reset();
  }
  // Menu start-up and entry with the services switched on, the local client failing or not.
  platform::LocalGameServices& startServices(bool failSignIn) {
    local = std::make_unique<platform::LocalGameServices>(platform::postToMainThread, platform::showServicesOverlay,
                                                          failSignIn);
    engine::KeyValueStore::instance().setInteger("disablePlayServices", 0);
    services = std::make_unique<PlayServices>(*local);
    services->init();
    services->disabled = engine::KeyValueStore::instance().getInteger("disablePlayServices", 1) != 0;
    services->trySignin();
    return *local;
  }

  engine::TestHarness harness{harnessOptions()};
  engine::Ref<engine::Scene> scene;
  platform::RecordingAnalytics analytics;
  platform::ScopedAnalyticsClient installAnalytics{analytics};
  std::unique_ptr<platform::LocalGameServices> local;
  std::unique_ptr<PlayServices> services;
};

TEST_F(LocalServicesFlowTest, SignInArrivesWhilePausedAndResumesTheLoop) {
  auto& client = startServices(false);
  bool paused = false;
  ASSERT_TRUE(harness.advanceUntil([&] { return paused = paused || harness.director().isPaused(); }, 30));
  ASSERT_TRUE(harness.advanceUntil([&] { return client.isSignedIn(); }, 10));
  harness.advance();
  EXPECT_FALSE(harness.director().isPaused());
  EXPECT_EQ(engine::KeyValueStore::instance().getInteger("disablePlayServices", -1), 0);
  ASSERT_FALSE(analytics.calls.empty());
  EXPECT_EQ(analytics.calls.back().name, client.playerId());

  // The first level end: leaderboards and cloud copy reach the files.
  prefsCrypted->score = 12;
  services->updateLeaderboards();
  services->saveGame();
  harness.advance(2);
  auto content = client.leaderboardsContent();
  EXPECT_EQ(content.rows[1].second, "12");
  EXPECT_TRUE(engine::readWholeFile(platform::LocalGameServices::folder() + "slot-default.bin"));
}

TEST_F(LocalServicesFlowTest, FailingSignInsSwitchTheServicesOffForTheNextRun) {
  startServices(true);
  harness.advanceSeconds(0.5);
  EXPECT_FALSE(harness.director().isPaused());
  EXPECT_TRUE(services->disabled);
  engine::KeyValueStore onDisk(engine::KeyValueStore::instance().path());
  EXPECT_EQ(onDisk.getInteger("disablePlayServices", -1), 1);
}

TEST_F(LocalServicesFlowTest, OverlayListsOverTheSceneAndClosesOnATapOrTheBackKey) {
  auto& client = startServices(false);
  harness.advanceSeconds(0.5);
  ASSERT_TRUE(client.isSignedIn());

  // What the scene below would do with a touch or the back key.
  int sceneTouches = 0, sceneBacks = 0;
  auto touch = engine::EventListenerTouchOneByOne::create();
  touch->onTouchBegan = [&](engine::Touch*, engine::Event*) { ++sceneTouches; return true; };
  harness.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene.get());
  auto keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = [&](engine::KeyCode k, engine::Event*) { sceneBacks += k == engine::KeyCode::Back; };
  harness.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene.get());

  scene->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)));
  harness.renderFrame();
  EXPECT_EQ(harness.pixelAt(20, 20), engine::Color4B(255, 255, 255, 255));
  services->showScores();
  ASSERT_TRUE(platform::servicesOverlayOpen());
  // The scene shows through the backdrop, dimmed.
  harness.renderFrame();
  engine::Color4B dimmed = harness.pixelAt(20, 20);
  EXPECT_NEAR(dimmed.r, 102, 4);
  EXPECT_EQ(dimmed.r, dimmed.b);
  harness.tap(180, 20);  // outside the card
  EXPECT_FALSE(platform::servicesOverlayOpen());
  EXPECT_EQ(sceneTouches, 0);

  // A due achievement goes out, the local client confirms it on a later frame, the record keeps it.
  prefsCrypted->currentPack = 6;
  services->checkAchievements(false);
  harness.advance(2);
  EXPECT_EQ(prefsCrypted->achievedPacks, 1);
  EXPECT_EQ(client.achievementsContent().rows[0].second, "unlocked");

  services->showAchievements();
  ASSERT_TRUE(platform::servicesOverlayOpen());
  harness.keyBack();
  EXPECT_FALSE(platform::servicesOverlayOpen());
  EXPECT_EQ(sceneBacks, 0);

  // Closed, input reaches the scene again.
  harness.tap(180, 300);
  harness.keyBack();
  EXPECT_EQ(sceneTouches, 1);
  EXPECT_EQ(sceneBacks, 1);
}

}  // namespace
