// The water-main game headless on a fixed clock: the intro and the countdown, the taps, the
// bucket, the drop test, the transformer's damage, the end with and without a win, the finish
// tap and the back key.
#include <algorithm>
#include <cstdlib>

#include "bonus/watermain/disasters.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using scenetest::SceneTest;

class WaterMain : public SceneTest {
 protected:
  Disasters* open(int pack = 0) {
    prefsCrypted->currentPack = std::uint16_t(pack);
    prefsCrypted->packOpen[pack] = 1;
    prefsCrypted->pendingBonus = 1;
    prefsCrypted->coins = 3;
    scene = Disasters::createScene();
    EXPECT_TRUE(scene);
    harness.run(scene);
    frames_ = 1;
    return scene.get();
  }
  // No drop reaches the transformer: its health is the test's to set.
  void shieldTransformer() {
    for (ParticleSystemQuadM* e : scene->emitters) e->setTransformator(nullptr);
  }
  // To this many seconds after the scene was created (run() spends one frame entering it).
  void advanceTo(double seconds) {
    const int to = int(seconds * 60 + 0.5);
    harness.advance(to - frames_);
    frames_ = to;
  }
  int earnEvents() const {
    const auto names = analytics.eventNames();
    return int(std::count(names.begin(), names.end(), "earn_virtual_currency"));
  }
  std::string led() const { return scene->getLedLabel()->getString(); }

  // Holds the scene after the director has moved on, so a test can still ask it hasLeft() or read
  // its musicId. The next open() replaces it, so a pointer from an earlier open() should not be
  // used after that.
  engine::Ref<Disasters> scene;
  int frames_ = 0;
};

TEST_F(WaterMain, IntroThenThirtySecondsEndingFortyFiveAndAHalfSecondsIn) {
  Disasters* d = open();
  shieldTransformer();
  EXPECT_EQ(d->getTag(), Disasters::kSceneTag);
  EXPECT_EQ(analytics.calls.front().name, "DisasterWater");
  EXPECT_EQ(led(), "system:ok");
  EXPECT_EQ(d->tubePieces.size(), 33u);
  advanceTo(3.1);
  EXPECT_EQ(led(), "alarm");
  EXPECT_EQ(playsOf("sound.ogg/alarm.ogg"), 1);
  advanceTo(7);
  EXPECT_EQ(playsOf("sound.ogg/drip.ogg"), 7);
  EXPECT_NE(d->getPosition(), engine::Vec2(0, 0));  // the first burst shakes the screen
  advanceTo(8.1);
  EXPECT_EQ(d->getPosition(), engine::Vec2(0, 0));
  advanceTo(14.9);
  EXPECT_EQ(led(), "be ready");
  EXPECT_EQ(playsOf("sound.ogg/boom.ogg"), 3);
  EXPECT_TRUE(d->tubePieces.empty());
  EXPECT_EQ(playsOf("sound.ogg/musicnm.ogg"), 1);
  for (ParticleSystemQuadM* e : d->emitters) EXPECT_FALSE(e->isActive());
  advanceTo(16.55);
  EXPECT_EQ(led(), "time:29");
  advanceTo(44.55);
  EXPECT_EQ(led(), "time:01");
  EXPECT_FALSE(d->ended());
  advanceTo(45.45);
  EXPECT_FALSE(d->ended());
  advanceTo(45.55);
  EXPECT_TRUE(d->ended());
  EXPECT_EQ(led(), "all right");
  EXPECT_EQ(d->getReward(), 1);
  EXPECT_EQ(d->star->getGlobalZOrder(), 5000);
  for (ParticleSystemQuadM* e : d->emitters) EXPECT_FALSE(e->isActive());
  EXPECT_FALSE(d->finishListening());  // the outcome is seen first
  advanceTo(46.6);
  EXPECT_TRUE(d->finishListening());
}

