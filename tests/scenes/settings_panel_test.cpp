// The settings panel over the main menu: opened by touch and by keys, its volumes reaching the
// mixer at once, its switches, what it keeps for the next start, the ways it closes; and what
// reduced motion takes out of the games.
#include <SDL_mixer.h>

#include <cstdlib>

#include "bonus/watermain/disasters.h"
#include "core/settings.h"
#include "core/texts.h"
#include "engine/2d/particle_system.h"
#include "engine/ui/focus_ring.h"
#include "game/game_effects.h"
#include "game/main_game.h"
#include "packmap/main_pack.h"
#include "menu/main_menu.h"
#include "menu/settings_panel.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using engine::AudioGroup;
using engine::KeyCode;
using scenetest::inside;
using scenetest::SceneTest;
using scenetest::screenBox;
using Row = SettingsPanel::Row;

class SettingsScene : public SceneTest {
 protected:
  SettingsScene(int w = 720, int h = 1280) : SceneTest(w, h) {}
  MainMenu* open() {
    menu = MainMenu::createScene();
    EXPECT_TRUE(menu);
    harness.run(menu);
    return menu.get();
  }
  void tapNode(engine::Node* n) {
    const engine::Vec2 at = n->convertToWorldSpaceAR(engine::Vec2());
    harness.tap(at.x, at.y);
    harness.advance(1);
  }
  SettingsPanel* openPanel() {
    open();
    tapNode(menu->settingsButton());
    EXPECT_NE(menu->settingsPanel(), nullptr);
    return menu->settingsPanel();
  }
  engine::Ref<MainMenu> menu;
};

// Real mixer channels (SDL's dummy driver): the menu's music is the mixer's one stream.
TEST_F(SettingsScene, TheVolumesReachTheMixerAtOnceAndTheSwitchesStayTheQuickMutes) {
  engine::Audio::forceNullBackend(false);
  engine::Audio::end();
  SettingsPanel* p = openPanel();
  ASSERT_STREQ(engine::Audio::backendName(), "sdl");
  ASSERT_TRUE(Mix_PlayingMusic());
  const auto mix = [](float v) { return int(v * MIX_MAX_VOLUME + 0.5f); };
  EXPECT_EQ(Mix_VolumeMusic(-1), mix(0.5f));

  for (int i = 0; i < 3; ++i) tapNode(p->stepButton(Row::Music, false));
  EXPECT_EQ(playerSettings.musicVolume, 70);
  EXPECT_EQ(Mix_VolumeMusic(-1), mix(0.5f * 0.7f));
  EXPECT_EQ(p->slider(Row::Music)->getPercent(), 70);

  // Dragging the sound slider to its left end: the game's sounds are played at nothing.
  const engine::Rect bar = screenBox(p->slider(Row::Sound));
  harness.touchDown(bar.getMidX(), bar.getMidY());
  harness.touchMove(bar.getMinX() - 30, bar.getMidY());
  harness.touchUp(bar.getMinX() - 30, bar.getMidY());
  harness.advance(1);
  EXPECT_EQ(playerSettings.soundVolume, 0);
  EXPECT_FLOAT_EQ(engine::Audio::groupVolume(AudioGroup::Sound), 0);
  tapNode(p->stepButton(Row::Sound, true));
  EXPECT_EQ(playerSettings.soundVolume, 10);
  EXPECT_FLOAT_EQ(engine::Audio::groupVolume(AudioGroup::Sound), 0.1f);
  // The click of that step went to the mixer at the new volume.
  bool clickHeard = false;
  for (int ch = 0; ch < 32; ++ch) clickHeard |= Mix_Playing(ch) && Mix_Volume(ch, -1) == mix(0.1f);
  EXPECT_TRUE(clickHeard);

  // The music switch still silences the music outright, and the volume comes back with it.
  tapNode(p->okButton());
  harness.advanceSeconds(0.5);
  ASSERT_EQ(menu->settingsPanel(), nullptr);
  tapNode(menu->musicSwitchBox());
  EXPECT_FALSE(Mix_PlayingMusic());
  tapNode(menu->musicSwitchBox());
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(Mix_VolumeMusic(-1), mix(0.5f * 0.7f));
  engine::Audio::end();
}

