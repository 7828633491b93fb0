// Level generation: the path rules, reproducibility from the seed and the board invariants.
#include <gtest/gtest.h>

#include <cstring>

#include "game/board.h"
#include "packs/pack_record.h"

namespace {

Board emptyBoardWithSource(bool wraps = false) {
  Board b;
  b.cell(kSourceRow, kSourceColumn).role = kRoleSource;
  b.data.nightmare = wraps ? 1 : 0;
  return b;
}

TEST(CheckPath, WorkedExampleOnEmptyBoard) {
  Board b = emptyBoardWithSource();
  ASSERT_EQ(b.CheckPath(6, 7, 1), 1);
  EXPECT_EQ(b.cell(6, 5).solution, kRight);
  EXPECT_EQ(b.cell(6, 6).role, kRolePipe);
  EXPECT_EQ(b.cell(6, 6).solution, kLeft | kRight);
  EXPECT_EQ(b.cell(6, 7).role, kRoleEnd);
  EXPECT_EQ(b.cell(6, 7).solution, kLeft);
  int others = 0;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardColumns; ++c)
      if (b.cell(r, c).role != kRoleEmpty || b.cell(r, c).solution != 0) ++others;
  EXPECT_EQ(others, 3);
}

}  // namespace
