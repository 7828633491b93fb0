// The platform game as a player meets it: held zones and keys moving the squirrel, the view
// following it, the tower cut at 9 seconds, and the ways out (win, death, time out, back key)
// with what each pays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "bonus/platform/disaster_platform.h"
#include "engine/scene/event_dispatcher.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

// The fixture holds a reference to the scene, so the raw pointer that open() returns stays valid
// for the whole test, even once the game has moved on to another scene.
class PlatformScene : public scenetest::SceneTest {
 protected:
  // The seed is set before createScene() because the tower is drawn from std::rand(), so equal
  // seeds give equal towers. The 10 coins and the pending game 4 are the baseline for the endings:
  // a win must give 11 coins, the other endings leave 10, and the back key must leave the 4 in
  // place.
  DisasterPlatform* open(unsigned seed = 7) {
    std::srand(seed);
    prefsCrypted->pendingBonus = 4;
    prefsCrypted->coins = 10;
    scene = DisasterPlatform::createScene();
    EXPECT_TRUE(scene);
    harness.run(scene);
    return scene.get();
  }
  PlayerType& player() { return scene->getPlayer(); }
  // A point inside a zone of the lower half, as a finger would press it.
  engine::Vec2 zonePoint(int zone) {
    const engine::Rect r = player().zones[zone];
    return engine::Vec2(r.getMidX(), r.getMidY());
  }
  // The id stands for one finger. Tests that hold two zones use different ids, and release() must
  // get the id that pressed.
  void press(int zone, int id) {
    const engine::Vec2 p = zonePoint(zone);
    harness.touchDown(p.x, p.y, id);
  }
  void release(int zone, int id) {
    const engine::Vec2 p = zonePoint(zone);
    harness.touchUp(p.x, p.y, id);
  }
  // Waits on the ground (idle) with nothing held, enemies kept away.
  void settle() {
    scene->getEnemies().clear();
    ASSERT_TRUE(harness.advanceUntil([&] { return player().state == PersonState::idle; }, 600));
  }
  engine::Ref<DisasterPlatform> scene;
};

TEST_F(PlatformScene, HoldingJumpJumpsAgainOnTheFirstFrameAfterEachLanding) {
  open();
  settle();
  press(PlayerType::kJump, 1);
  // Each landing ends one frame on the ground; the next frame is a jump again.
  int jumps = 0, groundRun = 0, longestGroundRun = 0;
  PersonState before = player().state;
  for (int frame = 0; frame < 400; ++frame) {
    harness.advance(1);
    const PersonState now = player().state;
    // Counts entries into the jump state, not frames spent in it, so one long jump adds 1.
    if (now == PersonState::jump && before != PersonState::jump) ++jumps;
    // Counts frames in a row on the ground; any state other than idle or run sets it back to 0.
    groundRun = now == PersonState::idle || now == PersonState::run ? groundRun + 1 : 0;
    longestGroundRun = std::max(longestGroundRun, groundRun);
    before = now;
  }
  // The physics test allows 80 frames for a jump and its landing, so 400 frames have room for
  // about five. Asking for four leaves some slack for landings on other heights.
  EXPECT_GE(jumps, 4);
  EXPECT_LE(longestGroundRun, 1) << "the squirrel rested on the ground while jump was held";
  release(PlayerType::kJump, 1);
  EXPECT_TRUE(harness.advanceUntil([&] { return player().state == PersonState::idle; }, 200));
  // Half a second later the squirrel must still be idle: no press may be left over from the time
  // the zone was held.
  harness.advance(30);
  EXPECT_EQ(player().state, PersonState::idle);
}

TEST_F(PlatformScene, HoldingRightThenLeftKeepsRunningRightAndReleasingBothStops) {
  open();
  settle();
  press(PlayerType::kRight, 1);
  harness.advance(2);
  EXPECT_EQ(player().state, PersonState::run);
  EXPECT_FLOAT_EQ(player().velocity.x, kRunSpeed);
  press(PlayerType::kLeft, 2);
  harness.advance(3);
  // A facing of 0 is to the right. The left zone is now held as well, but it must not turn a
  // squirrel that is already running right.
  EXPECT_EQ(player().facing, 0);
  EXPECT_GT(player().velocity.x, 0);
  release(PlayerType::kRight, 1);
  harness.advance(1);
  // The run may have carried the squirrel over an edge by now, so the direction is checked only if
  // it is still running. The same goes for the air check further down.
  if (player().state == PersonState::run) {
    EXPECT_GT(player().velocity.x, 0) << "a running player keeps its direction while a zone is held";
  }
  release(PlayerType::kLeft, 2);
  harness.advance(1);
  if (!player().inAir()) {
    EXPECT_EQ(player().state, PersonState::idle);
    EXPECT_EQ(player().velocity.x, 0);
  }
}

