// The bonus games' intros as a returning player meets them: the first time through an intro plays
// in full and a tap changes nothing; once it has been seen (and that is kept on disk, so it holds
// after a restart) a tap skips it to "be ready", and play follows as the intro would have started it.
#include <functional>
#include <string>

#include "bonus/boiler/disaster_boiler.h"
#include "bonus/watermain/disasters.h"
#include "engine/io/kv_store.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using scenetest::SceneTest;

struct IntroCase {
  const char* name;
  int game;
  std::function<engine::Ref<BonusScene>()> make;
  double playsAt;                                   // seconds from set-up to play, intro in full
  std::function<bool(BonusScene&)> playing;         // play has begun
  std::function<bool(BonusScene&)> atBeReady;       // the intro's last moment is on screen
};

const IntroCase kIntros[] = {
    {"water main", BonusScene::kWaterMain, [] { return engine::Ref<BonusScene>(Disasters::createScene()); }, 15.5,
     [](BonusScene& s) { return s.getNumberOfRunningActions() > 0 && s.getActionByTag(Disasters::kCountdownTickTag); },
     [](BonusScene& s) {
       auto& w = static_cast<Disasters&>(s);
       // The display says so, and the health bar and its star have come in from the edge.
       return w.getLedLabel()->getString() == "be ready" && w.healthBar->getPositionX() < w.getVisibleSize().width &&
              w.star->getPositionX() < w.getVisibleSize().width;
     }},
    {"boiler", BonusScene::kBoiler, [] { return engine::Ref<BonusScene>(DisasterBoiler::createScene()); }, 7.5,
     [](BonusScene& s) { return static_cast<DisasterBoiler&>(s).playing(); },
     [](BonusScene& s) {
       auto& b = static_cast<DisasterBoiler&>(s);
       return !b.playing() && b.getLedLabel()->getString() == "--" && b.state().temperature == 0 &&
              b.waterBar()->getPositionX() > 0;
     }},
};

class BonusIntro : public SceneTest {
 protected:
  BonusScene* open(const IntroCase& c) {
    prefsCrypted->pendingBonus = std::uint8_t(c.game);
    scene = c.make();
    EXPECT_TRUE(scene);
    harness.run(scene);
    return scene.get();
  }
  engine::Ref<BonusScene> scene;
};

TEST_F(BonusIntro, SeenOnceThenATapSkipsToBeReadyEvenAfterARestart) {
  for (const IntroCase& c : kIntros) {
    SCOPED_TRACE(c.name);
    // First visit: a tap at 1 s is nothing; the intro runs its full length.
    BonusScene* first = open(c);
    harness.advanceSeconds(1);
    harness.tap(10, 10);
    harness.advance(2);
    EXPECT_FALSE(first->introSkipped());
    EXPECT_FALSE(c.atBeReady(*first));
    EXPECT_FALSE(BonusScene::introSeen(c.game));
    harness.advanceSeconds(c.playsAt - 1.2);
    EXPECT_FALSE(c.playing(*first)) << "play began before the intro's end";
    harness.advanceSeconds(0.4);
    ASSERT_TRUE(c.playing(*first));

    // Seen is on disk, where a restarted game reads it.
    const engine::KeyValueStore reread(engine::KeyValueStore::instance().path());
    EXPECT_NE(reread.getInteger("bonusIntrosSeen") & (1 << c.game), 0);

    // Second visit: a tap at 1 s, and the game is at "be ready", with play soon after.
    BonusScene* second = open(c);
    harness.advanceSeconds(1);
    EXPECT_FALSE(c.atBeReady(*second));
    harness.tap(10, 10);
    harness.advance(2);
    EXPECT_TRUE(second->introSkipped());
    EXPECT_TRUE(c.atBeReady(*second));
    EXPECT_FALSE(c.playing(*second));
    harness.advanceSeconds(1);
    EXPECT_TRUE(c.playing(*second));
    // The skip is one tap: later taps are the game's.
    harness.tap(10, 10);
    harness.advance(2);
    EXPECT_TRUE(c.playing(*second));
  }
}

// Each game keeps its own record: the water main seen leaves the boiler's intro unskippable.
TEST_F(BonusIntro, EachGameIsSeenOnItsOwn) {
  BonusScene::markIntroSeen(BonusScene::kWaterMain);
  BonusScene* boiler = open(kIntros[1]);
  harness.advanceSeconds(1);
  harness.tap(10, 10);
  harness.advance(2);
  EXPECT_FALSE(boiler->introSkipped());
  EXPECT_FALSE(kIntros[1].atBeReady(*boiler));
}

}  // namespace
