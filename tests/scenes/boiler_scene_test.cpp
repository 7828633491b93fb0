// The boiler game as a player meets it: the intro, the valves, the burst and the overflow, the
// warnings, the end of the countdown with its win rule, the finish tap, the back key, and the
// loops that must stop on every way out.
#include <cstring>

#include "bonus/boiler/disaster_boiler.h"
#include "core/scene_routes.h"
#include "engine/scene/transition.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "tests/scenes/boiler_fixture.h"

namespace {

using boilertest::BoilerTest;
using engine::AudioOp;

// Several cases count plays of this sound to tell whether a valve really turned: one play for each
// toggle, none for a touch or a trouble tick that changed nothing.
constexpr const char* kCran = "sound.ogg/cran.ogg";

TEST_F(BoilerTest, IntroShowsTheHotGaugeThenGoesColdAndTakesNoValveTouches) {
  DisasterBoiler* b = open();
  EXPECT_EQ(b->getTag(), DisasterBoiler::kSceneTag);
  EXPECT_EQ(analytics.calls.front().name, "DisasterBoiler");
  EXPECT_EQ(led(), "ok");
  EXPECT_FLOAT_EQ(b->arrow()->getRotation(), boiler::arrowAngle(95));
  for (int i = 0; i < boiler::kBurners; ++i) {
    EXPECT_TRUE(b->flame(i)->isActive());
    EXPECT_FLOAT_EQ(b->burnerValve(i)->getRotation(), -90);
  }
  EXPECT_FLOAT_EQ(b->waterValve()->getRotation(), 0);
  EXPECT_FLOAT_EQ(b->waterBar()->getPercentage(), 80);
  EXPECT_EQ(engine::Audio::getState(b->flameLoop()), engine::AudioState::Playing);

  harness.advanceSeconds(3);
  tapNode(b->burnerValve(0));
  EXPECT_TRUE(b->state().burnerOpen[0]);
  EXPECT_EQ(playsOf(kCran), 0);

  harness.advanceSeconds(4);  // 7 s: cold, music started, still no play
  EXPECT_EQ(led(), "--");
  EXPECT_EQ(b->state().temperature, 0);
  EXPECT_FLOAT_EQ(b->arrow()->getRotation(), -89);
  EXPECT_EQ(playsOf("sound.ogg/musicnm.ogg"), 1);
  EXPECT_FALSE(b->playing());
  harness.advanceSeconds(0.55);
  EXPECT_TRUE(b->playing());
}

// Runs one game for each setting of the two switches and checks that the flame and valve sounds
// follow one and the music the other.
TEST_F(BoilerTest, SoundsFollowTheSwitches) {
  struct Case {
    bool sound, music;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    // Without this the plays of the previous game would be counted again, and the music-only case
    // could not expect 0 flame sounds after the case that played one.
    engine::Audio::clearRequests();
    // The switches are set before the game opens because the flame loop and the music start during
    // the intro, not at the first tap.
    isSound = c.sound;
    isMusic = c.music;
    openAndPlay();
    tapNode(scene->burnerValve(2));
    EXPECT_EQ(playsOf("sound.ogg/flame.ogg"), c.sound ? 1 : 0);
    EXPECT_EQ(playsOf(kCran), c.sound ? 1 : 0);
    EXPECT_EQ(playsOf("sound.ogg/musicnm.ogg"), c.music ? 1 : 0);
  }
}

TEST_F(BoilerTest, ValvesToggleBurnersAndTheWaterInflow) {
  DisasterBoiler* b = openAndPlay();
  // No trouble for this case: every burner stays as the player leaves it.
  b->stopActionByTag(777);
  // Closing one of four burners leaves 3 in openBurners at once, while the valve needs the 0.3 s
  // below to finish its turn.
  tapNode(b->burnerValve(1));
  EXPECT_FALSE(b->state().burnerOpen[1]);
  EXPECT_EQ(b->state().openBurners, 3);
  EXPECT_FALSE(b->flame(1)->isActive());
  harness.advanceSeconds(0.3);
  EXPECT_FLOAT_EQ(b->burnerValve(1)->getRotation(), 0);
  EXPECT_EQ(playsOf(kCran), 1);

  // Burner 1 is already closed, so these three taps bring the count from 3 to 0. The flame loop is
  // then paused, not stopped, and the same audio id plays again as soon as one burner reopens.
  for (int i : {0, 2, 3}) tapNode(b->burnerValve(i));
  EXPECT_EQ(b->state().openBurners, 0);
  EXPECT_EQ(engine::Audio::getState(b->flameLoop()), engine::AudioState::Paused);
  tapNode(b->burnerValve(3));
  EXPECT_TRUE(b->flame(3)->isActive());
  EXPECT_EQ(engine::Audio::getState(b->flameLoop()), engine::AudioState::Playing);
  harness.advanceSeconds(0.3);
  EXPECT_FLOAT_EQ(b->burnerValve(3)->getRotation(), -90);

  // The inflow belongs to the state, not to the animation: it is 2.5 right after the opening tap
  // and 0 right after the closing one, with no frames needed between.
  tapNode(b->waterValve());
  EXPECT_TRUE(b->state().waterValveOpen);
  EXPECT_EQ(b->state().waterInflow, 2.5f);
  harness.advanceSeconds(0.3);
  EXPECT_FLOAT_EQ(b->waterValve()->getRotation(), -90);
  tapNode(b->waterValve());
  EXPECT_EQ(b->state().waterInflow, 0);

  // A touch beside every valve changes nothing.
  const boiler::BoilerState before = b->state();
  harness.tap(340, 600);
  EXPECT_EQ(b->state().openBurners, before.openBurners);
  EXPECT_EQ(b->state().waterValveOpen, before.waterValveOpen);
}

TEST_F(BoilerTest, TouchingNothingBurstsTheTankAndEndsInError) {
  DisasterBoiler* b = openAndPlay(3);
  harness.advanceUntil([b] { return b->state().failed; }, 20 * 60);
  ASSERT_TRUE(b->state().failed);
  EXPECT_EQ(b->state().waterLevel, 0);
  EXPECT_EQ(b->state().temperature, 0);
  EXPECT_EQ(playsOf("sound.ogg/explosion.ogg"), 1);
  ASSERT_NE(b->burstSmoke(), nullptr);
  harness.advance(2);
  EXPECT_GT(b->burstSmoke()->getParticleCount(), 90);  // the whole puff at once
  EXPECT_TRUE(b->playing());

  harness.advanceUntil([b] { return !b->playing(); }, 70);
  EXPECT_FALSE(b->playing());
  EXPECT_EQ(led(), "er");
  EXPECT_GT(b->getCountdown(), 0);
  for (int i = 0; i < boiler::kBurners; ++i) EXPECT_FALSE(b->state().burnerOpen[std::size_t(i)]) << i;
  EXPECT_EQ(engine::Audio::getState(b->flameLoop()), engine::AudioState::Paused);
  harness.advanceSeconds(3.6);
  EXPECT_EQ(b->star()->getPosition(), b->gauge()->getPosition());
  EXPECT_EQ(b->getReward(), 0);

  const int flame = b->flameLoop();
  harness.advanceSeconds(1.5);
  harness.tap(180, 100);
  EXPECT_EQ(settledScene()->getTag(), MainPack::kSceneTag);
  EXPECT_EQ(prefsCrypted->coins, 3u);
  EXPECT_EQ(prefsCrypted->pendingBonus, 0);
  EXPECT_EQ(savedRecord()->pendingBonus, 0);
  EXPECT_EQ(earnEvents(), 0);
  EXPECT_EQ(requestsOf(AudioOp::Stop, flame), 1);
}

TEST_F(BoilerTest, OpenWaterValveOverflowsAndTheWaterLoopsUntilTheTap) {
  DisasterBoiler* b = openAndPlay();
  tapNode(b->waterValve());
  harness.advanceUntil([b] { return b->state().failed; }, 5 * 60);
  EXPECT_EQ(b->state().waterLevel, 100);
  EXPECT_EQ(playsOf("sound.ogg/water.ogg"), 1);
  const int water = b->waterLoop();
  ASSERT_NE(water, engine::Audio::kInvalidId);
  ASSERT_NE(b->waterJet(), nullptr);
  ASSERT_NE(b->dropJet(), nullptr);
  // The jets burst out fast and settle into a steady gush.
  EXPECT_GT(b->waterJet()->getSpeed(), 400);
  harness.advanceSeconds(0.5);
  for (engine::ParticleSystemQuad* jet : {b->waterJet(), b->dropJet()}) {
    EXPECT_FLOAT_EQ(jet->getSpeed(), 200);
    EXPECT_FLOAT_EQ(jet->getLife(), 0.8f);
    EXPECT_GT(jet->getParticleCount(), 0);
  }
  EXPECT_FLOAT_EQ(b->waterJet()->getDef().endSize, float(b->getCellSize()));

  harness.advanceUntil([b] { return !b->playing(); }, 70);
  EXPECT_EQ(led(), "er");
  harness.advanceSeconds(5);
  EXPECT_EQ(engine::Audio::getState(water), engine::AudioState::Playing);
  EXPECT_EQ(requestsOf(AudioOp::Stop, water), 0);
  harness.tap(180, 100);
  EXPECT_EQ(requestsOf(AudioOp::Stop, water), 1);
  EXPECT_EQ(settledScene()->getTag(), MainPack::kSceneTag);
  EXPECT_EQ(earnEvents(), 0);
}

// The burners neither heat nor the tank leaks: the temperature stays exactly where the case puts it.
TEST_F(BoilerTest, OnlyATemperatureAboveEightyWinsAtTheEnd) {
  for (const float temperature : {80.f, 81.f}) {
    analytics.clear();
    DisasterBoiler* b = openAndPlay(3);
    boiler::BoilerState& s = b->mutableState();
    s.temperature = temperature;
    s.burnerGain = 0;
    s.heatLoss = 0.03f;
    s.waterLeak = 0;
    harness.advanceUntil([b] { return !b->playing(); }, 31 * 60);
    const bool won = temperature > 80;
    EXPECT_EQ(b->getCountdown(), 0);
    EXPECT_EQ(b->state().temperature, temperature);
    EXPECT_EQ(b->getReward(), won ? 1 : 0) << temperature;
    EXPECT_EQ(led(), won ? "win" : "--");  // a win says so on the display
    EXPECT_EQ(b->state().failed, !won);
    for (int i = 0; i < boiler::kBurners; ++i) EXPECT_EQ(b->state().burnerOpen[std::size_t(i)], won);
    harness.advanceSeconds(1.5);
    EXPECT_FLOAT_EQ(b->waterBar()->getPercentage(), 50);
    if (won) {
      EXPECT_EQ(b->star()->getGlobalZOrder(), 5000);
    } else {
      EXPECT_EQ(b->snowflake()->getOpacity(), 255);
      EXPECT_GT(b->snowflake()->getNumberOfRunningActions(), 0);
    }
    harness.advanceSeconds(4);
    harness.tap(180, 100);
    EXPECT_EQ(settledScene()->getTag(), MainPack::kSceneTag);
    EXPECT_EQ(prefsCrypted->coins, won ? 4u : 3u);
    EXPECT_EQ(earnEvents(), won ? 1 : 0);
  }
}

TEST_F(BoilerTest, BurnerTroubleOnAClosedBurnerDoesNothing) {
  // Seeds whose first draw picks burner 1 (closed by the player) and burner 2 (still open).
  auto seedPicking = [](int burner) {
    // Tries seeds from 1 up until the first draw modulo 4 gives the wanted burner, the same
    // reduction the trouble tick must use. Changing how the tick draws would break this search.
    for (unsigned seed = 1;; ++seed) {
      std::srand(seed);
      if (std::rand() % 4 == burner) return seed;
    }
  };
  for (const int pick : {1, 2}) {
    DisasterBoiler* b = openAndPlay();
    tapNode(b->burnerValve(1));
    // Taken after the player's own tap, so that only a sound made by the trouble tick adds to it.
    const int cranBefore = playsOf(kCran);
    // The search reseeds the generator itself, so the seed found is set again here and the tick's
    // draw is the first one after it. Any other draw added between this line and the tick would
    // shift the pick.
    std::srand(seedPicking(pick));
    harness.advanceSeconds(2.1);  // the first trouble tick comes 2 s after Ready
    const bool closes = pick != 1;
    // The tap left 3 burners open. A pick of burner 1 finds it closed and leaves 3; a pick of
    // burner 2 closes it and leaves 2.
    EXPECT_EQ(b->state().openBurners, closes ? 2 : 3) << pick;
    EXPECT_FALSE(b->state().burnerOpen[1]);
    EXPECT_EQ(b->state().burnerOpen[2], !closes);
    EXPECT_EQ(b->flame(2)->isActive(), !closes);
    EXPECT_EQ(playsOf(kCran), cranBefore + (closes ? 1 : 0));
  }
}

TEST_F(BoilerTest, TapHintPointsAtTheFirstClosedBurnerValveAfterThreeSnowflakes) {
  DisasterBoiler* b = openAndPlay();
  tapNode(b->burnerValve(3));
  tapNode(b->burnerValve(2));
  int flashes = 0;
  bool snowShowing = false;
  // The predicate runs as the frames advance and counts only the change from no snowflake to a
  // showing one, so a flash lasting many frames counts once.
  const bool hinted = harness.advanceUntil(
      [&] {
        const bool showing = b->snowflake()->getNumberOfRunningActions() > 0;
        flashes += showing && !snowShowing;
        snowShowing = showing;
        return b->tapHint()->getNumberOfRunningActions() > 0;
      },
      20 * 60);
  ASSERT_TRUE(hinted);
  EXPECT_EQ(flashes, 3);
  const int first = boiler::firstClosedBurner(b->state());
  ASSERT_GE(first, 0);
  EXPECT_EQ(b->tapHint()->getPosition(), b->burnerValve(first)->getPosition());
  // The player closed burners 3 and 2, and trouble may have closed 0 or 1 since, so the lowest
  // closed index can be 0, 1 or 2 but never 3.
  EXPECT_LE(first, 2);
}

TEST_F(BoilerTest, AWinPaysExactlyOneCoinAndClearsThePendingGame) {
  DisasterBoiler* b = openAndPlay(5);
  playWell();
  ASSERT_FALSE(b->playing());
  EXPECT_GT(b->state().temperature, 80);
  EXPECT_EQ(b->getReward(), 1);
  EXPECT_EQ(playsOf("sound.ogg/musicwin.ogg"), 1);
  EXPECT_FLOAT_EQ(engine::Audio::getVolume(b->flameLoop()), 0.4f);
  // Valves still answer until the finish tap is armed a second later.
  tapNode(b->burnerValve(0));
  EXPECT_FALSE(b->state().burnerOpen[0]);
  harness.advanceSeconds(1);
  EXPECT_TRUE(b->finishListening());

  const int flame = b->flameLoop(), music = b->getMusicId();
  harness.tap(180, 100);
  EXPECT_EQ(settledScene()->getTag(), MainPack::kSceneTag);
  EXPECT_EQ(prefsCrypted->coins, 6u);
  EXPECT_EQ(prefsCrypted->pendingBonus, 0);
  const auto saved = savedRecord();
  EXPECT_EQ(saved->coins, 6u);
  EXPECT_EQ(saved->pendingBonus, 0);
  EXPECT_EQ(earnEvents(), 1);
  EXPECT_EQ(requestsOf(AudioOp::Stop, flame), 1);
  EXPECT_EQ(requestsOf(AudioOp::Stop, music), 1);
}

TEST_F(BoilerTest, BackKeyInTheIntroLeavesTheRecordAsItWas) {
  open(3);
  const prefsCryptedType before = *prefsCrypted;
  harness.advanceSeconds(6);
  const int flame = scene->flameLoop();
  harness.keyBack();
  EXPECT_EQ(settledScene()->getTag(), MainMenu::kSceneTag);
  EXPECT_EQ(std::memcmp(&before, prefsCrypted.get(), sizeof before), 0);
  EXPECT_FALSE(savedRecordExists());
  EXPECT_EQ(requestsOf(AudioOp::Stop, flame), 1);
  EXPECT_EQ(earnEvents(), 0);
}

TEST_F(BoilerTest, AFinishedLevelWithTheBoilerPendingSlidesItInFromBelow) {
  prefsCrypted->pendingBonus = 2;
  harness.run(engine::Scene::create());
  engine::Ref<engine::Scene> next = sceneRoutes().afterLevel(2);
  ASSERT_NE(dynamic_cast<engine::TransitionSlideInB*>(next.get()), nullptr);
  harness.run(next);
  harness.advanceSeconds(1.9);
  EXPECT_TRUE(engine::Director::getInstance()->isInTransition());
  EXPECT_EQ(settledScene()->getTag(), DisasterBoiler::kSceneTag);
}

}  // namespace
