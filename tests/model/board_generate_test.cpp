// Level generation: the wave and path rules, reproducibility from the seed and the board invariants.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/board.h"
#include "packs/pack_record.h"

namespace {

// Checks level generation from the wave up to whole boards. A wave spreads from a wanted end over
// the empty cells, GetMatrixMax climbs its counts, and CheckPath lays the pipes along that climb;
// Generate repeats this from a seed and then scrambles the pieces. The wave is compared with a
// slow reference, the walk with hand-worked routes, and finished boards with rules that must hold
// for each cell. Row numbers grow upwards, so kUp leads to row + 1.
Board emptyBoardWithSource(bool wraps = false) {
  Board b;
  b.cell(kSourceRow, kSourceColumn).role = kRoleSource;
  b.data.nightmare = wraps ? 1 : 0;
  return b;
}

// Narrows the sizes to the bytes a level entry stores, so arguments must stay within 0 to 255; the
// seed keeps its 32 bits.
LevelEntry entry(std::uint32_t seed, int columns, int rows, int ends, bool nightmare) {
  return LevelEntry{seed, static_cast<std::uint8_t>(columns), static_cast<std::uint8_t>(rows),
                    static_cast<std::uint8_t>(ends), static_cast<std::uint8_t>(nightmare ? 1 : 0)};
}

// A spread of level shapes from small starter levels to the largest nightmare level.
std::vector<LevelEntry> sampleEntries() {
  std::vector<LevelEntry> out;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    out.push_back(entry(seed * 7919u, 3, 3, 1, false));
    out.push_back(entry(seed * 104729u, 6, 7, 12, false));
    out.push_back(entry(seed * 1299709u, 10, 12, 60, false));
    out.push_back(entry(seed * 15485863u, 10, 12, 60, true));
    out.push_back(entry(seed * 32452843u, 8, 9, 25, true));
  }
  return out;
}

// Compares the raw bytes of the saved data, so counters and flags must agree as well as the cells.
bool sameBoard(const Board& a, const Board& b) { return std::memcmp(&a.data, &b.data, sizeof a.data) == 0; }

// The wave exactly as described, pass by pass, to check the breadth-first version against.
void referenceWave(const Board& b, int sr, int sc, std::int8_t out[kBoardRows][kBoardColumns]) {
  // m is the state after the previous pass and w the one being built. Reading from m alone keeps a
  // cell reached in this pass from spreading further in the same pass.
  std::int8_t m[kBoardRows][kBoardColumns] = {};
  std::int8_t w[kBoardRows][kBoardColumns] = {};
  w[sr][sc] = 2;
  m[sr][sc] = 1;
  for (int pass = 0; pass < 30; ++pass) {
    bool reached = false;
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardColumns; ++c) {
        // Pipes, ends and the source are never counted up, so they stay at 0 and block the wave
        // unless it starts on them.
        if (b.cell(r, c).role != kRoleEmpty) continue;
        const int nr[4] = {r - 1, r + 1, r, r};
        const int nc[4] = {c, c, c - 1, c + 1};
        bool any = false;
        for (int n = 0; n < 4; ++n) {
          int rr = nr[n], cc = nc[n];
          if (rr < 0 || rr >= kBoardRows || cc < 0 || cc >= kBoardColumns) {
            if (!b.wraps()) continue;
            // Adding the size before the remainder keeps it from going negative: row -1 becomes 11
            // and row 12 becomes 0.
            rr = (rr + kBoardRows) % kBoardRows;
            cc = (cc + kBoardColumns) % kBoardColumns;
          }
          if (b.cell(rr, cc).role != kRoleEnd && m[rr][cc] != 0) any = true;
        }
        if (any) {
          if (m[r][c] == 0) reached = true;
          ++w[r][c];
        }
      }
    // The copy comes before the stop test, so the last pass still counts. A walled-in start
    // therefore ends at 2, its value in w, and not at the 1 that m began with.
    std::memcpy(m, w, sizeof m);
    if (!reached) break;
  }
  std::memcpy(out, m, sizeof m);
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
  // The three are the source, the pipe and the end checked above, so the walk touched no other
  // cell.
  EXPECT_EQ(others, 3);
}

