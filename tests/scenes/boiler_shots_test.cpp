// The boiler game's screens at a phone, a tall phone and a tablet frame: the intro, play, the cold
// warnings, a win, a burst tank and an overflowing one. Each frame must show the game's art, with
// the gauge inside the screen; with FLUMO_SHOTS_DIR set the frames are also written there as PNG
// files for review (scripts/shots_bonus.sh).
#include <string>

#include "bonus/bonus_notice.h"
#include "tests/scenes/boiler_fixture.h"
#include "tests/scenes/shots.h"

namespace {

using shots::Frame;

class BoilerShots : public boilertest::BoilerTest, public ::testing::WithParamInterface<Frame> {
 protected:
  BoilerShots() : BoilerTest(GetParam().width, GetParam().height) {}

  void shot(const std::string& name) {
    shots::expectArt(harness.renderFrame(), name);
    const engine::Rect screen(0, 0, harness.visibleSize().width, harness.visibleSize().height);
    EXPECT_TRUE(scenetest::inside(scenetest::screenBox(scene->gauge()), screen)) << name;
    shots::keep(harness, "boiler_" + name, GetParam());
  }
};

TEST_P(BoilerShots, IntroPlayAndWin) {
  open();
  harness.advanceSeconds(4.5);
  shot("intro");
  harness.advanceSeconds(3.2);
  tapNode(scene->burnerValve(2));
  harness.advanceSeconds(6);
  shot("play");
  playWell();
  ASSERT_EQ(scene->getReward(), 1);
  harness.advanceSeconds(1.2);
  shot("win");
  harness.advanceSeconds(5);
  shot("win_tap");
  shots::expectCardClear(scene->endingCard(), scene->star(), harness.visibleSize(), "boiler");
}

TEST_P(BoilerShots, ColdWarnings) {
  openAndPlay();
  tapNode(scene->burnerValve(3));
  tapNode(scene->burnerValve(2));
  ASSERT_TRUE(harness.advanceUntil([this] { return scene->tapHint()->getNumberOfRunningActions() > 0; }, 20 * 60));
  harness.advanceSeconds(0.4);
  shot("warning");
}

TEST_P(BoilerShots, BurstAndOverflow) {
  openAndPlay();
  harness.advanceUntil([this] { return scene->state().failed; }, 20 * 60);
  harness.advanceSeconds(0.4);
  shot("burst");
  harness.advanceSeconds(7.5);
  shot("loss");

  openAndPlay();
  tapNode(scene->waterValve());
  harness.advanceUntil([this] { return scene->state().failed; }, 5 * 60);
  harness.advanceSeconds(1);
  shot("overflow");
}

INSTANTIATE_TEST_SUITE_P(Frames, BoilerShots,
                         ::testing::Values(Frame{720, 1280}, Frame{1080, 2340}, Frame{768, 1024}),
                         shots::frameName);

}  // namespace