TEST_F(PlatformScene, KeysAndTouchesPressTheSameZones) {
  open();
  settle();
  struct Case { engine::KeyCode key; int zone; };
  const Case cases[] = {
      {engine::KeyCode::LeftArrow, PlayerType::kLeft}, {engine::KeyCode::A, PlayerType::kLeft},
      {engine::KeyCode::RightArrow, PlayerType::kRight}, {engine::KeyCode::D, PlayerType::kRight},
      {engine::KeyCode::UpArrow, PlayerType::kJump}, {engine::KeyCode::W, PlayerType::kJump},
      {engine::KeyCode::Space, PlayerType::kJump}, {engine::KeyCode::Enter, PlayerType::kJump},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    harness.director().queueKey(c.key, true);
    harness.advance(1);
    // All three zones are checked, so a key that pressed a second zone besides its own would fail
    // too.
    for (int z = 0; z < 3; ++z) EXPECT_EQ(player().held(PlayerType::Zone(z)), z == c.zone);
    harness.director().queueKey(c.key, false);
    harness.advance(1);
    EXPECT_FALSE(player().held(PlayerType::Zone(c.zone)));
    press(c.zone, 3);
    harness.advance(1);
    for (int z = 0; z < 3; ++z) EXPECT_EQ(player().held(PlayerType::Zone(z)), z == c.zone);
    release(c.zone, 3);
    harness.advance(1);
    EXPECT_FALSE(player().held(PlayerType::Zone(c.zone)));
    // Every case leaves the squirrel running or in the air, so it is brought to rest before the
    // next one.
    settle();
  }
  // A key and a finger together: a running jump, which one mouse pointer cannot do.
  harness.director().queueKey(engine::KeyCode::RightArrow, true);
  // Two frames let the run start first. The jump then has to take over the full running speed,
  // which the velocity check below confirms.
  harness.advance(2);
  press(PlayerType::kJump, 4);
  harness.advance(2);
  EXPECT_EQ(player().state, PersonState::jump);
  EXPECT_FLOAT_EQ(player().velocity.x, kRunSpeed);
  // A finger that slides out of its zone lets go; into another zone it presses nothing.
  release(PlayerType::kJump, 4);
  harness.director().queueKey(engine::KeyCode::RightArrow, false);
  settle();
  press(PlayerType::kLeft, 5);
  harness.advance(1);
  const engine::Vec2 right = zonePoint(PlayerType::kRight);
  // The same id moves from the left zone to the right one, so this is one finger sliding and not a
  // second press.
  harness.touchMove(right.x, right.y, 5);
  harness.advance(1);
  EXPECT_FALSE(player().held(PlayerType::kLeft));
  EXPECT_FALSE(player().held(PlayerType::kRight));
}

TEST_F(PlatformScene, TheViewFollowsTheClimbAndTheSeenTopOnlyGrows) {
  DisasterPlatform* s = open();
  const float h = harness.visibleSize().height;
  settle();
  EXPECT_FLOAT_EQ(s->getWorldCamera()->getPositionX(), 0);
  EXPECT_GE(s->getMaxSeenTop(), s->getWorldCamera()->getPositionY() + h - 0.01f);
  // At the start the seen top is about one view height, so a value well above that would mean the
  // view began higher up.
  EXPECT_LT(s->getMaxSeenTop(), h + 10) << "the view starts at the bottom of the tower";
  // Carried high up the tower, the view eases up to it and stays inside the tower.
  const Line& high = s->getLines()[s->getLines().size() / 2];
  // The squirrel is set on the middle of a line from half way through the list, its centre half a
  // box above it, so that it stands there while the view catches up.
  player().setPosition({(high.left + high.right) / 2, high.y + player().box.size.height / 2});
  player().lastGroundY = player().position.y;
  harness.advanceSeconds(2);
  const float y = s->getWorldCamera()->getPositionY();
  // The view ends up centred on the squirrel, its lower edge half a view height beneath it. The
  // tolerance of 2 allows for the rest of the easing.
  EXPECT_NEAR(y, player().position.y - h / 2, 2);
  EXPECT_NEAR(s->getMaxSeenTop(), y + h, 1);
  // Far above any platform, the squirrel would pull the view out of the tower. Its lower edge must
  // stop one view height below the top of the world.
  player().setPosition({player().position.x, 1000 * h});
  harness.advance(120);
  EXPECT_LE(s->getWorldCamera()->getPositionY(), s->getWorldSize().height - h + 0.5f);
}