TEST(CheckPath, WaveMatchesThePassByPassRule) {
  int compared = 0;
  for (const LevelEntry& e : sampleEntries()) {
    Board b;
    b.Generate(e);
    // Part-built boards as well as finished ones: re-run the placement only halfway.
    for (int r = 0; r < kBoardRows; r += 1)
      for (int c = (r * 3) % 4; c < kBoardColumns; c += 4) {
        if (b.cell(r, c).role != kRoleEmpty) continue;
        std::int8_t expected[kBoardRows][kBoardColumns];
        referenceWave(b, r, c, expected);
        // The reference has to run first, while the board is still as the wave will find it; it
        // takes the board as const and changes nothing.
        b.buildWave(r, c);
        for (int rr = 0; rr < kBoardRows; ++rr)
          for (int cc = 0; cc < kBoardColumns; ++cc)
            ASSERT_EQ(b.pmatrix(rr, cc), expected[rr][cc]) << "S " << r << "," << c << " at " << rr << "," << cc;
        ++compared;
      }
  }
  // Also an open board, where the wave runs longest.
  Board open = emptyBoardWithSource();
  std::int8_t expected[kBoardRows][kBoardColumns];
  referenceWave(open, 0, 0, expected);
  open.buildWave(0, 0);
  // One memcmp covers the whole wave, which relies on pmatrix handing out references into one
  // contiguous block of rows.
  EXPECT_EQ(0, std::memcmp(expected, &open.pmatrix(0, 0), sizeof expected));
  // Guards against a sample so full that the loop above compared next to nothing.
  EXPECT_GT(compared, 100);

  // A winding corridor longer than the 30 passes: the far end stays unreached.
  for (bool wraps : {false, true}) {
    Board snake;
    snake.data.nightmare = wraps ? 1 : 0;
    // Odd rows become walls with one gap, at column 9 in rows 1, 5 and 9 and at column 0 in rows
    // 3, 7 and 11, so the open rows join into one zigzag.
    for (int r = 1; r < kBoardRows; r += 2)
      for (int c = 0; c < kBoardColumns; ++c)
        if (c != (r % 4 == 1 ? 9 : 0)) snake.cell(r, c).role = kRoleEnd;
    referenceWave(snake, 0, 0, expected);
    snake.buildWave(0, 0);
    EXPECT_EQ(0, std::memcmp(expected, &snake.pmatrix(0, 0), sizeof expected)) << wraps;
    // A wrapping board has a short cut: (0,0), (11,0), (10,0), (10,9) is three steps, so these
    // values hold just for the normal board.
    if (!wraps) {
      // The start begins at 2, gains nothing in the first pass because its neighbours are still 0,
      // and gains 1 in each of the other 29.
      EXPECT_EQ(snake.pmatrix(0, 0), 31);
      // This cell is 55 steps along the corridor: 11 for each of five rows with their gaps. Thirty
      // passes reach step 30, at (4,8).
      EXPECT_EQ(snake.pmatrix(10, 9), 0);
    }
  }
}

TEST(CheckPath, AWalkAcrossAWrappedEdgeNeverRecognisesItsEnd) {
  // Row 3 is filled with ends, so from (0, 5) the only way to the source goes down across the bottom
  // edge and up from row 11.
  for (bool wraps : {true, false}) {
    Board b = emptyBoardWithSource(wraps);
    for (int c = 0; c < kBoardColumns; ++c) b.cell(3, c).role = kRoleEnd;
    // The result is 0 on both boards, so it does not tell a caller whether the board was changed.
    EXPECT_EQ(b.CheckPath(0, 5, 1), 0);
    if (wraps) {
      // The walk marked its end a pipe with only the connection across the edge; the route is laid.
      EXPECT_EQ(b.cell(0, 5).role, kRolePipe);
      EXPECT_EQ(b.cell(0, 5).solution, kDown);
      EXPECT_EQ(b.cell(11, 5).solution, kUp | kDown);
      EXPECT_EQ(b.cell(7, 5).solution, kUp | kDown);
      EXPECT_EQ(b.cell(6, 5).solution, kUp);
      EXPECT_EQ(b.cell(7, 5).role, kRolePipe);
    } else {
      // No way round on a normal board: nothing changes.
      for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardColumns; ++c) EXPECT_EQ(b.cell(r, c).solution, 0);
      EXPECT_EQ(b.cell(0, 5).role, kRoleEmpty);
    }
  }
}

