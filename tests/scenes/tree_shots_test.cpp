// The Christmas-tree game as a player sees it, at a phone, a tall phone and a 4:3 tablet frame:
// sliding in, in play, won and lost. Each frame must show art, not a flat fill; with
// FLUMO_SHOTS_DIR set the frames are also written there for review (scripts/shots_bonus.sh).
#include <cstdlib>
#include <string>

#include "bonus/bonus_notice.h"
#include "bonus/tree/disaster_tree.h"
#include "core/scene_routes.h"
#include "engine/scene/director.h"
#include "tests/scenes/menu_map_fixture.h"
#include "tests/scenes/shots.h"

namespace {

using shots::Frame;

class TreeShots : public ::testing::TestWithParam<Frame> {
 protected:
  TreeShots() : harness(scenetest::harnessOptions(GetParam().width, GetParam().height)) {
    engine::Audio::forceNullBackend(true);
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    prefsCrypted->pendingBonus = 3;
    isSound = isMusic = true;
  }
  ~TreeShots() override { prefsCrypted.reset(); }

  DisasterTree* open() {
    std::srand(11);
    scene = DisasterTree::createScene();
    harness.run(scene);
    return scene.get();
  }
  // Keeps the paddle under the ball with a held finger for the given time.
  void play(double seconds) {
    engine::Sprite* paddle = scene->paddle();
    harness.touchDown(paddle->getPositionX(), float(scene->paddleY));
    for (int i = 0; i < int(seconds * 60) && scene->ball() && scene->paddle(); ++i) {
      harness.touchMove(scene->ball()->getPositionX(), float(scene->paddleY));
      harness.advance(1);
    }
    harness.touchUp(0, 0);
    harness.advance(1);
  }
  void shot(const std::string& name) { shots::check(harness, name, GetParam()); }

  engine::TestHarness harness;
  engine::Ref<DisasterTree> scene;
};

TEST_P(TreeShots, IntroPlayWinAndLoss) {
  // Sliding in from the top over the last scene.
  harness.run(engine::Scene::create());
  harness.director().replaceScene(sceneRoutes().afterLevel(3));
  harness.advanceSeconds(1);
  shot("tree-intro");
  harness.advanceSeconds(1.5);

  DisasterTree* t = open();
  ASSERT_EQ(harness.runningScene(), t);
  harness.advanceSeconds(1.2);  // the goal, the first time, while the ball falls
  ASSERT_NE(t->goalCard(), nullptr);
  shot("tree-goal");
  play(4);
  ASSERT_NE(t->ball(), nullptr);
  shot("tree-play");

  // Every lamp lit by the ball: the star takes off, then the greeting.
  for (int guard = 0; guard < 600 && t->unlitLamps > 0 && t->ball(); ++guard) {
    for (auto* lamp : t->lamps()) {
      if (lamp->getTag() != DisasterTree::kUnlitLampTag || !t->ball()) continue;
      t->ball()->setPosition(lamp->getPosition() + engine::Vec2(0, 5));
      harness.advance(1);
    }
  }
  ASSERT_EQ(t->unlitLamps, 0);
  harness.advanceSeconds(0.7);
  shot("tree-win-star");
  harness.advanceSeconds(4.5);
  shot("tree-win");
  shots::expectCardClear(t->endingCard(), t->treeStar(), harness.visibleSize(), "tree");

  harness.advanceSeconds(1);  // the finish tap is armed: take the next game over it
  open();
  ASSERT_EQ(harness.runningScene(), scene.get());
  harness.advanceSeconds(1);
  scene->ball()->setPosition(engine::Vec2(40, 40));
  harness.advanceUntil([this] { return scene->isFinished(); }, 240);
  harness.advanceSeconds(4.2);
  shot("tree-loss");
}

INSTANTIATE_TEST_SUITE_P(Frames, TreeShots, ::testing::Values(Frame{720, 1280}, Frame{1080, 2340}, Frame{768, 1024}),
                         shots::frameName);

}  // namespace