TEST_F(WaterMain, OneTapSpraysAtATimeAndARepeatedPickStaysDry) {
  // Seeded before the scene is created, so that whatever it draws from std::rand is the same on
  // every run.
  std::srand(11);
  Disasters* d = open();
  shieldTransformer();
  advanceTo(15.5);
  // No tap has index -1, so previous matches no real tap until the first second has been looked
  // at.
  int previous = -1, wetSeconds = 0;
  for (int second = 1; second <= 29; ++second) {
    // Looks half-way between two ticks: second 1 is seen at 17.0, after the tick at 16.5, and
    // second 29 at 45.0, before the end at 45.5 shuts every emitter.
    advanceTo(15.5 + second + 0.5);
    int active = 0;
    for (int i = 0; i < Disasters::kTapCount; ++i) {
      if (d->emitters[std::size_t(i)]->isActive()) {
        ++active;
        EXPECT_EQ(i, d->currentTap) << second;
      }
      const float rotation = d->tapHandles[std::size_t(i)]->getRotation();
      // The handle must agree with its own emitter: turned to -90 while that tap sprays, back at 0
      // while it is dry.
      EXPECT_FLOAT_EQ(rotation, d->emitters[std::size_t(i)]->isActive() ? -90.f : 0.f) << second << " tap " << i;
    }
    EXPECT_LE(active, 1);
    if (active == 0) {
      EXPECT_EQ(d->currentTap, previous) << "a dry second only when the closing tap was picked again";
    } else {
      ++wetSeconds;
    }
    previous = d->currentTap;
  }
  EXPECT_GT(wetSeconds, 20);
  // The flow sound plays once for each wet second, so a dry second must not play it.
  EXPECT_EQ(playsOf("sound.ogg/flow.ogg"), wetSeconds);
}

TEST_F(WaterMain, BrokenAtSecondTenEndsAtTheNextTickUnpaid) {
  Disasters* d = open();
  shieldTransformer();
  advanceTo(25.6);  // ten ticks into play
  EXPECT_EQ(led(), "time:20");
  d->transformer.hit(d->transformer.health());
  EXPECT_TRUE(d->transformer.broken());
  EXPECT_EQ(d->star->getGlobalZOrder(), 1000);  // the star falls off
  advanceTo(26.45);
  EXPECT_FALSE(d->ended());
  advanceTo(26.55);
  EXPECT_TRUE(d->ended());
  EXPECT_EQ(led(), "damaged");
  EXPECT_EQ(d->getReward(), 0);
  EXPECT_EQ(playsOf("sound.ogg/musicwin.ogg"), 0);
  ASSERT_NE(d->transformer.smoke(), nullptr);

  advanceTo(27.6);
  harness.tap(180, 100);  // accepted before the label shows
  EXPECT_EQ(settledScene()->getTag(), MainPack::kSceneTag);
  EXPECT_EQ(prefsCrypted->coins, 3u);
  EXPECT_EQ(prefsCrypted->pendingBonus, 0);
  EXPECT_EQ(savedRecord()->pendingBonus, 0);
  EXPECT_EQ(earnEvents(), 0);
}

TEST_F(WaterMain, HealthOneAtTheEndWinsOneCoin) {
  Disasters* d = open();
  shieldTransformer();
  d->transformer.hit(d->transformer.maxHealth() - 1);
  EXPECT_EQ(d->transformer.health(), 1);
  advanceTo(45.6);
  EXPECT_EQ(led(), "all right");
  advanceTo(47);
  EXPECT_EQ(playsOf("sound.ogg/star.ogg"), 1);
  d->transformer.hit(5);  // drops still falling after the end cannot spoil a paid win
  EXPECT_EQ(d->transformer.health(), 1);
  advanceTo(52);
  EXPECT_EQ(d->tapLabel()->getOpacity(), 255);
  harness.tap(180, 100);
  EXPECT_EQ(settledScene()->getTag(), MainPack::kSceneTag);
  EXPECT_EQ(prefsCrypted->coins, 4u);
  EXPECT_EQ(savedRecord()->coins, 4u);
  EXPECT_EQ(prefsCrypted->pendingBonus, 0);
  EXPECT_EQ(earnEvents(), 1);
}

TEST_F(WaterMain, MaximumHealthDependsOnlyOnThePack) {
  const struct {
    // The rows fit 400 less 15 for each pack, down to 250: pack 9 gives 400 - 135 = 265, pack 10
    // gives 250, and pack 300 stays at 250.
    int pack, health;
  } rows[] = {{0, 400}, {1, 385}, {9, 265}, {10, 250}, {300, 250}};
  for (const auto& row : rows) {
    Disasters* d = open(row.pack);
    EXPECT_EQ(d->transformer.maxHealth(), row.health) << row.pack;
    EXPECT_EQ(d->transformer.health(), row.health) << row.pack;
  }
}

