// The house map scene headless: the position roll-over, the rise and the appearing floor, clouds
// and grass by screen, and both ways out with the record saved.
#include <set>
#include <tuple>
#include <vector>

#include "game/main_game.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using scenetest::SceneTest;

// Builds the map scene from the record as each test leaves it, so the level, pack and coins must
// be set before open(). Building the scene may move the record on to the next system or pack in
// memory; the file is written when the player leaves by a tap or the back key. The rest is
// followed over harness time: the house rising, its new pieces fading in, the leak and its sound,
// and the drifting clouds.
class MapScene : public SceneTest {
 protected:
  MainPack* open() {
    map = MainPack::createScene();
    EXPECT_TRUE(map);
    harness.run(map);
    return map.get();
  }
  engine::Ref<MainPack> map;
};

TEST_F(MapScene, FinishedSystemRollsOverIntoTheNextPackWithoutSaving) {
  // A system has levels 0 to 6, so 7 stands for a finished one.
  prefsCrypted->currentLevel = 7;  // the only system of pack 0 is done
  // Pack 1 must be open already, or its house would come up locked.
  prefsCrypted->packOpen[1] = 1;
  MainPack* m = open();
  EXPECT_EQ(prefsCrypted->currentPack, 1);
  EXPECT_EQ(prefsCrypted->currentSystem, 0);
  EXPECT_EQ(prefsCrypted->currentLevel, 0);
  ASSERT_NE(m->pack(), nullptr);
  EXPECT_EQ(m->pack()->packNumber, 1);
  EXPECT_EQ(m->pack()->systemCount, 2);
  // The record also takes over the seed of the new pack's first level, so it matches the level now
  // current.
  EXPECT_EQ(prefsCrypted->levelSeed, m->pack()->levels[0][0].seed);
  // The move is in memory alone at this point.
  EXPECT_FALSE(savedRecordExists());
}

TEST_F(MapScene, FinishedEarlierSystemMovesToTheNextSystemOfThePack) {
  prefsCrypted->currentPack = 3;
  prefsCrypted->currentSystem = 1;
  prefsCrypted->currentLevel = 7;
  prefsCrypted->packOpen[3] = 1;
  MainPack* m = open();
  EXPECT_EQ(prefsCrypted->currentPack, 3);
  EXPECT_EQ(prefsCrypted->currentSystem, 2);
  EXPECT_EQ(prefsCrypted->currentLevel, 0);
  EXPECT_EQ(m->pack()->packNumber, 3);
  // Systems 0 and 1 are drawn whole, system 2 only up to its first floor.
  std::set<int> systems;
  for (const HousePiece& p : m->housePlan().pieces) systems.insert(p.system);
  EXPECT_EQ(systems, (std::set<int>{0, 1, 2}));
}

TEST_F(MapScene, FirstLevelHouseRisesAndItsPiecesAppearAfterThreeSeconds) {
  MainPack* m = open();
  const float H = harness.visibleSize().height;
  EXPECT_FLOAT_EQ(m->houseNode->getPositionY(), -H);
  const HousePlan& plan = m->housePlan();
  ASSERT_FALSE(plan.pieces.empty());
  std::vector<engine::Node*> appearing;
  for (engine::Node* child : m->houseNode->getChildren())
    for (const HousePiece& p : plan.pieces)
      if (p.appears && child->getLocalZOrder() == p.z) appearing.push_back(child);
  // Without this the opacity loops below could pass on an empty list.
  ASSERT_FALSE(appearing.empty());
  harness.advanceSeconds(2.9);
  // Waiting pieces are held at opacity 1, not 0, so a value above 1 shows that the fade has begun.
  for (engine::Node* n : appearing) EXPECT_EQ(n->getOpacity(), 1);
  harness.advanceSeconds(3.2);  // 6.1 s: every piece of level 0 has started by B + 10/3
  EXPECT_FLOAT_EQ(m->houseNode->getPositionY(), 0);
  for (engine::Node* n : appearing) EXPECT_GT(n->getOpacity(), 1);
  ASSERT_TRUE(m->leakEffect);
  EXPECT_TRUE(m->leakEffect->isVisible());
  EXPECT_GE(playsOf("sound.ogg/water.ogg"), 1);
}

