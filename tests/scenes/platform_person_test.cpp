// The squirrel's physics step without the platform scene: standing, walking off, which lines
// catch, hard falls, hits by cockroaches and fan blades, the jump's height, and the frame lists
// of its animations.
#include <gtest/gtest.h>

#include "bonus/platform/person.h"
#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/2d/sprite_frames.h"
#include "engine/testing/test_harness.h"

namespace {

// The assets come from the build folder, so the sprite sheet loaded in SetUp() is found whatever
// directory the test is started from.
engine::HarnessOptions harnessOptions() {
  engine::HarnessOptions o;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  return o;
}

// The tests drive the squirrel by hand: they place p, set its state and velocity, then call
// step(). The harness is used for what needs engine time, such as a recovery. It is declared
// before p, so it is built first and destroyed last, and p never outlives the engine it runs in.
class PlatformPerson : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Audio::forceNullBackend(true);
    isSound = true;
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("persons-1.plist"));
    // A bare scene only so that the recovery's delayed call runs.
    harness.run(engine::Scene::create());
    harness.runningScene()->addChild(p.init());
    ASSERT_GT(p.box.size.height, 0);
    // Positions below are centres, so half of this height separates a standing squirrel from its
    // line. With a height of 0 the landing checks would mean nothing, hence the assertion before.
    bh = p.box.size.height;
    lines = {{0, 360, 100, 1}};
    standOn(lines[0], 180);
  }
  // Sets lastGroundY together with the position, because the length of a fall is measured from it.
  // A stale value from an earlier case could turn a short drop into a hard fall.
  void standOn(const Line& l, float x) {
    p.setPosition({x, l.y + bh / 2});
    p.lastGroundY = p.position.y;
  }
  // Calls the physics directly and does not advance the harness, so no engine time passes here and
  // delayed calls wait for advanceSeconds().
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) p.updateVelocity({0, 0}, {360, 2000}, nullptr, lines, enemies);
  }
  engine::TestHarness harness{harnessOptions()};
  PlayerType p;
  float bh = 0;
  std::vector<Line> lines;
  std::vector<Enemy> enemies;
};

TEST_F(PlatformPerson, StandingStillOnALineStaysIdle) {
  const engine::Vec2 start = p.position;
  step(120);
  EXPECT_EQ(p.state, PersonState::idle);
  EXPECT_FLOAT_EQ(p.position.y, start.y);
  EXPECT_EQ(p.velocity.y, 0);
  EXPECT_EQ(p.container->getPosition(), p.position);
}

// The first step starts at x 199, inside the right edge at 200, so the state stays run although
// the move carries the squirrel over the edge. The second step starts beyond the edge and must
// already drop it.
TEST_F(PlatformPerson, WalkingOffALineFallsInThatFrame) {
  lines[0].right = 200;
  standOn(lines[0], 199);
  p.setState(PersonState::run);
  p.velocity.x = kRunSpeed;
  step();
  EXPECT_EQ(p.state, PersonState::run) << "still over the line at the start of the frame";
  step();
  EXPECT_EQ(p.state, PersonState::fall);
  EXPECT_LT(p.position.y, lines[0].y + bh / 2);
}

TEST_F(PlatformPerson, OnlyLinesAtOrBelowTheCentreCatch) {
  struct Case { float lineAboveCentre; bool caught; };
  for (Case c : {Case{0.5f, false}, Case{-1.0f, true}, Case{-bh / 4, true}, Case{-bh / 2 - 2, false}}) {
    SCOPED_TRACE(c.lineAboveCentre);
    // Starting each case in fall means that idle afterwards can come from nothing but a landing.
    p.setState(PersonState::fall);
    p.setPosition({180, 500});
    p.velocity = {0, -0.5f};
    lines = {{0, 360, 500 + c.lineAboveCentre, 3}};
    step();
    EXPECT_EQ(p.velocity.y == 0, c.caught);
    EXPECT_EQ(p.state == PersonState::idle, c.caught);
  }
}

TEST_F(PlatformPerson, AFallOfMoreThanEightBoxesConfusesWithoutDamage) {
  struct Case { float drop; bool onFloor; bool confused; };
  // The limit is tried 10 units to either side of eight box heights, then once more on the floor
  // at y 0 instead of a line.
  for (Case c : {Case{8 * bh + 10, false, true}, Case{8 * bh - 10, false, false}, Case{8 * bh + 10, true, true}}) {
    SCOPED_TRACE(c.drop);
    p.setState(PersonState::idle);
    // For the floor case the line is put at -50, far below the feet, so that the floor stops the
    // fall and not the line.
    lines = {{0, 360, c.onFloor ? -50.0f : 20.0f, 0}};
    const float ground = c.onFloor ? bh / 2 : 20 + bh / 2;
    // The long fall is not simulated. Raising lastGroundY by the drop makes the last 3 units count
    // as the whole of it, and a speed of 4 covers those 3 units in one step.
    p.lastGroundY = ground + c.drop;
    p.setPosition({180, ground + 3});
    p.setState(PersonState::fall);
    p.velocity = {0, -4};
    step();
    EXPECT_EQ(p.state, c.confused ? PersonState::confused : PersonState::idle);
    EXPECT_EQ(p.health, kStartHealth);
    EXPECT_FLOAT_EQ(p.lastGroundY, c.onFloor ? 0 : ground) << "the floor resets lastGroundY to 0";
    harness.advanceSeconds(kConfusedSeconds + 0.1);  // recovered before the next case
    EXPECT_EQ(p.state, PersonState::idle);
  }
}