TEST_F(PlatformScene, CutAtNineSecondsBringsTheStarDownToWhatWasSeen) {
  DisasterPlatform* s = open(11);
  // Empties the list used for hits, so nothing can hurt the squirrel during the wait. The nodes
  // stay in the world layer, where the last loop of this test counts them.
  s->getEnemies().clear();
  // The smaller of the two limits decides: a view of 360 by 640 gives min(36, 53.3), so 36.
  const int cell = int(std::min(harness.visibleSize().width / 10, harness.visibleSize().height / 12));
  // The countdown starts at 3 s from 45, so it reaches 10 at 38 s and 9 at 39 s. This stops at
  // 38.5 s, just before the cut, and the next wait ends at 39.5 s, just after it.
  harness.advanceSeconds(3 + (45 - 10) + 0.5);
  ASSERT_FALSE(s->isTowerCut());
  // Read before the cut, because the cut is measured against what had been seen by then.
  const float seen = s->getMaxSeenTop();
  harness.advanceSeconds(1);
  ASSERT_TRUE(s->isTowerCut());
  const auto& lines = s->getLines();
  ASSERT_FALSE(lines.empty());
  const Line& top = lines.back();
  EXPECT_LE(top.y, seen + cell);
  // Drawing again with the scene's seed gives the same tower uncut. Every line of it up to one
  // cell above the seen top must lie no higher than the new top; with the check on top.y above,
  // this pins the top to the highest line within that reach.
  std::srand(11);
  const TowerPlan plan = generateTower(cell, harness.visibleSize().width / 10);
  for (const Line& l : plan.lines) {
    if (l.y <= seen + cell) {
      EXPECT_LE(l.y, top.y) << "a higher line in reach was cut";
    }
  }
  EXPECT_NEAR(s->getGoal()->getPositionX(), (top.left + top.right) / 2, 0.01);
  EXPECT_GT(s->getGoal()->getPositionY(), top.y);
  // No platform piece is left standing above the last line, so none is left without a line.
  for (engine::Node* child : s->getWorldLayer()->getChildren()) {
    const int tag = child->getTag();
    // A platform piece carries its row in its tag, counted from kPieceTag, and tags from 1000 on
    // belong to other things. Subtracting kPieceTag gives a row that can be compared with the top
    // line's.
    if (tag >= DisasterPlatform::kPieceTag && tag < 1000) {
      EXPECT_LE(tag - DisasterPlatform::kPieceTag, top.row);
    }
  }
  EXPECT_LT(s->getWorldSize().height, 1.5f * 62 * cell);
  // What stands above the new top stops where it is.
  int frozen = 0;
  for (engine::Node* child : s->getWorldLayer()->getChildren()) {
    if (child->getPositionY() <= s->getWorldSize().height) continue;
    EXPECT_EQ(child->getNumberOfRunningActions(), 0) << "tag " << child->getTag();
    ++frozen;
  }
  // Without this count the loop would also pass if it had found nothing above the new top.
  EXPECT_GT(frozen, 10) << "fan blades and cockroaches of the upper bands";
}

