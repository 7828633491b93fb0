// The solver the player bot uses: from shapes alone it finds turns that power every end, on
// boards of every size, plain and wrapping.
#include <gtest/gtest.h>

#include "model/net_solver.h"
#include "packs/pack_record.h"

namespace {

// A piece's unturned mask: the one of its turns that shows with rotation 0.
std::uint8_t unturned(std::uint8_t m) {
  for (int k = 0; k < 4; ++k, m = rotateClockwise(m))
    if (angle2angledeg(m) == 0) return m;
  return m;
}

NetPuzzle puzzleOf(const Board& b) {
  NetPuzzle p;
  p.wraps = b.wraps();
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardColumns; ++c) {
      const BoardCell& cell = b.cell(r, c);
      if (cell.role == kRoleEmpty) continue;
      p.cells[r][c].shape = unturned(cell.current);
      p.cells[r][c].source = cell.role == kRoleSource;
      p.cells[r][c].end = cell.role == kRoleEnd;
    }
  return p;
}

TEST(NetSolver, SolvesGeneratedBoardsOfEverySizeFromTheirShapesAlone) {
  long worst = 0;
  int boards = 0, nightmares = 0;
  for (int pack : {0, 3, 12, 25, 60}) {
    for (int s = 0; s < 7; ++s)
      for (int k = 0; k < 7; ++k) {
        // Sizes and ends as the generator grows them, seeds of our own.
        const int x = pack + k * (s + 1);
        LevelEntry e{};
        e.seed = std::uint32_t(1000 * pack + 10 * s + k + 1);
        e.columns = std::uint8_t(x / 2 + 3 < 10 ? x / 2 + 3 : 10);
        e.rows = std::uint8_t(x / 2 + 3 < 12 ? x / 2 + 3 : 12);
        e.ends = std::uint8_t(std::min(3 * pack + k * s + k + 1, 60));
        e.nightmare = (k % 2 == 0 && pack >= 12) ? 1 : 0;
        Board b;
        b.Generate(e);
        // The solver must not lean on the stored solution.
        for (BoardCell& cell : b.data.cells) cell.solution = 0;
        NetSolution sol;
        ASSERT_TRUE(solveNet(puzzleOf(b), sol)) << "pack " << pack << " system " << s << " level " << k;
        for (int r = 0; r < kBoardRows; ++r)
          for (int c = 0; c < kBoardColumns; ++c) b.cell(r, c).current = sol.mask[r][c];
        b.TraceOn();
        for (const BoardCell& cell : b.data.cells) {
          if (cell.role == kRoleEnd) {
            ASSERT_TRUE(cell.powered) << "pack " << pack << " system " << s << " level " << k;
          }
        }
        worst = std::max(worst, sol.searched);
        ++boards;
        nightmares += e.nightmare;
      }
  }
  EXPECT_GT(nightmares, 20);
  RecordProperty("boards", boards);
  RecordProperty("worstSearchNodes", int(worst));
}

TEST(NetSolver, ABoardWithNoSolutionIsReportedAsSuch) {
  NetPuzzle p;
  // A source and one end, two cells apart with nothing between: they can never meet.
  p.cells[6][5] = {kRight, true, false};
  p.cells[6][7] = {kRight, false, true};
  NetSolution sol;
  EXPECT_FALSE(solveNet(p, sol));
}

}  // namespace
