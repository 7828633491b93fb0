// Review pictures of the services overlay over the main menu, in every state a player meets,
// at a phone's, a tall phone's and a 4:3 tablet's frame (scripts/shots_services.sh keeps them).
// Each state is also checked to fit: the card inside the screen, its buttons inside the card.
#include <gtest/gtest.h>

#include "engine/ui/focus_ring.h"
#include "engine/ui/ui_edit_box.h"
#include "menu/main_menu.h"
#include "tests/scenes/menu_map_fixture.h"
#include "tests/scenes/services_overlay_fixture.h"
#include "tests/scenes/shots.h"

namespace {

using shots::Frame;

class ServicesOverlayShots : public ::testing::TestWithParam<Frame> {
 protected:
  ServicesOverlayShots() : harness(scenetest::harnessOptions(GetParam().width, GetParam().height)) {
    engine::Audio::forceNullBackend(true);
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    harness.run(MainMenu::createScene());
    harness.advanceSeconds(2);
  }
  ~ServicesOverlayShots() override { prefsCrypted.reset(); }

  // The picture kept, and every button of the card on the screen.
  void shot(const std::string& name) {
    harness.advance(2);
    ASSERT_TRUE(platform::servicesOverlayOpen()) << name;
    const engine::Rect screen(0, 0, harness.visibleSize().width, harness.visibleSize().height);
    for (const char* caption : {"Close", "Back", "Show a code", "Enter a code", "Play on another device"}) {
      if (engine::Node* b = platform::servicesOverlayButton(caption)) {
        EXPECT_TRUE(scenetest::inside(scenetest::screenBox(b), screen)) << name << ": " << caption;
      }
    }
    shots::check(harness, "services-" + name, GetParam());
  }

  engine::TestHarness harness;
  overlaytest::PendingService service;
};

TEST_P(ServicesOverlayShots, EveryState) {
  platform::showLeaderboardsOverlay(service.hooks());
  shot("leaderboards-loading");
  platform::BoardAnswer busy{true, overlaytest::busyBoard()};
  service.answerBoards(busy);
  shot("leaderboards");

  platform::showLeaderboardsOverlay(service.hooks());
  service.answerBoards({});
  shot("leaderboards-failed");

  platform::showServicesOverlay({"Leaderboards", {{"Levels restored", "9"}, {"Total score", "96"}}});
  shot("leaderboards-local");

  platform::showAchievementsOverlay(service.hooks());
  service.achievements.back()({true, {"achLevelFullHouse", "achLevelSmallVillage", "achMainLazyWorker"}});
  shot("achievements");

  platform::showLeaderboardsOverlay(service.hooks());
  service.answerBoards(busy);
  harness.key(engine::KeyCode::Enter);  // the keys' cursor shows, on Close, and goes up a button
  harness.key(engine::KeyCode::UpArrow);
  shot("leaderboards-cursor");
  harness.key(engine::KeyCode::Enter);
  shot("device");
  engine::FocusRing::press(platform::servicesOverlayButton("Show a code"));
  service.codes.back()({platform::LinkFailure::None, "K7RW3P", 600});
  harness.advanceSeconds(75.5);
  shot("device-code");
  engine::FocusRing::press(platform::servicesOverlayButton("Enter a code"));
  engine::Director::getInstance()->queueTextInput("ab3");
  harness.advance(1);
  shot("device-typing");
  engine::Director::getInstance()->queueTextInput("q9x");
  harness.key(engine::KeyCode::Enter);
  ASSERT_FALSE(service.redeems.empty());
  service.redeems.back().second(platform::LinkFailure::ExpiredCode);
  shot("device-expired-code");
  engine::FocusRing::press(platform::servicesOverlayButton("Link"));
  service.redeems.back().second(platform::LinkFailure::None);
  shot("device-linked");
}

INSTANTIATE_TEST_SUITE_P(Frames, ServicesOverlayShots,
                         ::testing::Values(Frame{720, 1280}, Frame{1080, 2340}, Frame{1536, 2048}),
                         shots::frameName);

}  // namespace
