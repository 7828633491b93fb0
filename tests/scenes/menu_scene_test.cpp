// The main menu headless: a fresh installation, the bonus star, where Play goes, the switches with
// their clicks and music, the switch row by screen ratio, and Exit and the back key.
#include <string>

#include "engine/ui/ui_check_box.h"
#include "menu/main_menu.h"
#include "platform/recording_game_services.h"
#include "services/play_services.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using scenetest::overlap;
using scenetest::SceneTest;
using scenetest::screenBox;

// Runs the real main menu in the headless harness and reads the results from the sound and music
// flags, the key-value store, the audio requests and the recorded service and analytics calls. The
// fixture publishes a PlayServices object through PlayServicesInstance before a test builds a
// menu, and the object talks to a recording client that the test answers by hand. A test first
// prepares the record or the store, then calls open(), then taps nodes or presses back. Nothing
// moves between these steps unless the harness advances frames.
class MenuScene : public SceneTest {
 protected:
  MenuScene(int w = 720, int h = 1280) : SceneTest(w, h) {
    services = std::make_unique<PlayServices>(client);
    PlayServicesInstance = services.get();
    services->init();
  }
  // Clears the global before the members go, so nothing torn down later finds a pointer to a
  // destroyed PlayServices. The harness belongs to the base class and is destroyed after them.
  ~MenuScene() override { PlayServicesInstance = nullptr; }
  // May be called again within a test. Each call drops the fixture's reference to the former menu,
  // so a pointer from an earlier call should not be used afterwards.
  MainMenu* open() {
    menu = MainMenu::createScene();
    // Not an ASSERT, because gtest's fatal assertions need a function that returns void.
    EXPECT_TRUE(menu);
    harness.run(menu);
    return menu.get();
  }
  void tapNode(engine::Node* n) {
    const engine::Vec2 at = n->convertToWorldSpaceAR(engine::Vec2());
    harness.tap(at.x, at.y);
  }
  static int clicks() { return playsOf("sound.ogg/rotate.ogg"); }
  // Declared before services, which is built on it, so that it is destroyed after them.
  platform::RecordingGameServices client;
  std::unique_ptr<PlayServices> services;
  engine::Ref<MainMenu> menu;
};

TEST_F(MenuScene, FreshInstallationHasSoundAndMusicAndServicesOff) {
  MainMenu* m = open();
  harness.advanceSeconds(1);
  EXPECT_TRUE(isSound);
  EXPECT_TRUE(isMusic);
  EXPECT_TRUE(m->soundSwitch()->isSelected());
  EXPECT_TRUE(m->musicSwitchBox()->isSelected());
  ASSERT_NE(m->playServicesButton(), nullptr);
  const engine::Vec2 corner = m->playServicesButton()->getPosition();
  // The button's position must lie within 60 points of both the left edge and the top.
  EXPECT_LT(corner.x, 60);
  EXPECT_GT(corner.y, harness.visibleSize().height - 60);
  EXPECT_TRUE(services->disabled);
  EXPECT_EQ(client.count("signIn silent"), 0);
  EXPECT_EQ(client.count("signIn interactive"), 0);
  EXPECT_EQ(playsOf("sound.ogg/music1.ogg"), 1);
  EXPECT_EQ(analytics.calls.front().name, "Menu");
}

TEST_F(MenuScene, ServicesButtonSignsInAndGoesWithTheNextMenu) {
  MainMenu* m = open();
  ASSERT_NE(m->playServicesButton(), nullptr);
  tapNode(m->playServicesButton());
  harness.advanceSeconds(0.5);
  // The tap starts with a silent sign-in. Services count as enabled once the client has reported
  // Connected, which the test delivers itself.
  EXPECT_EQ(client.count("signIn silent"), 1);
  client.deliverStatus(platform::ConnectionStatus::Connected);
  harness.advance(3);
  EXPECT_FALSE(services->disabled);
  // The default of -1 tells a stored 0, meaning services on, from a key that was never written.
  EXPECT_EQ(engine::KeyValueStore::instance().getInteger("disablePlayServices", -1), 0);
  EXPECT_NE(m->playServicesButton(), nullptr);  // stays until the menu is built again
  EXPECT_EQ(open()->playServicesButton(), nullptr);
}