TEST_F(WaterMain, HitsLowerHealthAndTheBarAndBreakWhenTheyReachIt) {
  Disasters* d = open(10);
  shieldTransformer();
  Transformator& t = d->transformer;
  t.hit(1);
  EXPECT_EQ(t.health(), 249);
  // 249 of 250 is 99.6 percent; the bar shows whole percents, rounded down to 99.
  EXPECT_FLOAT_EQ(d->healthBar->getPercentage(), 99);
  EXPECT_EQ(playsOf("sound.ogg/trans_hit.ogg"), 1);
  EXPECT_TRUE(t.flashing());
  // While the flash runs: quieter, except for exactly two hits at once.
  t.hit(1);
  // Hits of 1 and 3 during the flash lower the health but add no sound, while the hit of 2 below
  // does. All three count: 249 - 1 - 3 - 2 = 243.
  t.hit(3);
  EXPECT_EQ(playsOf("sound.ogg/trans_hit.ogg"), 1);
  t.hit(2);
  EXPECT_EQ(playsOf("sound.ogg/trans_hit.ogg"), 2);
  EXPECT_EQ(t.health(), 243);
  // Red half-way through the flash, white again after it; the lightning peaks at 0.3 s.
  harness.advanceSeconds(0.1);
  EXPECT_LT(t.lightning(0)->getParent()->getColor().g, 140);
  harness.advanceSeconds(0.2);
  EXPECT_EQ(t.lightning(0)->getParent()->getColor(), engine::Color3B::WHITE);
  EXPECT_FALSE(t.flashing());
  EXPECT_GT(t.lightning(0)->getOpacity(), 240);
  EXPECT_EQ(t.lightning(1)->getOpacity(), 0);
  harness.advanceSeconds(0.4);
  EXPECT_EQ(t.lightning(0)->getOpacity(), 0);
  t.hit(1);  // the next flash takes the next lightning
  harness.advanceSeconds(0.3);
  EXPECT_GT(t.lightning(1)->getOpacity(), 240);
  EXPECT_EQ(t.lightning(0)->getOpacity(), 0);

  // Leaves exactly 4, so the next hit of 3 stops one short of breaking.
  t.hit(t.health() - 4);
  EXPECT_EQ(t.health(), 4);
  t.hit(3);
  EXPECT_EQ(t.health(), 1);
  EXPECT_FALSE(t.broken());
  // Zero and negative hits are ignored; subtracting -2 would have raised the health from 1 to 3.
  t.hit(0);
  t.hit(-2);
  EXPECT_EQ(t.health(), 1);
  t.hit(3);  // more than is left breaks it
  EXPECT_EQ(t.health(), 0);
  EXPECT_TRUE(t.broken());
  EXPECT_FLOAT_EQ(d->healthBar->getPercentage(), 0);
  engine::ParticleSystemQuad* smoke = t.smoke();
  ASSERT_NE(smoke, nullptr);
  // Once broken, further hits change nothing, and starting the smoke again keeps the emitter
  // already there.
  t.hit(1);
  t.smokeStart();
  EXPECT_EQ(t.smoke(), smoke);
  EXPECT_EQ(t.health(), 0);
}

TEST_F(WaterMain, ThreeHitsBreakHealthThree) {
  Disasters* d = open();
  shieldTransformer();
  d->transformer.hit(d->transformer.health() - 3);
  // A hit equal to what is left breaks it too: health need only reach zero, not pass it.
  d->transformer.hit(3);
  EXPECT_TRUE(d->transformer.broken());
}