// The waits add up from the opening of the scene: 2.9, 3.6, 4.1, 4.9 and 8.2 s. Changing one of
// them moves all the later checks.
TEST_F(PlatformScene, TheOpeningTimeline) {
  DisasterPlatform* s = open();
  s->getEnemies().clear();
  const float h = harness.visibleSize().height;
  engine::Node* bar = s->getInterfaceLayer()->getChildByTag(DisasterPlatform::kHudTag);
  ASSERT_NE(bar, nullptr);
  harness.advanceSeconds(2.9);
  EXPECT_FLOAT_EQ(bar->getPositionY(), h) << "the top bar waits above the view";
  EXPECT_EQ(s->getCountdownLabel()->getString(), "45");
  // At 3.6 s the bar has finished sliding in and sits with its upper edge at the top of the view.
  harness.advanceSeconds(0.7);
  EXPECT_FLOAT_EQ(bar->getPositionY(), h - bar->getContentSize().height);
  harness.advanceSeconds(0.5);  // 4.1 s: the first tick
  EXPECT_EQ(s->getCountdownLabel()->getString(), "44");
  std::vector<engine::Node*> hints;
  // Whatever the interface layer holds besides the bar is taken for a hint, so a further child
  // added there would break the count of three.
  for (engine::Node* child : s->getInterfaceLayer()->getChildren()) {
    if (child != bar) hints.push_back(child);
  }
  ASSERT_EQ(hints.size(), 3u);
  harness.advanceSeconds(0.8);  // 4.9 s
  for (engine::Node* hint : hints) EXPECT_EQ(hint->getOpacity(), 255);
  harness.advanceSeconds(3.3);  // 8.2 s
  for (engine::Node* hint : hints) EXPECT_EQ(hint->getOpacity(), 100);
}

TEST_F(PlatformScene, SteamPuffsAtAVentInViewAndNeverHurts) {
  // A tower with a vent low enough to be in the first view (the tower is the first draw of a seed).
  unsigned seed = 1;
  for (;; ++seed) {
    // Ends the search after seed 99 instead of looping for ever if no tower has a vent that low.
    ASSERT_LT(seed, 100u);
    std::srand(seed);
    // 36 is both the cell and a tenth of the width for a view 360 wide, so the plan tried here is
    // the one the scene will build from this seed.
    const TowerPlan plan = generateTower(36, 36);
    if (!plan.vents.empty() && plan.vents.front().y < 500) break;
  }
  DisasterPlatform* s = open(seed);
  s->getEnemies().clear();
  ASSERT_FALSE(s->getVentPositions().empty());
  engine::ParticleSystemQuad* steam = s->getSteam();
  harness.advanceSeconds(1.9);
  EXPECT_FALSE(steam->isActive());
  // The two waits bracket the first puff: nothing at 1.9 s, active at 2.1 s.
  harness.advanceSeconds(0.2);
  ASSERT_TRUE(steam->isActive());
  EXPECT_EQ(playsOf("sound.ogg/explosion.ogg"), 1);
  const engine::Vec2 at = steam->getPosition();
  EXPECT_NE(std::find(s->getVentPositions().begin(), s->getVentPositions().end(), at), s->getVentPositions().end());
  const float bottom = s->getWorldCamera()->getPositionY();
  bool anyInView = false;
  // Becomes true as soon as one vent lies between the lower and upper edge of the view. That makes
  // the two position checks below fair, as there was a visible vent to choose.
  for (engine::Vec2 v : s->getVentPositions()) anyInView |= v.y >= bottom && v.y <= bottom + harness.visibleSize().height;
  ASSERT_TRUE(anyInView) << "this tower has a vent in the first view";
  EXPECT_GE(at.y, bottom);
  EXPECT_LE(at.y, bottom + harness.visibleSize().height);
  // Standing in it for the whole puff costs nothing.
  player().setPosition(at + engine::Vec2(0, player().box.size.height / 2));
  // The puff began at about 2 s and is due to end at 8 s: this stops at 7.9 s, the next wait at
  // 8.2 s.
  harness.advanceSeconds(5.8);
  EXPECT_TRUE(steam->isActive());
  EXPECT_EQ(player().health, kStartHealth);
  harness.advanceSeconds(0.3);
  EXPECT_FALSE(steam->isActive()) << "a puff lasts 6 s";
}