TEST_F(MenuScene, ServicesSwitchedOnSignInWhenTheMenuIsEntered) {
  // Set after the fixture has run services->init(), so the value has to be picked up when the menu
  // is built or entered.
  engine::KeyValueStore::instance().setInteger("disablePlayServices", 0);
  MainMenu* m = open();
  harness.advanceSeconds(0.5);
  EXPECT_EQ(m->playServicesButton(), nullptr);
  EXPECT_EQ(client.count("signIn silent"), 1);
}

TEST_F(MenuScene, BonusStarOnlyAfterMoreThanEightHours) {
  // Zero means that no bonus time is recorded. It gives no star, although the time elapsed since 0
  // is far more than eight hours.
  prefsCrypted->lastBonusTime = 0;
  EXPECT_EQ(open()->bonusStar(), nullptr);
  // 28800 s is exactly 8 hours and still too early; one second more, 28801, brings the star.
  prefsCrypted->lastBonusTime = std::uint32_t(scenetest::kEpoch - 28800);
  EXPECT_EQ(open()->bonusStar(), nullptr);
  prefsCrypted->lastBonusTime = std::uint32_t(scenetest::kEpoch - 28801);
  EXPECT_NE(open()->bonusStar(), nullptr);
}

TEST_F(MenuScene, PlayGoesWhereThePendingGameSays) {
  // Only a pending water-main game (1) is opened from the menu; the others wait for a finished level.
  const struct {
    int pending, sceneTag;
  } rows[] = {{0, 2}, {1, 5}, {2, 2}, {3, 2}, {4, 2}};
  for (const auto& row : rows) {
    prefsCrypted->pendingBonus = std::uint8_t(row.pending);
    // Each row needs a menu of its own, since the tap on Play has left the previous one.
    MainMenu* m = open();
    tapNode(m->playItem());
    EXPECT_EQ(settledScene()->getTag(), row.sceneTag) << row.pending;
  }
}

TEST_F(MenuScene, SoundSwitchClicksOnlyWhenTurnedOn) {
  MainMenu* m = open();
  // Counted after opening, so that only the taps can change the number.
  const int before = clicks();
  tapNode(m->soundSwitch());
  EXPECT_FALSE(isSound);
  EXPECT_EQ(clicks(), before);
  tapNode(m->soundSwitch());
  EXPECT_TRUE(isSound);
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_EQ(engine::KeyValueStore::instance().getInteger("sound", -1), 1);
}

TEST_F(MenuScene, MusicSwitchStopsAndRestartsTheMusic) {
  MainMenu* m = open();
  const int firstId = m->musicIdNow();
  ASSERT_NE(firstId, engine::Audio::kInvalidId);
  tapNode(m->musicSwitchBox());
  EXPECT_FALSE(isMusic);
  EXPECT_EQ(m->musicIdNow(), engine::Audio::kInvalidId);
  EXPECT_EQ(engine::KeyValueStore::instance().getInteger("music", -1), 0);
  // Forgets the first start of the music, so that the Play found below must be the restart.
  engine::Audio::clearRequests();
  tapNode(m->musicSwitchBox());
  EXPECT_TRUE(isMusic);
  const auto& r = engine::Audio::requests();
  auto play = std::find_if(r.begin(), r.end(), [](const engine::AudioRequest& q) {
    return q.op == engine::AudioOp::Play && q.file == "sound.ogg/music1.ogg";
  });
  // Fatal, because the iterator is dereferenced in the next lines.
  ASSERT_NE(play, r.end());
  EXPECT_TRUE(play->loop);
  EXPECT_FLOAT_EQ(play->volume, 0.5f);
}