TEST_F(WaterMain, DropsCaughtByTheBucketAndDropsOnTheTransformer) {
  Disasters* d = open();
  // The scene is not stepped after this, so only the drops placed below can change the health.
  const int before = d->transformer.health();
  // An emitter of our own with known drops, measured from (0, 0).
  engine::ParticleDef def;
  def.totalParticles = 5;
  // With no emission and the system stopped, the only drops are those added by hand. Their life of
  // 10 and updates of 0 seconds keep them from expiring or moving before they are tested.
  def.emissionRate = 0;
  def.life = 10;
  engine::Ref<ParticleSystemQuadM> e = ParticleSystemQuadM::create(def);
  e->stopSystem();
  BasketRect b{100, 300, 54, 54};
  e->setBasket(&b);
  e->setTransformator(&d->transformer);
  const engine::Vec2 t = d->transformer.position();
  const engine::Size ts = d->transformer.size();
  // The bucket's window over the transformer's for the drop inside both.
  BasketRect both{t.x, t.y - 30, 54, 54};
  e->addParticles(5);
  e->particleAt(0).pos = engine::Vec2(100, 340);                        // in the bucket
  e->particleAt(1).pos = engine::Vec2(t.x + 0.39f * ts.width, t.y);      // on the transformer
  e->particleAt(2).pos = engine::Vec2(t.x + 0.41f * ts.width, t.y);      // just past its edge
  e->particleAt(3).pos = engine::Vec2(t.x, 0);                           // py exactly 0: skipped
  // 54 / 4 is integer division, 13, so this drop sits at 312, while the caught one is at 340.
  e->particleAt(4).pos = engine::Vec2(100, 300 + 54 / 4 - 1);            // below the catch window
  e->update(0);
  EXPECT_EQ(d->transformer.health(), before - 1);
  // The drop in the bucket and the one that hit are gone; the other three stay.
  EXPECT_EQ(e->getParticleCount(), 3);

  e->setBasket(&both);
  e->addParticles(2);
  const int n = e->getParticleCount();
  // This drop lies in both windows: it costs one health and is still removed only once.
  e->particleAt(n - 1).pos = engine::Vec2(t.x, t.y);  // caught and a hit
  e->update(0);
  EXPECT_EQ(d->transformer.health(), before - 2);
  EXPECT_EQ(e->getParticleCount(), n - 1);
}

TEST_F(WaterMain, TheBucketFollowsDragsAndArrowKeysAlsoInTheIntro) {
  Disasters* d = open();
  harness.advanceSeconds(1);
  EXPECT_FLOAT_EQ(d->basket.x, d->sliderLeft + 108);
  EXPECT_FLOAT_EQ(d->basket.x, d->slider->getPositionX());
  const float y = d->slider->getPositionY();
  harness.touchDown(d->basket.x, y);
  harness.advance(1);
  harness.touchMove(d->sliderLeft + 20, y);
  harness.advance(1);
  harness.touchUp(d->sliderLeft + 20, y);
  harness.advance(1);
  // The slider reports whole percents and one percent is one unit of travel, so the bucket may
  // land up to a unit from the finger.
  EXPECT_NEAR(d->basket.x, d->sliderLeft + 20, 1);
  EXPECT_FLOAT_EQ(d->basket.x, d->sliderLeft + float(d->slider->getPercent()));

  const float start = d->basket.x;
  harness.key(engine::KeyCode::RightArrow);
  EXPECT_GT(d->basket.x, start);
  const float afterTap = d->basket.x;
  harness.director().queueKey(engine::KeyCode::LeftArrow, true);  // held, it keeps moving
  harness.advance(10);
  EXPECT_LT(d->basket.x, afterTap - 30);
  harness.director().queueKey(engine::KeyCode::LeftArrow, false);
  harness.advance(1);
  const float stopped = d->basket.x;
  harness.advance(5);
  EXPECT_FLOAT_EQ(d->basket.x, stopped);
  for (int i = 0; i < 40; ++i) harness.key(engine::KeyCode::LeftArrow);
  EXPECT_FLOAT_EQ(d->basket.x, d->sliderLeft);  // the rail's end stops it
}

TEST_F(WaterMain, BackKeyInTheIntroKeepsTheGamePendingAndPaysNothing) {
  Disasters* d = open();
  advanceTo(14.5);
  harness.keyBack();
  EXPECT_EQ(settledScene()->getTag(), MainMenu::kSceneTag);
  EXPECT_TRUE(d->hasLeft());
  EXPECT_EQ(prefsCrypted->pendingBonus, 1);
  EXPECT_EQ(prefsCrypted->coins, 3u);
  EXPECT_EQ(earnEvents(), 0);
  EXPECT_EQ(playsOf("sound.ogg/rotate.ogg"), 1);
}

}  // namespace

namespace {

// Every loop of the game's own tracks has been stopped (by id or all at once) since it started.
bool everyLoopStopped() {
  const auto ours = [](const std::string& f) { return f == "sound.ogg/musicnm.ogg" || f == "sound.ogg/musicwin.ogg"; };
  const auto& r = engine::Audio::requests();
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r[i].op != engine::AudioOp::Play || !r[i].loop || !ours(r[i].file)) continue;
    // The search starts after the Play request itself, since a stop made earlier cannot have ended
    // this loop.
    const bool stopped = std::any_of(r.begin() + std::ptrdiff_t(i) + 1, r.end(), [&](const engine::AudioRequest& q) {
      return q.op == engine::AudioOp::StopAll || (q.op == engine::AudioOp::Stop && q.id == r[i].id);
    });
    if (!stopped) return false;
  }
  return true;
}