TEST_F(SettingsScene, WhatThePanelSetIsWhatTheNextStartHas) {
  SettingsPanel* p = openPanel();
  tapNode(p->stepButton(Row::Music, false));
  tapNode(p->stepButton(Row::Sound, false));
  tapNode(p->stepButton(Row::Sound, false));
  tapNode(p->colourAidSwitch());
  tapNode(p->reduceMotionSwitch());
  EXPECT_TRUE(playerSettings.colourAid);
  EXPECT_TRUE(playerSettings.reduceMotion);
  harness.keyBack();
  harness.advanceSeconds(0.5);
  EXPECT_EQ(menu->settingsPanel(), nullptr);

  // A restart: the live settings and the mixer's groups back at their defaults, then the menu.
  playerSettings = PlayerSettings{};
  applyPlayerSettings();
  SettingsPanel* again = openPanel();
  EXPECT_EQ(playerSettings.musicVolume, 90);
  EXPECT_EQ(playerSettings.soundVolume, 80);
  EXPECT_TRUE(playerSettings.colourAid);
  EXPECT_TRUE(playerSettings.reduceMotion);
  EXPECT_FLOAT_EQ(engine::Audio::groupVolume(AudioGroup::Music), 0.9f);
  EXPECT_FLOAT_EQ(engine::Audio::groupVolume(AudioGroup::Sound), 0.8f);
  EXPECT_EQ(again->slider(Row::Music)->getPercent(), 90);
  EXPECT_TRUE(again->colourAidSwitch()->isSelected());
  EXPECT_TRUE(again->reduceMotionSwitch()->isSelected());

  // And in the file itself, for a start from scratch.
  EXPECT_EQ(readSettings(engine::KeyValueStore(engine::KeyValueStore::instance().path())), playerSettings);
}

TEST_F(SettingsScene, KeysOpenItStepItsRowsAndCloseIt) {
  open();
  engine::FocusRing& ring = engine::focusRing();
  harness.key(KeyCode::Tab);
  for (int i = 0; i < 20 && ring.focusedNode() != menu->settingsButton(); ++i) harness.key(KeyCode::Tab);
  ASSERT_EQ(ring.focusedNode(), menu->settingsButton());
  harness.key(KeyCode::Enter);
  harness.advance(1);
  SettingsPanel* p = menu->settingsPanel();
  ASSERT_NE(p, nullptr);
  // The cursor starts on the music's minus; the arrows walk the rows.
  EXPECT_EQ(ring.focusedNode(), p->stepButton(Row::Music, false));
  harness.key(KeyCode::Enter);
  harness.advance(1);
  EXPECT_EQ(playerSettings.musicVolume, 90);
  harness.key(KeyCode::DownArrow);
  EXPECT_EQ(ring.focusedNode(), p->stepButton(Row::Sound, false));
  harness.key(KeyCode::RightArrow);
  EXPECT_EQ(ring.focusedNode(), p->stepButton(Row::Sound, true));
  for (int i = 0; i < 6 && ring.focusedNode() != p->reduceMotionSwitch(); ++i) harness.key(KeyCode::DownArrow);
  ASSERT_EQ(ring.focusedNode(), p->reduceMotionSwitch());
  harness.key(KeyCode::Enter);
  harness.advance(1);
  EXPECT_TRUE(playerSettings.reduceMotion);
  harness.key(KeyCode::DownArrow);
  EXPECT_EQ(ring.focusedNode(), p->languageArrow(true));
  harness.key(KeyCode::LeftArrow);
  EXPECT_EQ(ring.focusedNode(), p->languageArrow(false));
  harness.key(KeyCode::DownArrow);
  EXPECT_EQ(ring.focusedNode(), p->okButton());
  // Nothing of the menu below is in reach while the panel is open.
  for (int i = 0; i < 12; ++i) {
    harness.key(KeyCode::Tab);
    EXPECT_NE(ring.focusedNode(), menu->settingsButton());
    EXPECT_NE(ring.focusedNode(), menu->playItem());
  }
  // The back key closes the panel only: the menu stays, and takes keys again.
  harness.keyBack();
  harness.advanceSeconds(0.5);
  EXPECT_EQ(menu->settingsPanel(), nullptr);
  EXPECT_EQ(harness.runningScene(), menu.get());
  EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
  harness.key(KeyCode::Tab);
  EXPECT_NE(ring.focusedNode(), nullptr);
}

TEST_F(SettingsScene, ATapBesideTheCardClosesItAndATapOnItDoesNot) {
  SettingsPanel* p = openPanel();
  const engine::Rect card = p->card();
  harness.tap(card.getMidX(), card.getMaxY() - 8);  // the card's top edge, on no row
  harness.advance(1);
  EXPECT_EQ(menu->settingsPanel(), p);
  harness.tap(card.getMidX(), card.getMinY() - 10);
  harness.advanceSeconds(0.5);
  EXPECT_EQ(menu->settingsPanel(), nullptr);
  // The tap that closed it pressed nothing below.
  EXPECT_EQ(harness.runningScene(), menu.get());
}

// The picker: the system's language first, then every shipped one by its own name, round; a pick
// switches the texts at once (the menu is made again with the panel open) and is kept.
class LanguagePicker : public SettingsScene {
 protected:
  ~LanguagePicker() override { setLanguage("en"); }
  // The panel of the menu on screen now.
  SettingsPanel* panelNow() {
    harness.advance(2);
    auto* m = dynamic_cast<MainMenu*>(harness.runningScene());
    return m ? m->settingsPanel() : nullptr;
  }
  static std::string title(SettingsPanel* p) {
    for (engine::Node* n : p->getChildren())
      if (auto* l = dynamic_cast<engine::Label*>(n)) return l->getString();  // the title is the first label
    return {};
  }
};