TEST_F(PlatformScene, AWinPaysOneCoinAndClearsThePendingGame) {
  prefsCrypted->currentLevel = 3;
  DisasterPlatform* s = open();
  harness.advanceSeconds(4);
  player().setPosition(s->getGoal()->getPosition());
  harness.advance(1);
  EXPECT_TRUE(s->isFinished());
  EXPECT_EQ(s->getReward(), 1);
  EXPECT_EQ(s->getGoal()->getParent(), s->getInterfaceLayer());
  EXPECT_EQ(s->getGoal()->getCameraMask(), DisasterPlatform::kInterfaceGroup);
  EXPECT_GT(playsOf("sound.ogg/musicwin.ogg"), 0);
  harness.advanceSeconds(0.5);
  EXPECT_FALSE(s->finishListening()) << "taps do nothing while the star flies";
  harness.advanceSeconds(1.5);
  ASSERT_TRUE(s->finishListening());
  EXPECT_EQ(playsOf("sound.ogg/star.ogg"), 1);
  harness.tap(180, 300);
  EXPECT_EQ(settledScene()->getTag(), MainPack::kSceneTag);
  EXPECT_EQ(prefsCrypted->coins, 11u);
  EXPECT_EQ(prefsCrypted->pendingBonus, 0);
  EXPECT_EQ(savedRecord()->pendingBonus, 0);
  EXPECT_EQ(savedRecord()->coins, 11u);
  EXPECT_EQ(savedRecord()->reserved1084, 3) << "the level kept at the finish";
}

TEST_F(PlatformScene, TimeRunningOutEndsUnpaidAndTheFinishTapStillClearsThePendingGame) {
  DisasterPlatform* s = open();
  s->getEnemies().clear();
  harness.advanceSeconds(3 + 45 - 0.5);
  EXPECT_FALSE(s->isFinished());
  harness.advanceSeconds(1);
  EXPECT_TRUE(s->isFinished());
  EXPECT_EQ(s->getCountdown(), 0);
  harness.advanceSeconds(1.1);
  ASSERT_TRUE(s->finishListening());
  harness.tap(180, 300);
  EXPECT_EQ(settledScene()->getTag(), MainPack::kSceneTag);
  EXPECT_EQ(prefsCrypted->coins, 10u);
  EXPECT_EQ(prefsCrypted->pendingBonus, 0);
}

TEST_F(PlatformScene, DeathFinishesTwoSecondsLaterAndHeartsGo) {
  DisasterPlatform* s = open();
  harness.advanceSeconds(1);
  // A cockroach costs 2, so a health of 2 makes the next touch fatal.
  player().health = 2;
  auto& enemies = s->getEnemies();
  // With the fans gone, the first enemy left is one that takes 2. A fan would take 1 and leave the
  // squirrel alive.
  enemies.erase(std::remove_if(enemies.begin(), enemies.end(), [](const Enemy& e) { return e.type == Enemy::kFan; }),
                enemies.end());
  ASSERT_FALSE(enemies.empty());
  Enemy& roach = enemies.front();
  // Its walk is stopped first, or the node could leave the squirrel again. Node and position are
  // then moved together, because the enemy's position follows its node in the step.
  roach.node->stopAllActions();
  roach.node->setPosition(player().position);
  roach.position = player().position;
  harness.advance(1);
  EXPECT_TRUE(player().dead);
  EXPECT_TRUE(s->isFinished());
  EXPECT_EQ(player().state, PersonState::down);
  harness.advanceSeconds(1);
  for (engine::Sprite* heart : s->getHearts()) EXPECT_EQ(heart->getOpacity(), 0);
  harness.advanceSeconds(0.9);
  // The game counts as finished from the frame of the death, but a tap is accepted only later: not
  // yet after 1.9 s, and by 3.1 s at the latest.
  EXPECT_FALSE(s->finishListening());
  harness.advanceSeconds(1.2);
  EXPECT_TRUE(s->finishListening());
}

TEST_F(PlatformScene, TheBackKeyLeavesForTheMenuUnpaidAndKeepsThePendingGame) {
  open();
  harness.advanceSeconds(5);
  harness.keyBack();
  EXPECT_EQ(settledScene()->getTag(), MainMenu::kSceneTag);
  EXPECT_EQ(prefsCrypted->coins, 10u);
  EXPECT_EQ(prefsCrypted->pendingBonus, 4);
}

}  // namespace