TEST(BoardAccess, WrapsIndicesAndKnowsTheEdges) {
  Board b = emptyBoardWithSource();
  b.cell(11, 9).taps = 7;
  b.cell(0, 0).taps = 8;
  // ptable and pmatrix wrap their indices even on this normal board. PathMatrix and GetMatrixMax
  // are the ones that treat a position outside it as off the board.
  EXPECT_EQ(b.ptable(-1, -1).taps, 7);
  EXPECT_EQ(b.ptable(12, 10).taps, 8);
  EXPECT_EQ(&b.pmatrix(-1, 3), &b.pmatrix(11, 3));
  EXPECT_EQ(&b.pmatrix(5, 10), &b.pmatrix(5, 0));

  b.buildWave(0, 0);
  int row = -1, column = 0, best = 0;
  EXPECT_EQ(b.PathMatrix(-1, 0), -1);
  EXPECT_EQ(b.GetMatrixMax(row, column, best), -1);
  // This is a status, not the count. The wave runs 21 passes here, as the far corner is 20 steps
  // away, so the count at (0,1) is 21.
  EXPECT_EQ(b.PathMatrix(0, 1), 1);
  row = 1;
  column = 1;
  best = 0;
  // Below (0,1) and left (1,0) tie; below comes first.
  EXPECT_EQ(b.GetMatrixMax(row, column, best), 1);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(b.GetMatrixMax(row, column, best), 1);  // on to (0,0), the largest value
  EXPECT_EQ(b.GetMatrixMax(row, column, best), 0);  // nothing beats it
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);

  b.data.nightmare = 1;
  // The wave depends on whether the board wraps, so it has to be built again after the flag
  // changes.
  b.buildWave(0, 0);
  EXPECT_EQ(b.PathMatrix(-1, 0), 1);
  row = 11;
  column = 0;
  best = 0;
  EXPECT_EQ(b.GetMatrixMax(row, column, best), 1);
  // The step from row 11 leads to the cell in row 0 but reports 12, so a plain comparison with row
  // 0 would not match.
  EXPECT_EQ(row, 12);  // stays unwrapped
}

TEST(Generate, IsReproducibleFromTheSeed) {
  for (const LevelEntry& e : sampleEntries()) {
    Board a, b;
    GenerateResult ra = a.Generate(e);
    // Moves the shared random sequence elsewhere, so the boards can agree only if Generate seeds
    // it itself.
    std::srand(4242);  // whatever came before does not matter
    GenerateResult rb = b.Generate(e);
    ASSERT_TRUE(sameBoard(a, b)) << e.seed;
    EXPECT_EQ(ra.endsPlaced, rb.endsPlaced);
  }
  // Different seeds must differ, or a generator that ignored its seed would pass the loop above.
  Board a, b;
  a.Generate(entry(1, 10, 12, 30, false));
  b.Generate(entry(2, 10, 12, 30, false));
  EXPECT_FALSE(sameBoard(a, b));
}

TEST(Generate, ResetsTheLevelStateAndKeepsTheRest) {
  Board b;
  // Each field starts with a value other than 0, so a reset that was left out would show.
  b.data.solved = 1;
  b.data.highlighted = 1;
  b.data.moves = 9;
  b.data.extraTurns = 4;
  b.data.totalExtraTurns = 11;
  b.cell(0, 0).taps = 5;
  b.Generate(entry(77, 5, 5, 6, true));
  EXPECT_EQ(b.data.solved, 0);
  EXPECT_EQ(b.data.highlighted, 0);
  EXPECT_EQ(b.data.moves, 0u);
  EXPECT_EQ(b.data.extraTurns, 0u);
  EXPECT_EQ(b.data.totalExtraTurns, 11u);
  EXPECT_EQ(b.data.nightmare, 1);
  for (const BoardCell& c : b.data.cells) EXPECT_EQ(c.taps, 0);
}