TEST_F(WaterMain, SwitchesOffMeansSilenceAndEveryWayOutStopsTheMusic) {
  isSound = isMusic = false;
  open();
  advanceTo(47);
  for (const auto& q : engine::Audio::requests()) EXPECT_NE(q.op, engine::AudioOp::Play) << q.file;

  for (const bool byTap : {true, false}) {
    isSound = isMusic = true;
    engine::Audio::clearRequests();
    Disasters* d = open();
    advanceTo(byTap ? 47 : 20);  // won or lost, the finish tap; or the back key in play
    ASSERT_NE(d->getMusicId(), engine::Audio::kInvalidId);
    if (byTap) {
      harness.tap(180, 100);
    } else {
      harness.keyBack();
    }
    settledScene();
    ASSERT_TRUE(d->hasLeft());
    EXPECT_EQ(d->getMusicId(), engine::Audio::kInvalidId) << byTap;
    EXPECT_TRUE(everyLoopStopped()) << byTap;
  }
}

}  // namespace

namespace {

TEST_F(WaterMain, EnterPressesTapToContinueOnlyOnceTheGameHasEnded) {
  Disasters* d = open();
  shieldTransformer();
  advanceTo(20);
  harness.key(engine::KeyCode::Enter);
  harness.key(engine::KeyCode::RightArrow);  // the arrows still move the bucket
  EXPECT_GT(d->basket.x, d->slider->getPositionX());
  EXPECT_EQ(harness.runningScene(), d);
  advanceTo(47);
  ASSERT_TRUE(d->ended());
  // The cursor takes "Tap to continue" once the words show.
  ASSERT_TRUE(harness.advanceUntil([d] { return d->tapToContinueLabel()->getDisplayedOpacity() > 0; }, 10 * 60));
  harness.key(engine::KeyCode::Enter);
  EXPECT_EQ(settledScene()->getTag(), MainPack::kSceneTag);
  EXPECT_EQ(prefsCrypted->coins, 4u);
}

}  // namespace

namespace {

TEST_F(WaterMain, BurstShakeIsCentredOnZeroSoNoEdgeShows) {
  std::srand(5);
  Disasters* d = open();
  shieldTransformer();
  float lowX = 0, highX = 0, lowY = 0, highY = 0;
  for (int frame = int(5.9 * 60); frame < 14 * 60; ++frame) {
    advanceTo(frame / 60.0);
    const engine::Vec2 at = d->getPosition();
    lowX = std::min(lowX, at.x), highX = std::max(highX, at.x);
    lowY = std::min(lowY, at.y), highY = std::max(highY, at.y);
  }
  // At most 2 points either way, and both ways taken.
  EXPECT_GE(lowX, -2.f);
  EXPECT_LE(highX, 2.f);
  EXPECT_GE(lowY, -2.f);
  EXPECT_LE(highY, 2.f);
  EXPECT_LT(lowX, -0.5f);
  EXPECT_GT(highX, 0.5f);
  EXPECT_LT(lowY, -0.5f);
  EXPECT_GT(highY, 0.5f);
}

}  // namespace

namespace {

TEST_F(WaterMain, AnEarlyTouchCannotSkipTheWin) {
  Disasters* d = open();
  shieldTransformer();
  advanceTo(45);
  const float y = d->slider->getPositionY();
  harness.touchDown(d->basket.x, y);  // the finger is on the bucket as the game ends
  advanceTo(45.85);
  ASSERT_TRUE(d->ended());
  harness.tap(180, 100);  // and a tap 0.3 s after the end
  advanceTo(46.4);
  harness.touchUp(d->basket.x, y);
  advanceTo(47);
  EXPECT_FALSE(d->hasLeft());
  EXPECT_EQ(led(), "all right");
  EXPECT_EQ(playsOf("sound.ogg/star.ogg"), 1);  // the star has flown
  harness.tap(180, 100);
  EXPECT_EQ(settledScene()->getTag(), MainPack::kSceneTag);
  EXPECT_EQ(prefsCrypted->coins, 4u);
}

}  // namespace
