// The progress card opened from the balance, and the rim marks of a wrapping board.
#include "engine/scene/director.h"
#include "game/rim_marks.h"
#include "tests/scenes/game_fixture.h"

namespace {

TEST_F(GameSceneTest, TheBalanceOpensTheProgressCardWhichHoldsTheBoardUntilClosed) {
  ASSERT_TRUE(openAt(0, 0, 1, 9));
  closeNotices();
  int row = 0, column = 0;
  ASSERT_TRUE(findCell([](const BoardCell& c) { return c.role == kRolePipe; }, row, column));
  const std::uint8_t before = scene->board().cell(row, column).current;

  tapNode(scene->actionBar().coinButton());
  harness->advanceSeconds(0.5);
  ASSERT_NE(scene->progressCard().layer(), nullptr);
  // A tap on a piece only closes the card.
  tapCellOf(row, column);
  harness->advanceSeconds(0.5);
  EXPECT_EQ(scene->progressCard().layer(), nullptr);
  EXPECT_EQ(scene->board().cell(row, column).current, before);
  EXPECT_EQ(scene->board().data.moves, 0u);

  // The back key closes it too, and the scene stays.
  tapNode(scene->actionBar().coinButton());
  harness->advanceSeconds(0.5);
  ASSERT_NE(scene->progressCard().layer(), nullptr);
  harness->keyBack();
  harness->advanceSeconds(0.8);
  EXPECT_EQ(scene->progressCard().layer(), nullptr);
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene.get());

  // Afterwards the board answers again.
  tapCellOf(row, column);
  harness->advanceSeconds(0.5);
  EXPECT_NE(scene->board().cell(row, column).current, before);
}

TEST_F(GameSceneTest, RimMarksFollowTheBoardOnNightmareLevelsOnly) {
  ASSERT_TRUE(openAt(6, 0, 2));
  EXPECT_EQ(scene->boardView().rimMarks(), nullptr);
  scene = nullptr;

  int system = -1;
  const int level = firstNightmareLevel(12, system);
  ASSERT_GE(level, 0);
  ASSERT_TRUE(openAt(12, system, level));
  closeNotices();
  ASSERT_NE(scene->boardView().rimMarks(), nullptr);
  EXPECT_GT(scene->boardView().rimMarkCount(), 0);
  EXPECT_GT(scene->boardView().rimMarks()->getTriangleCount(), 0u);
  EXPECT_EQ(scene->boardView().rimMarkCount(), findRimLinks(scene->board()).count);

  // Turning every piece of the left column once changes which of them point across; the marks follow.
  const int beforeCount = findRimLinks(scene->board()).count;
  bool changed = false;
  for (int r = 0; r < kBoardRows; ++r) {
    if (scene->board().cell(r, 0).role == kRoleEmpty) continue;
    tapCellOf(r, 0);
    harness->advanceSeconds(0.3);
    EXPECT_EQ(scene->boardView().rimMarkCount(), findRimLinks(scene->board()).count);
    changed = changed || findRimLinks(scene->board()).count != beforeCount;
  }
  EXPECT_TRUE(changed);
}

}  // namespace