// Back closes every dialog, so one press too many must not end the game: the first press says how
// to leave, and only a second press while that shows (two seconds) ends it.
TEST_F(MenuScene, BackTwiceWithinTwoSecondsStoresTheSwitchesAndEndsTheApp) {
  MainMenu* m = open();
  engine::KeyValueStore::instance().removeKey("sound");
  harness.keyBack();
  EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
  ASSERT_NE(m->exitNotice(), nullptr);
  harness.advanceSeconds(MainMenu::kExitNoticeSeconds + 0.1);
  EXPECT_EQ(m->exitNotice(), nullptr);
  harness.keyBack();  // too late: only the notice again
  EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
  EXPECT_NE(m->exitNotice(), nullptr);
  harness.advanceSeconds(MainMenu::kExitNoticeSeconds - 0.2);
  EXPECT_EQ(clicks(), 0);
  harness.keyBack();
  EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
  EXPECT_EQ(clicks(), 1);
  engine::KeyValueStore reread(engine::KeyValueStore::instance().path());
  EXPECT_EQ(reread.getInteger("sound", -1), 1);
  EXPECT_EQ(reread.getInteger("music", -1), 1);
  EXPECT_EQ(reread.getInteger("disablePlayServices", -1), 1);
}

TEST_F(MenuScene, SwitchRowOnATallScreen) {
  MainMenu* m = open();
  EXPECT_FLOAT_EQ(m->soundSwitch()->getPositionY(), harness.visibleOrigin().y + 54);
}

// A 4:3 frame, against 16:9 for the default one. The switch row drops from 54 to 36 points above
// the bottom of the visible area.
class SquareMenuScene : public MenuScene {
 protected:
  SquareMenuScene() : MenuScene(768, 1024) {}
};

TEST_F(SquareMenuScene, SwitchRowSitsLowerOnAShortScreen) {
  MainMenu* m = open();
  EXPECT_FLOAT_EQ(m->soundSwitch()->getPositionY(), harness.visibleOrigin().y + 36);
}

TEST_F(SquareMenuScene, ExitStoresTheSwitchesAndEndsTheApp) {
  MainMenu* m = open();
  // Off differs from the fresh state, so a stored 0 cannot be mistaken for the default.
  tapNode(m->musicSwitchBox());  // music off, then Exit
  tapNode(m->exitLabel->getParent());
  EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
  engine::KeyValueStore reread(engine::KeyValueStore::instance().path());
  EXPECT_EQ(reread.getInteger("music", -1), 0);
}

struct MenuFrame {
  int width, height;
  bool phone;  // the designed layout has room: the logo stays where it was drawn for
};

// The frame size has to reach the base constructor, where the harness is built; gtest makes
// GetParam() available before the fixture is constructed.
class MenuLogo : public MenuScene, public ::testing::WithParamInterface<MenuFrame> {
 protected:
  MenuLogo() : MenuScene(GetParam().width, GetParam().height) {}
};

TEST_P(MenuLogo, StaysClearOfTheTopButtonsAndTheColumn) {
  MainMenu* m = open();
  const engine::Size v = harness.visibleSize();
  const engine::Rect logo = screenBox(m->logoSprite());
  const engine::Rect exit = screenBox(m->exitLabel->getParent());
  const engine::Rect column = screenBox(m->menuItems[0].get());
  ASSERT_NE(m->playServicesButton(), nullptr);
  const engine::Rect services = screenBox(m->playServicesButton());
  EXPECT_FALSE(overlap(logo, exit));
  EXPECT_FALSE(overlap(logo, column));
  EXPECT_LE(logo.origin.y + logo.size.height, v.height);
  if (GetParam().phone) {
    // Its designed place: halfway between the column's centre line and the screen top, lifted.
    EXPECT_FLOAT_EQ(m->logoSprite()->getScale(), 1.5f);
    // For a height of 640 points this is (320 - 18 + 640 + 124) / 2 = 533.
    EXPECT_FLOAT_EQ(m->logoSprite()->getPositionY(), (v.height / 2 - 18 + v.height + (2 * 52 + 144) / 2) / 2);
  } else {
    // Checked on the wider frames alone; the phone frames pin the exact scale and height instead.
    EXPECT_FALSE(overlap(logo, services));
    EXPECT_GT(m->logoSprite()->getScale(), 1.0f);  // still the largest thing at the top
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, MenuLogo,
                         ::testing::Values(MenuFrame{720, 1280, true}, MenuFrame{1080, 2340, true},
                                           MenuFrame{1200, 1920, false}, MenuFrame{768, 1024, false},
                                           MenuFrame{1536, 2048, false}),
                         [](const ::testing::TestParamInfo<MenuFrame>& info) {
                           // Gives names such as 720x1280. They must be unique and may hold no
                           // punctuation, hence the x.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
