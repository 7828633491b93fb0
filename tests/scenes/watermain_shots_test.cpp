// The water-main game as a player sees it at a phone, a tall phone and a 4:3 tablet frame: the
// burst in the intro, play with the bucket under the spraying tap, a win and a loss. Every frame
// must show art (not a flat fill) with the transformer and the LED on screen; with
// FLUMO_SHOTS_DIR set the frames are written there as PNG files for review (scripts/shots_bonus.sh).
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "bonus/bonus_notice.h"
#include "bonus/watermain/disasters.h"
#include "tests/scenes/menu_map_fixture.h"
#include "tests/scenes/shots.h"

namespace {

using shots::Frame;

class WaterMainShots : public ::testing::TestWithParam<Frame> {
 protected:
  WaterMainShots() : harness(scenetest::harnessOptions(GetParam().width, GetParam().height)) {
    engine::Audio::forceNullBackend(true);
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    prefsCrypted->pendingBonus = 1;
    isSound = isMusic = true;
    std::srand(5);
    scene = Disasters::createScene();
    harness.run(scene);
  }
  ~WaterMainShots() override {
    scene = nullptr;
    prefsCrypted.reset();
  }

  // Drags the bucket under the spraying tap for the given time, as a quick player would.
  void follow(double seconds) {
    const float y = scene->slider->getPositionY();
    harness.touchDown(scene->basket.x, y);
    for (int i = 0; i < int(seconds * 60); ++i) {
      harness.advance(1);
      if (scene->currentTap >= 0) {
        const engine::Node* tap = scene->tapHandles[std::size_t(scene->currentTap)]->getParent();
        harness.touchMove(tap->getPositionX(), y);
      }
    }
    harness.touchUp(scene->basket.x, y);
    harness.advance(1);
  }

  void shot(const std::string& name) {
    shots::expectArt(harness.renderFrame(), name);
    // The display stays on screen (measured in the scene, which a burst shakes).
    const engine::Size v = harness.visibleSize();
    engine::Rect led = scenetest::screenBox(scene->getLedLabel());
    led.origin = led.origin - scene->getPosition();
    // A hundredth of a point for the rounding that undoing the shake leaves.
    EXPECT_TRUE(scenetest::inside(led, engine::Rect(-0.01f, -0.01f, v.width + 0.02f, v.height + 0.02f))) << name;
    // Its glass keeps a margin from the top edge, and every letter (the "g" and "y" that hang
    // below the line too) lies on the glass.
    const engine::Rect glass = scene->ledGlassBox();
    EXPECT_LE(glass.getMaxY(), v.height - Disasters::kLedMargin + 0.01f) << name;
    EXPECT_TRUE(scenetest::inside(led, glass)) << name << ": the text leaves its glass";
    shots::keep(harness, "watermain_" + name, GetParam());
  }

  engine::TestHarness harness;
  platform::RecordingAnalytics analytics;
  platform::ScopedAnalyticsClient scopedAnalytics{analytics};
  engine::Ref<Disasters> scene;
};

TEST_P(WaterMainShots, IntroPlayAndWin) {
  harness.advanceSeconds(6.6);
  shot("intro_burst");
  harness.advanceSeconds(8.4);
  shot("intro_ready");
  for (ParticleSystemQuadM* e : scene->emitters) e->setTransformator(nullptr);
  follow(6);
  // A second when a tap sprays (a dry one may come up).
  const auto spraying = [&] {
    for (int i = 0; i < Disasters::kTapCount; ++i)
      if (scene->emitters[std::size_t(i)]->getParticleCount() > 30 && scene->tapHandles[std::size_t(i)]->getRotation() < -89.5f)
        return true;
    return false;
  };
  for (int i = 0; i < 40 && !spraying(); ++i) follow(0.1);
  ASSERT_TRUE(spraying());
  shot("play");
  follow(24);
  harness.advanceSeconds(1.5);
  ASSERT_TRUE(scene->ended());
  shot("win_star");
  harness.advanceSeconds(5);
  shot("win");
  shots::expectCardClear(scene->endingCard(), scene->star, harness.visibleSize(), "water main");
}

TEST_P(WaterMainShots, Loss) {
  harness.advanceSeconds(20);
  scene->transformer.hit(scene->transformer.health());
  harness.advanceSeconds(0.4);
  shot("breaking");
  harness.advanceSeconds(7);
  ASSERT_TRUE(scene->ended());
  shot("loss");
}

INSTANTIATE_TEST_SUITE_P(Frames, WaterMainShots,
                         ::testing::Values(Frame{720, 1280}, Frame{1080, 2340}, Frame{768, 1024}),
                         shots::frameName);

}  // namespace

namespace {

// Seconds of play (from "be ready" on) until the transformer breaks with nobody at the bucket,
// pack 0 (health 400): the mean over a few seeds at one screen shape.
double secondsToBreak(const Frame& frame) {
  double total = 0;
  const unsigned seeds[] = {2, 5, 9, 14};
  for (const unsigned seed : seeds) {
    engine::TestHarness harness(scenetest::harnessOptions(frame.width, frame.height));
    engine::Audio::forceNullBackend(true);
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    prefsCrypted->pendingBonus = 1;
    std::srand(seed);
    engine::Ref<Disasters> scene = Disasters::createScene();
    harness.run(scene);
    harness.advanceSeconds(15.5);
    int frames = 0;
    while (!scene->transformer.broken() && frames < 31 * 60) {
      harness.advance(1);
      ++frames;
    }
    total += frames / 60.0;
    scene = nullptr;
    prefsCrypted.reset();
  }
  return total / std::size(seeds);
}

TEST(WaterMainShapes, TheTransformerBreaksAfterTheSamePlayOnEveryScreenShape) {
  const double reference = secondsToBreak(Frame{720, 1280});
  EXPECT_GT(reference, 5);
  EXPECT_LT(reference, 20);
  for (const Frame frame : {Frame{768, 1024}, Frame{1080, 2340}}) {
    const double seconds = secondsToBreak(frame);
    EXPECT_NEAR(seconds, reference, 0.15 * reference) << frame.width << "x" << frame.height;
    std::printf("%dx%d: %.2f s (720x1280: %.2f s)\n", frame.width, frame.height, seconds, reference);
  }
}

}  // namespace
