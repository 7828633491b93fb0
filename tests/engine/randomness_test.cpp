// The engine never draws from the C library's generator: the game's rand() sequences stay its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/2d/draw_node.h"
#include "engine/text/label.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"
#include "engine/scene/transition.h"

using namespace engine;

namespace {

TEST(Randomness, EngineWorkLeavesTheGamesSequenceAlone) {
  std::srand(1234);
  const int expected[3] = {std::rand(), std::rand(), std::rand()};
  // The same seed again, so the generator is back at the start of the recorded sequence.
  std::srand(1234);
  {
    // The harness lives in this block so that its teardown, too, comes before the sequence is
    // checked.
    TestHarness h;
    auto a = Scene::create();
    auto dn = DrawNode::create();
    dn->drawSolidCircle(Vec2(50, 50), 20, 0, 30, Color4F::RED);
    a->addChild(dn);
    a->addChild(Label::createWithTTF("x", FLUMO_BINARY_DIR "/assets/fonts/Roboto-Regular.ttf", 20));
    dn->runAction(RepeatForever::create(EaseElasticOut::create(RotateBy::create(0.3f, 90), 0.3f)));
    h.run(a);
    h.director().replaceScene(TransitionFadeBL::create(0.5f, Scene::create()));
    // Steps and draws by turns, so the action and the transition both run.
    for (int i = 0; i < 40; ++i) {
      h.advance(1);
      h.renderFrame();
    }
    h.tap(10, 10);
  }
  // A single draw by the engine would shift the sequence, and this call would return expected[1].
  EXPECT_EQ(std::rand(), expected[0]);
  EXPECT_EQ(std::rand(), expected[1]);
  EXPECT_EQ(std::rand(), expected[2]);
}

}  // namespace
