// The platform game's screens as a player sees them at a phone, a tall phone and a tablet frame:
// the start, a climb, the tower after its cut, a win, a death and the time running out. Each frame
// must show the squirrel over the tower and the top bar where it belongs; with FLUMO_SHOTS_DIR set
// the frames are also written there as PNG files for review (scripts/shots_bonus.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bonus/bonus_notice.h"
#include "bonus/platform/disaster_platform.h"
#include "engine/2d/draw_node.h"
#include "engine/scene/director.h"
#include "engine/scene/transition.h"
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
    shots::expectCardClear(s->endingCard(), s->getGoal(), harness.visibleSize(), "platform");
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

// The slide-in from the bottom moves the whole scene as one: half-way through, the upper half of
// the screen still shows the scene before it (a flat fill here) and nothing of the tower, the
// squirrel or the top bar; the lower half shows the game's art.
TEST_P(PlatformShots, TheSlideInMovesTheWholeScene) {
  const engine::Color4B fill(255, 0, 255, 255);
  engine::Ref<engine::Scene> before = engine::Scene::create();
  engine::Ref<engine::DrawNode> flat = engine::DrawNode::create();
  const engine::Size size = harness.visibleSize();
  flat->drawSolidRect(engine::Vec2(0, 0), engine::Vec2(size.width, size.height), engine::Color4F(1, 0, 1, 1));
  before->addChild(flat);
  harness.run(before);
  std::srand(5);
  prefsCrypted->pendingBonus = 4;
  scene = DisasterPlatform::createScene();
  harness.director().replaceScene(engine::TransitionSlideInB::create(2, scene));
  double now = 0;
  for (const double at : {0.1, 0.5, 1.0, 1.5}) {
    harness.advanceSeconds(at - now);
    now = at;
    ASSERT_TRUE(harness.director().isInTransition());
    harness.renderFrame();
    shot("slide_in_" + std::to_string(int(at * 10)));
    // The new scene's top edge is at progress × height, give or take a frame's travel.
    const float edge = float(at / 2) * size.height;
    int foreign = 0, art = 0, samples = 0;
    for (float y = edge + 12; y < size.height; y += 9) {
      for (float x = 4; x < size.width; x += 9) {
        ++samples;
        const engine::Color4B c = harness.pixelAt(x, y);
        foreign += c.r != fill.r || c.g != fill.g || c.b != fill.b;
      }
    }
    for (float y = 4; y < edge - 12; y += 9) {
      for (float x = 4; x < size.width; x += 9) {
        const engine::Color4B c = harness.pixelAt(x, y);
        art += c.r != fill.r || c.g != fill.g || c.b != fill.b;
      }
    }
    EXPECT_EQ(foreign, 0) << at << " s in: the game drawn above its own top edge (" << samples << " points looked at)";
    EXPECT_GT(art, 0) << at << " s in: the game is not drawn where it has come in";
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, PlatformShots,
                         ::testing::Values(Frame{720, 1280}, Frame{1080, 2340}, Frame{768, 1024}),
                         shots::frameName);

}  // namespace