TEST(Generate, FirstLevelEndLiesNextToTheSourceOnAShortestRoute) {
  for (unsigned seed = 1; seed < 200; ++seed) {
    auto pack = generatePackWithSeed(0, seed);
    Board b;
    GenerateResult r = b.Generate(levelEntry(*pack, 0, 0));
    ASSERT_EQ(r.endsPlaced, 1) << seed;
    int endRow = -1, endColumn = -1, pipes = 0;
    for (int row = 0; row < kBoardRows; ++row)
      for (int c = 0; c < kBoardColumns; ++c) {
        if (b.cell(row, c).role == kRoleEnd) endRow = row, endColumn = c;
        if (b.cell(row, c).role == kRolePipe) ++pipes;
      }
    ASSERT_GE(endRow, 5);
    ASSERT_LE(endRow, 7);
    ASSERT_GE(endColumn, 4);
    ASSERT_LE(endColumn, 6);
    // A shortest route has one pipe fewer than its steps: an end at (7,6) is two steps away and
    // needs one pipe, while one at (6,6) needs none.
    EXPECT_EQ(pipes, std::abs(endRow - 6) + std::abs(endColumn - 5) - 1) << seed;
  }
}

TEST(Generate, BoardInvariants) {
  int crossings = 0;
  for (const LevelEntry& e : sampleEntries()) {
    Board b;
    GenerateResult result = b.Generate(e);
    SCOPED_TRACE(::testing::Message() << "seed " << e.seed << (e.nightmare ? " nightmare" : ""));
    EXPECT_EQ(result.endsWanted, e.ends);
    EXPECT_GE(result.endsPlaced, 1);
    std::uint32_t par = 0;
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardColumns; ++c) {
        const BoardCell& cell = b.cell(r, c);
        ASSERT_NE(cell.solution, 15);
        // Connections are always mutual.
        const int dr[4] = {0, 1, 0, -1}, dc[4] = {-1, 0, 1, 0};
        // The four tables run in step: left, up, right, down, each paired with the bit the
        // neighbour must hold to connect back.
        const std::uint8_t out[4] = {kLeft, kUp, kRight, kDown}, back[4] = {kRight, kDown, kLeft, kUp};
        for (int n = 0; n < 4; ++n) {
          if (!(cell.solution & out[n])) continue;
          int rr = r + dr[n], cc = c + dc[n];
          bool off = rr < 0 || rr >= kBoardRows || cc < 0 || cc >= kBoardColumns;
          if (!e.nightmare) {
            ASSERT_FALSE(off) << r << "," << c;
          }
          // Each connection across an edge is met from both of its cells, so it counts twice; the
          // test only needs the total to be above 0.
          if (off) ++crossings;
          EXPECT_TRUE(b.ptable(rr, cc).solution & back[n]) << r << "," << c;
        }
        // A rotation of its solution, drawn at the table angle.
        EXPECT_LT(tapsToSolve(cell.current, cell.solution), 4);
        EXPECT_EQ(cell.angle, angle2angledeg(cell.current));
        par += cell.current == cell.solution ? 0 : tapsToSolve(cell.current, cell.solution);
        if (cell.role == kRolePipe) {
          EXPECT_EQ(cell.shownPowered, 2);
        } else {
          EXPECT_EQ(cell.variant, 0);
          EXPECT_EQ(cell.shownPowered, 0);
        }
        bool deadEnd = cell.solution == 1 || cell.solution == 2 || cell.solution == 4 || cell.solution == 8;
        // A walk across an edge can leave its end as a pipe with one connection, as the CheckPath
        // test shows. On a finished nightmare board such a cell must be an end.
        if (e.nightmare && deadEnd) {
          EXPECT_EQ(cell.role, kRoleEnd);
        }
        if (!e.nightmare && cell.role == kRoleEnd) {
          EXPECT_TRUE(deadEnd);
        }
      }
    // par is counted before a solved scramble turns the source.
    if (result.sourceTurned) {
      const BoardCell& s = b.cell(kSourceRow, kSourceColumn);
      // Swaps the source's present taps for those before its turn. If it stood solved at kUp and
      // was turned to kRight, the loop added 3; this takes 3 off and adds 0.
      par -= tapsToSolve(s.current, s.solution) % 4;
      par += tapsToSolve(rotateCounterClockwise(s.current), s.solution) % 4;
    }
    EXPECT_EQ(b.data.par, par);
    // Turning every piece to its solution feeds every end.
    for (BoardCell& cell : b.data.cells) cell.current = cell.solution;
    b.TraceOn();
    for (const BoardCell& cell : b.data.cells)
      if (cell.role == kRoleEnd) {
        ASSERT_EQ(cell.powered, 1);
      }
  }
  EXPECT_GT(crossings, 0);  // nightmare boards do use their wrapped edges
}

