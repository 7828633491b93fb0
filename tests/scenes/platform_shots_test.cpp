// The platform game's screens as a player sees them at a phone, a tall phone and a tablet frame:
// the start, a climb, the tower after its cut, a win, a death and the time running out. Each frame
// must show the squirrel over the tower and the top bar where it belongs; with FLUMO_SHOTS_DIR set
// the frames are also written there as PNG files for review (scripts/shots_bonus.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bonus/platform/disaster_platform.h"
#include "tests/scenes/menu_map_fixture.h"
#include "tests/scenes/shots.h"

namespace {

using shots::Frame;

class PlatformShots : public scenetest::SceneTest, public ::testing::WithParamInterface<Frame> {
 protected:
  PlatformShots() : SceneTest(GetParam().width, GetParam().height) {}
  DisasterPlatform* open() {
    std::srand(5);
    prefsCrypted->pendingBonus = 4;
    scene = DisasterPlatform::createScene();
    harness.run(scene);
    return scene.get();
  }
  PlayerType& player() { return scene->getPlayer(); }
  // Holds the zones the way a finger would, for a number of frames.
  void hold(bool right, bool jump, int frames) {
    for (int i = 0; i < frames; ++i) {
      auto& t = player().touches;
      t[PlayerType::kRight].assign(right ? 1 : 0, engine::Vec2(-5, -5));
      t[PlayerType::kJump].assign(jump ? 1 : 0, engine::Vec2(-6, -6));
      harness.advance(1);
    }
  }
  // The squirrel's centre on screen.
  engine::Vec2 squirrelOnScreen() { return player().position - scene->getWorldCamera()->getPosition(); }
  void expectSquirrelDrawn() {
    const engine::Vec2 at = squirrelOnScreen();
    harness.renderFrame();
    int differing = 0;
    for (int dx = -8; dx <= 8; dx += 4) {
      for (int dy = -8; dy <= 8; dy += 4) {
        const engine::Color4B c = harness.pixelAt(at.x + float(dx), at.y + float(dy));
        const engine::Color4B wall = harness.pixelAt(at.x + float(dx) + 60, at.y + float(dy) + 25);
        differing += c.r != wall.r || c.g != wall.g || c.b != wall.b;
      }
    }
    EXPECT_GT(differing, 5) << "no squirrel at " << at.x << ", " << at.y;
  }
  void shot(const std::string& name) { shots::keep(harness, "platform_" + name, GetParam()); }
  engine::Ref<DisasterPlatform> scene;
};

TEST_P(PlatformShots, StartClimbAndCut) {
  DisasterPlatform* s = open();
  s->getEnemies().clear();  // the pictures, not the hazards
  harness.advanceSeconds(0.5);
  expectSquirrelDrawn();
  shot("start");
  harness.advanceSeconds(5);
  hold(true, true, 50);
  expectSquirrelDrawn();
  shot("climbing");
  // The top bar has slid in: a heart shows near the top-left corner.
  const engine::Vec2 heart = s->getHearts()[0]->convertToWorldSpaceAR(engine::Vec2());
  EXPECT_GT(heart.y, harness.visibleSize().height - 2.0f * float(s->getCellSize()));
  const engine::Color4B c = harness.pixelAt(heart.x, heart.y);
  EXPECT_GT(c.r, c.g + 60) << "the heart is red";
  hold(false, false, 60 * 37);
  ASSERT_TRUE(s->isTowerCut());
  // Carried up to the new top, the star sits on the last platform in view.
  const Line& top = s->getLines().back();
  player().setPosition({top.left + 4, top.y + player().box.size.height / 2});
  harness.advanceSeconds(1.5);
  expectSquirrelDrawn();
  shot("cut");
}

TEST_P(PlatformShots, WinDeathAndTimeOut) {
  {
    DisasterPlatform* s = open();
    harness.advanceSeconds(4);
    player().setPosition(s->getGoal()->getPosition());
    harness.advanceSeconds(1.2);
    shot("win_star");
    harness.advanceSeconds(4);
    EXPECT_TRUE(s->finishListening());
    shot("win");
  }
  {
    DisasterPlatform* s = open();
    harness.advanceSeconds(4);
    player().health = 1;
    for (Enemy& e : s->getEnemies()) {
      if (e.type != Enemy::kFan) continue;
      e.node->stopAllActions();
      e.node->setPosition(player().position);
      e.position = player().position;
      break;
    }
    harness.advanceSeconds(1.5);
    EXPECT_TRUE(player().dead);
    expectSquirrelDrawn();
    shot("death");
  }
  {
    DisasterPlatform* s = open();
    s->getEnemies().clear();
    harness.advanceSeconds(3 + 45 + 3.5);
    EXPECT_TRUE(s->isFinished());
    expectSquirrelDrawn();
    shot("timeout");
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, PlatformShots,
                         ::testing::Values(Frame{720, 1280}, Frame{1080, 2340}, Frame{768, 1024}),
                         shots::frameName);

}  // namespace
