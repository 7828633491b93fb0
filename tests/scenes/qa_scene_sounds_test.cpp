// Sounds across the roads between scenes, as a player walks them: one music track at a time, the
// map's looping leak sound ends with the map, and music switched off in the menu stays off in the
// scenes that follow. Each scene owns its own sounds; these checks are about the hand-overs.
#include <map>
#include <string>
#include <vector>

#include "game/main_game.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using engine::AudioOp;
using engine::AudioRequest;

// The looping sounds still playing after the requests so far: id -> file.
std::map<int, std::string> loopsPlaying() {
  std::map<int, std::string> on;
  for (const AudioRequest& r : engine::Audio::requests()) {
    if (r.op == AudioOp::Play && r.loop && r.id >= 0) on[r.id] = r.file;
    if (r.op == AudioOp::Stop) on.erase(r.id);
    if (r.op == AudioOp::StopAll || r.op == AudioOp::End) on.clear();
  }
  return on;
}

std::vector<std::string> musicPlaying() {
  std::vector<std::string> music;
  for (const auto& [id, file] : loopsPlaying())
    if (file.find("sound.ogg/music") == 0) music.push_back(file);
  return music;
}

bool leakSoundPlaying() {
  for (const auto& [id, file] : loopsPlaying())
    if (file == "sound.ogg/water.ogg" || file == "sound.ogg/sparks.ogg" || file == "sound.ogg/flame.ogg") return true;
  return false;
}

class SceneSounds : public scenetest::SceneTest {
 protected:
  // Menu -> Play -> house map (its first floor's leak has started) -> tap -> puzzle.
  void walkToPuzzle() {
    menu = MainMenu::createScene();
    ASSERT_TRUE(menu);
    harness.run(menu);
    harness.advanceSeconds(2);
    const engine::Vec2 play = menu->playItem()->convertToWorldSpaceAR(engine::Vec2());
    harness.tap(play.x, play.y);
    harness.advanceSeconds(6);
    ASSERT_EQ(harness.runningScene()->getTag(), MainPack::kSceneTag);
    mapMusic = musicPlaying();
    mapLeak = leakSoundPlaying();
    harness.tap(180, 320);
    harness.advanceSeconds(3);
    ASSERT_EQ(harness.runningScene()->getTag(), MainGame::kSceneTag);
  }
  engine::Ref<MainMenu> menu;
  std::vector<std::string> mapMusic;
  bool mapLeak = false;
};

TEST_F(SceneSounds, OneMusicTrackAtATimeAndTheLeakEndsWithTheMap) {
  walkToPuzzle();
  EXPECT_EQ(mapMusic, std::vector<std::string>{"sound.ogg/music1.ogg"});
  EXPECT_TRUE(mapLeak) << "the current floor's leak plays its loop on the map";
  EXPECT_FALSE(leakSoundPlaying()) << "the map's leak loop must end when the puzzle opens";
  EXPECT_EQ(musicPlaying().size(), 1u);

  harness.keyBack();  // the starter notice closes first
  harness.advanceSeconds(1);
  harness.keyBack();  // then the puzzle leaves for the menu
  harness.advanceSeconds(2);
  ASSERT_EQ(harness.runningScene()->getTag(), MainMenu::kSceneTag);
  EXPECT_EQ(musicPlaying(), std::vector<std::string>{"sound.ogg/music1.ogg"});
  EXPECT_FALSE(leakSoundPlaying());
}

TEST_F(SceneSounds, MusicSwitchedOffInTheMenuStaysOffOnTheMapAndInThePuzzle) {
  menu = MainMenu::createScene();
  ASSERT_TRUE(menu);
  harness.run(menu);
  harness.advanceSeconds(1);
  const engine::Vec2 sw = menu->musicSwitchBox()->convertToWorldSpaceAR(engine::Vec2());
  harness.tap(sw.x, sw.y);
  harness.advanceSeconds(1);
  ASSERT_FALSE(isMusic);
  EXPECT_TRUE(musicPlaying().empty());

  const engine::Vec2 play = menu->playItem()->convertToWorldSpaceAR(engine::Vec2());
  harness.tap(play.x, play.y);
  harness.advanceSeconds(6);
  ASSERT_EQ(harness.runningScene()->getTag(), MainPack::kSceneTag);
  EXPECT_TRUE(musicPlaying().empty());
  harness.tap(180, 320);
  harness.advanceSeconds(3);
  ASSERT_EQ(harness.runningScene()->getTag(), MainGame::kSceneTag);
  EXPECT_TRUE(musicPlaying().empty());
}

}  // namespace