TEST_F(LanguagePicker, GoesRoundTheShippedLanguagesSwitchingTheTextsAtOnce) {
  SettingsPanel* p = openPanel();
  EXPECT_EQ(playerSettings.language, "");
  EXPECT_EQ(title(p), "Settings");
  const auto& languages = availableLanguages();
  ASSERT_GE(languages.size(), 12u);
  tapNode(p->languageArrow(true));  // English
  p = panelNow();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(playerSettings.language, "en");
  EXPECT_EQ(p->languageName()->getString(), "English");
  tapNode(p->languageArrow(true));  // the next shipped one
  p = panelNow();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(playerSettings.language, std::string(languages[1].code));
  EXPECT_EQ(currentLanguage(), std::string(languages[1].code));
  EXPECT_EQ(p->languageName()->getString(), std::string(languages[1].name));
  EXPECT_NE(title(p), "Settings");
  EXPECT_EQ(title(p), std::string(tr("Settings")));
  // Kept for the next start, in the one key the texts read at launch.
  EXPECT_EQ(readSettings(engine::KeyValueStore(engine::KeyValueStore::instance().path())).language,
            std::string(languages[1].code));
  // Back past the start to the last one, then forward to the system's again.
  tapNode(p->languageArrow(false));
  p = panelNow();
  tapNode(p->languageArrow(false));
  p = panelNow();
  tapNode(p->languageArrow(false));
  p = panelNow();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(playerSettings.language, std::string(languages.back().code));
  tapNode(p->languageArrow(true));
  p = panelNow();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(playerSettings.language, "");
  EXPECT_EQ(title(p), "Settings");
}

// The music volume steers every scene's music and nothing else: each loop a scene plays from the
// music files is in the music group, every other sound in the sound group.
TEST_F(SettingsScene, EachScenesMusicPlaysInTheMusicGroup) {
  open();
  harness.run(MainPack::createScene());
  harness.advanceSeconds(1);
  harness.run(MainGame::createScene());
  harness.advanceSeconds(1);
  prefsCrypted->pendingBonus = 1;
  harness.run(Disasters::createScene());
  harness.advanceSeconds(16);
  int music = 0;
  for (const engine::AudioRequest& r : engine::Audio::requests()) {
    if (r.op != engine::AudioOp::Play) continue;
    const bool isMusicFile = r.file.rfind("sound.ogg/music", 0) == 0;
    music += isMusicFile;
    EXPECT_EQ(r.group, isMusicFile ? AudioGroup::Music : AudioGroup::Sound) << r.file;
  }
  EXPECT_GE(music, 4);
}

// Every row inside the card and the card on screen, at the three screen shapes.
class SettingsShapes : public SettingsScene, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  SettingsShapes() : SettingsScene(GetParam().first, GetParam().second) {}
};

TEST_P(SettingsShapes, EveryRowFitsInsideTheCardOnScreen) {
  SettingsPanel* p = openPanel();
  const engine::Size v = harness.visibleSize();
  const engine::Rect screen(0, 0, v.width, v.height);
  EXPECT_TRUE(inside(p->card(), screen));
  std::vector<engine::Node*> parts = {p->okButton(), p->colourAidSwitch(), p->reduceMotionSwitch(),
                                      p->languageArrow(false), p->languageArrow(true), p->languageName()};
  for (Row r : {Row::Music, Row::Sound}) {
    parts.push_back(p->slider(r));
    parts.push_back(p->stepButton(r, false));
    parts.push_back(p->stepButton(r, true));
  }
  for (engine::Node* n : p->getChildren()) {
    if (auto* label = dynamic_cast<engine::Label*>(n)) parts.push_back(label);
  }
  for (engine::Node* n : parts) EXPECT_TRUE(inside(screenBox(n), p->card())) << n->getContentSize().width;
}

INSTANTIATE_TEST_SUITE_P(Shapes, SettingsShapes,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1080, 2340}, std::pair{768, 1024}));

// Reduced motion: the water main's bursts leave the screen still (the pieces still fall and the
// boom is heard), and the puzzle's win ring is a few slow stars.
class ReducedMotion : public SceneTest {};

TEST_F(ReducedMotion, StopsTheShakeAndShrinksTheBursts) {
  for (bool reduced : {false, true}) {
    playerSettings.reduceMotion = reduced;
    std::srand(5);
    prefsCrypted->pendingBonus = 1;
    engine::Ref<Disasters> d = Disasters::createScene();
    harness.run(d);
    float furthest = 0;
    for (int frame = 1; frame < 14 * 60; ++frame) {
      harness.advance(1);
      furthest = std::max({furthest, std::abs(d->getPositionX()), std::abs(d->getPositionY())});
    }
    EXPECT_EQ(furthest > 0.5f, !reduced);
    EXPECT_TRUE(d->tubePieces.empty());
    EXPECT_EQ(playsOf("sound.ogg/boom.ogg"), reduced ? 6 : 3);

    engine::Ref<engine::Node> ring = makeRingBurst(36);
    auto* system = static_cast<engine::ParticleSystemQuad*>(ring.get());
    EXPECT_EQ(system->getTotalParticles(), reduced ? 24 : 300);
  }
}

}  // namespace