TEST_F(MapScene, TapOpensThePuzzleAndSavesTheRecord) {
  open();
  harness.advanceSeconds(1);
  harness.tap(180, 320);
  EXPECT_TRUE(savedRecordExists());
  EXPECT_EQ(settledScene()->getTag(), MainGame::kSceneTag);
  EXPECT_GE(playsOf("sound.ogg/rotate.ogg"), 1);
}

TEST_F(MapScene, BackKeyReturnsToTheMenuAndSaves) {
  prefsCrypted->coins = 17;
  open();
  harness.keyBack();
  EXPECT_EQ(settledScene()->getTag(), MainMenu::kSceneTag);
  ASSERT_TRUE(savedRecordExists());
  EXPECT_EQ(savedRecord()->coins, 17u);
}

TEST_F(MapScene, GrassOfALevelIsTheSameEveryTime) {
  auto grass = [&] {
    MainPack* m = open();
    std::vector<std::tuple<float, float, int>> blades;
    for (engine::Node* child : m->getChildren())
      if (child->getLocalZOrder() > 3000 && child->getLocalZOrder() < 3200)
        blades.emplace_back(child->getPositionX(), child->getPositionY(), child->getLocalZOrder());
    return blades;
  };
  auto first = grass();
  // Two empty lists would also compare equal, so there must be a real number of blades first.
  EXPECT_GT(first.size(), 10u);
  EXPECT_EQ(grass(), first);
  EXPECT_EQ(map->cloudCount(), 7);
  EXPECT_TRUE(map->hasRoof());
}

TEST_F(MapScene, CloudsComeBackFromTheRightForever) {
  MainPack* m = open();
  const float W = harness.visibleSize().width;
  std::vector<float> firstX;
  for (engine::Sprite* c : m->clouds) firstX.push_back(c->getPositionX());
  bool cameBack = false;
  for (int second = 0; second < 120; ++second) {
    harness.advanceSeconds(1);
    for (engine::Sprite* c : m->clouds) {
      // Exactly one action at every sample: a cloud never stops, and its movements never pile up.
      EXPECT_EQ(c->getNumberOfRunningActions(), 1);
      EXPECT_GE(c->getPositionX(), -72.5f);
      EXPECT_LE(c->getPositionX(), W + 80.5f);
      cameBack = cameBack || c->getPositionX() > W;
    }
  }
  EXPECT_TRUE(cameBack);
}

TEST_F(MapScene, LeakSoundLoopsOnlyWithSoundOn) {
  isSound = false;
  open();
  // Enough time for the leak to appear, so the missing sound comes from the switch and not from a
  // leak that has yet to start.
  harness.advanceSeconds(7);
  EXPECT_EQ(playsOf("sound.ogg/water.ogg"), 0);
  ASSERT_TRUE(map->leakEffect);
  EXPECT_TRUE(map->leakEffect->isVisible());
  EXPECT_TRUE(map->leakEffect->isActive());
}

// As wide as the default frame but 160 pixels lower, so the height alone makes the difference.
class ShortMapScene : public SceneTest {
 protected:
  ShortMapScene() : SceneTest(720, 1120) {}  // 360 x 560 points: the house leaves 10 points of ground
};

TEST_F(ShortMapScene, NoCloudsOrGrassWithoutRoomAroundTheHouse) {
  engine::Ref<MainPack> m = MainPack::createScene();
  harness.run(m);
  EXPECT_EQ(m->houseY, 10);
  EXPECT_EQ(m->cloudCount(), 0);
  EXPECT_EQ(m->grassCount(), 0);
  EXPECT_TRUE(m->hasRoof());
}

}  // namespace