TEST_F(PlatformPerson, StunnedTakesNoDamageAndLandingsKeepTheState) {
  Enemy roach{Enemy::kCockroach, p.position, {20, 20}, nullptr};
  enemies = {roach};
  for (PersonState s : {PersonState::confused, PersonState::down}) {
    p.setState(s);
    p.setPosition({180, lines[0].y + bh / 2 + 2});
    p.velocity = {0, -3};
    // The squirrel has just been moved, so the cockroach is put back on top of it. Without the
    // overlap the unchanged health would prove nothing.
    enemies[0].position = p.position;
    step();
    EXPECT_EQ(p.health, kStartHealth);
    EXPECT_EQ(p.state, s);
    EXPECT_EQ(p.velocity.y, 0) << "landed all the same";
  }
}

TEST_F(PlatformPerson, HitsCostTwoForACockroachOneForAFanAndHealthStopsAtZero) {
  auto blade = engine::Node::create();
  struct Case {
    std::uint8_t type;
    int health;
    int healthAfter;
    PersonState state;
    float knock;
    float recovery;
  };
  // A cockroach takes 2 and knocks the squirrel down; with 1 left the result is 0, not -1. A fan
  // takes 1 and confuses, unless that was the last point, which ends in down as well. A knock or
  // recovery of 0 means that it is not checked, since a dead squirrel has no recovery to wait for.
  const Case cases[] = {
      {Enemy::kCockroach, 6, 4, PersonState::down, 0, kDownSeconds},
      {Enemy::kCockroach, 2, 0, PersonState::down, 0, 0},
      {Enemy::kCockroach, 1, 0, PersonState::down, 0, 0},
      {Enemy::kFan, 3, 2, PersonState::confused, 4, kConfusedSeconds},
      {Enemy::kFan, 1, 0, PersonState::down, -4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " health " << c.health);
    // The fatal cases leave dead set, so it is cleared before the next one.
    p.dead = false;
    p.health = c.health;
    p.setState(PersonState::idle);
    standOn(lines[0], 180);
    p.velocity = {0, 0};
    // The blade's node has moved on by knock / 4 since the last step: it flies that way.
    blade->setPosition(p.position + engine::Vec2(c.knock / 4, 0));
    // The enemy still holds the old position while its node is already knock / 4 further. For a
    // knock of 4 the node is 1 unit to the right, and the step turns that into a velocity of 4.
    enemies = {{c.type, p.position, {20, 20}, blade.get()}};
    step();
    EXPECT_EQ(p.health, c.healthAfter);
    EXPECT_EQ(p.dead, c.healthAfter == 0);
    EXPECT_EQ(p.state, c.state);
    EXPECT_EQ(enemies[0].position, blade->getPosition()) << "the enemy's position follows its node";
    if (c.knock != 0) {
      EXPECT_FLOAT_EQ(p.velocity.x, c.knock);
    }
    if (c.recovery > 0) {
      // Brackets the recovery: still stunned 0.2 s before its time, idle 0.1 s after it.
      harness.advanceSeconds(c.recovery - 0.2);
      EXPECT_EQ(p.state, c.state);
      harness.advanceSeconds(0.3);
      EXPECT_EQ(p.state, PersonState::idle);
    }
  }
  p.dead = false;
  p.health = 6;
  p.setState(PersonState::idle);
  // Half the blade's width (10) plus half the squirrel's box plus 1 leaves a gap of one unit
  // between the two.
  enemies = {{Enemy::kFan, p.position + engine::Vec2(10 + p.box.size.width / 2 + 1, 0), {20, 20}, nullptr}};
  step();
  EXPECT_EQ(p.health, 6) << "a blade just out of reach";
}

TEST_F(PlatformPerson, AJumpRisesAbout59AndAHalfUnitsAtFrame34) {
  p.jump();
  p.setState(PersonState::jump);
  const float start = p.position.y;
  float highest = start;
  int highestFrame = 0;
  for (int frame = 1; frame <= 80 && p.state != PersonState::idle; ++frame) {
    step();
    // The small margin keeps float noise around the top of the arc from moving highestFrame to a
    // later frame.
    if (p.position.y > highest + 1e-4f) {
      highest = p.position.y;
      highestFrame = frame;
    }
  }
  EXPECT_NEAR(highest - start, 59.5f, 0.05f);
  EXPECT_EQ(highestFrame, 34);
  EXPECT_EQ(p.state, PersonState::idle) << "landed back on its line";
  EXPECT_FLOAT_EQ(p.position.y, start);
}

TEST_F(PlatformPerson, AnimationsStopAtTheFirstMissingFrame) {
  EXPECT_EQ(getAnimation("squirrel/death/__brown_squirrel_die_%03d.png", 40).size(), 5u);
  EXPECT_EQ(getAnimation("squirrel/run/__brown_squirrel_run_%03d.png", 12).size(), 12u);
  EXPECT_EQ(getAnimation("squirrel/run/__brown_squirrel_run_%03d.png", 3).size(), 3u);
  EXPECT_TRUE(getAnimation("nothing/%03d.png", 5).empty());
  auto* cache = engine::SpriteFrameCache::getInstance();
  engine::SpriteFrame* any = cache->getSpriteFrameByName("cockroach/idle/cr_idle_000.png");
  ASSERT_NE(any, nullptr);
  // One real frame is registered under three names, since the lookup goes by name. With gap/2
  // absent the list must end after two frames, even though gap/3 exists.
  cache->addSpriteFrame(any, "gap/0");
  cache->addSpriteFrame(any, "gap/1");
  cache->addSpriteFrame(any, "gap/3");
  EXPECT_EQ(getAnimation("gap/%d", 5).size(), 2u);
  EXPECT_EQ(p.idleAnimation->getFrames().size(), 20u);
  EXPECT_EQ(p.fallAnimation, p.jumpAnimation);
}

}  // namespace
