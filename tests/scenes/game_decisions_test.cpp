// The choices we made where the game's description leaves one: decorations made once, the
// gauge needle's one action, glow dots hopping to a new pipe end each cycle, a board never
// saved is generated, and the tutorial's end.
#include "core/background_nodes.h"
#include "tests/scenes/game_fixture.h"

namespace {

TEST_F(GameSceneTest, DecorationsAreMadeOnceAndTheNeedleRunsOneAction) {
  ASSERT_NE(openAt(6, 0, 3), nullptr);
  closeNotices();
  int er = -1, ec = -1;
  ASSERT_TRUE(findCell([](const BoardCell& c) { return c.role == kRoleEnd; }, er, ec));
  engine::Sprite* end = scene->boardView().fixtureSprite(er, ec);
  engine::Sprite* source = scene->boardView().fixtureSprite(kSourceRow, kSourceColumn);
  ASSERT_NE(end, nullptr);
  ASSERT_NE(source, nullptr);
  const auto endChildren = end->getChildrenCount(), sourceChildren = source->getChildrenCount();
  EXPECT_EQ(endChildren, 2u);     // needle and glass
  EXPECT_EQ(sourceChildren, 2u);  // the valve's two parts
  for (int round = 0; round < 3; ++round) {
    for (auto& cell : scene->board().data.cells) cell.shownPowered = 2;
    scene->boardView().Display(1);
  }
  EXPECT_EQ(end->getChildrenCount(), endChildren);
  EXPECT_EQ(source->getChildrenCount(), sourceChildren);
  int needles = 0;
  for (engine::Node* child : end->getChildren()) needles += child->getNumberOfRunningActions();
  EXPECT_EQ(needles, 1);
}

TEST_F(GameSceneTest, ABoardNeverSavedIsGenerated) {
  prefsCrypted->levelStarted[2] = 1;  // started before, but "prefs" holds no board (a cloud copy won)
  ASSERT_NE(openAt(1, 0, 2), nullptr);
  EXPECT_EQ(scene->board().cell(kSourceRow, kSourceColumn).role, kRoleSource);
  EXPECT_NE(scene->boardView().pieceSprite(kSourceRow, kSourceColumn), nullptr);
}

TEST_F(GameSceneTest, FinishingTheThirdHouseCompletesTheTutorial) {
  ASSERT_NE(openAt(2, 2, 6, 0), nullptr);
  closeNotices();
  scene->levelOptionsSkipLevel();  // skipped: not finished
  for (const auto& name : analytics.eventNames()) EXPECT_NE(name, "tutorial_complete");
  harness->advanceSeconds(1);

  ASSERT_NE(openAt(2, 2, 6, 0), nullptr);
  closeNotices();
  scene->board().data.solved = 1;
  scene->board().data.resultsShown = 1;
  scene->GameNextLevel();
  const auto names = analytics.eventNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "tutorial_complete");
}

TEST_F(GameSceneTest, GlowDotsHopToANewPipeEndEveryCycle) {
  auto root = engine::Scene::create();
  harness->run(root);
  CellBGOwner owner;
  std::srand(3);
  auto field = generateCellBG(owner, 360, 640, 200, 3, 1.0f, 0.3f, kNightmareCellPalette, false);
  root->addChild(field, -1);
  ASSERT_FALSE(owner.pipeEnds.empty());
  engine::DrawNode* dot = owner.glowDots[0].get();
  ASSERT_EQ(dot->getParent(), field.get());
  std::set<std::pair<int, int>> seen;
  for (int cycle = 0; cycle < 8; ++cycle) {
    harness->advanceSeconds(1.0);  // dot 0: 0.5 s in, 0.5 s out
    const engine::Vec2 p = dot->getPosition();
    bool onEnd = false;
    for (const auto& e : owner.pipeEnds) onEnd |= e.x == p.x && e.y == p.y;
    EXPECT_TRUE(onEnd);
    seen.insert({int(p.x), int(p.y)});
  }
  EXPECT_GT(seen.size(), 3u);
  // A second field for the same owner keeps its dots; with no pipe ends they stay put.
  auto again = generateCellBG(owner, 360, 640, 100, 3, 1.0f, 0.3f, kNightmareCellPalette, false);
  EXPECT_EQ(owner.glowDots[0].get(), dot);
  EXPECT_EQ(dot->getParent(), again.get());
  root->removeChild(field.get());
  root->addChild(again, -1);
  owner.pipeEnds.clear();
  const engine::Vec2 before = dot->getPosition();
  harness->advanceSeconds(3);
  EXPECT_EQ(dot->getPosition(), before);
}

}  // namespace