TEST(Generate, LargestLevelPlacesManyEnds) {
  PackRecord pack;
  std::memset(&pack, 0, sizeof pack);
  auto generated = generatePackWithSeed(200, 31337);
  const LevelEntry& e = levelEntry(*generated, 6, 6);
  ASSERT_EQ(e.ends, 60);
  ASSERT_EQ(e.nightmare, 1);
  Board b;
  GenerateResult r = b.Generate(e);
  // Generation may place fewer ends than the 60 wanted, so this sets just a lower limit.
  EXPECT_GT(r.endsPlaced, 20);
}

TEST(Generate, AlreadySolvedScrambleTurnsTheSource) {
  // Look for a starter level whose scramble happens to leave its one end fed.
  int found = 0;
  for (std::uint32_t seed = 1; seed < 3000 && found < 3; ++seed) {
    Board b;
    if (!b.Generate(entry(seed, 3, 3, 1, false)).sourceTurned) continue;
    ++found;
    const BoardCell& s = b.cell(kSourceRow, kSourceColumn);
    // Turning the source must update its drawn angle along with its mask.
    EXPECT_EQ(s.angle, angle2angledeg(s.current));
    EXPECT_EQ(b.data.par, 0u) << "par is counted before the source is turned";
    b.TraceOn();
    bool endFed = false;
    for (const BoardCell& c : b.data.cells)
      if (c.role == kRoleEnd && c.powered) endFed = true;
    // The turn has to break the flow, or the level would start out finished.
    EXPECT_FALSE(endFed) << seed;
  }
  // Without a hit the loop would have checked nothing, so at least one such seed is required.
  EXPECT_GT(found, 0);
}

TEST(Generate, OutsizedRegionsFromADamagedPackReadAsTheBoard) {
  for (std::uint32_t seed = 1; seed < 50; ++seed) {
    Board damaged, sound;
    damaged.Generate(entry(seed, 250, 9, 60, false));
    sound.Generate(entry(seed, 10, 9, 60, false));
    // Equal bytes show that 250 columns act as 10 before any draw is used, since a different range
    // would send the ends elsewhere.
    EXPECT_TRUE(sameBoard(damaged, sound)) << seed;
    damaged.Generate(entry(seed, 7, 200, 60, false));
    sound.Generate(entry(seed, 7, 12, 60, false));
    EXPECT_TRUE(sameBoard(damaged, sound)) << seed;
    damaged.Generate(entry(seed, 10, 9, 0, false));  // 0 ends read as 10
    sound.Generate(entry(seed, 10, 9, 10, false));
    EXPECT_TRUE(sameBoard(damaged, sound)) << seed;
  }
}

TEST(Generate, DrawsOnTheLargestRegionWrapAtTheFarEdge) {
  struct Case {
    int draw, row, column;
  };
  // The draw is scaled from 0..2^31 to the board, so 2^30 lands halfway, at row 6 and column 5.
  // Floats just below 2^31 are 128 apart: 2^31 - 64 rounds up to 2^31 and wraps to 0, while 2^31 -
  // 201 rounds to 2^31 - 256 and stays in the last row and column.
  const Case cases[] = {
      {0, 0, 0},
      {1 << 30, 6, 5},
      {2147483647, 0, 0},  // rounds to 2^31 in single precision: row 12, column 10
      {2147483647 - 63, 0, 0},
      {2147483647 - 200, 11, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(endRowFromDraw(c.draw), c.row) << c.draw;
    EXPECT_EQ(endColumnFromDraw(c.draw), c.column) << c.draw;
  }
}

}  // namespace
