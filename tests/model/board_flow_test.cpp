// Flow tracing, the completion test, stars, and loading a saved board.
#include <gtest/gtest.h>

#include <cstring>

#include "model/board.h"

namespace {

void place(Board& b, int r, int c, CellRole role, std::uint8_t current, std::uint8_t solution) {
  BoardCell& cell = b.cell(r, c);
  cell.role = role;
  cell.current = current;
  cell.solution = solution;
}

// The source feeding a straight run to the right edge of row 6, and a piece at the left edge of the
// same row pointing left.
Board edgeRun(bool wraps) {
  Board b;
  b.data.nightmare = wraps ? 1 : 0;
  place(b, 6, 5, kRoleSource, kRight, kRight);
  for (int c = 6; c <= 9; ++c) place(b, 6, c, kRolePipe, kLeft | kRight, kLeft | kRight);
  place(b, 6, 0, kRoleEnd, kLeft, kLeft);
  return b;
}

TEST(TraceOn, CrossesTheEdgeOnlyOnAWrappingBoard) {
  Board wrapped = edgeRun(true);
  wrapped.TraceOn();
  EXPECT_EQ(wrapped.cell(6, 0).powered, 1);
  EXPECT_EQ(wrapped.flowDistance(6, 0), 5);
  EXPECT_EQ(wrapped.flowDistance(6, 9), 4);
  EXPECT_EQ(wrapped.flowDistance(6, 5), 0);

  Board normal = edgeRun(false);
  normal.TraceOn();
  EXPECT_EQ(normal.cell(6, 9).powered, 1);
  EXPECT_EQ(normal.cell(6, 0).powered, 0);
  EXPECT_EQ(normal.flowDistance(6, 0), 0);
}

TEST(TraceOn, NeedsBothFacingConnectionsAndStartsFresh) {
  Board b = edgeRun(false);
  b.cell(6, 7).current = kUp | kDown;  // broken in the middle
  b.cell(3, 3).powered = 1;            // stale flag from an earlier trace
  b.TraceOn();
  EXPECT_EQ(b.cell(6, 6).powered, 1);
  EXPECT_EQ(b.cell(6, 7).powered, 0);
  EXPECT_EQ(b.cell(6, 8).powered, 0);
  EXPECT_EQ(b.cell(3, 3).powered, 0);
  EXPECT_EQ(b.cell(6, 5).powered, 1);

  // Flow runs through any facing pair, whatever the role, and takes the shortest way round a loop.
  Board loop;
  place(loop, 6, 5, kRoleSource, kUp | kRight, 0);
  place(loop, 7, 5, kRoleEnd, kDown | kRight, 0);
  place(loop, 7, 6, kRolePipe, kLeft | kDown, 0);
  place(loop, 6, 6, kRoleEmpty, kUp | kLeft, 0);
  loop.TraceOn();
  EXPECT_EQ(loop.flowDistance(7, 6), 2);
  EXPECT_EQ(loop.flowDistance(6, 6), 1);
  EXPECT_EQ(loop.cell(6, 6).powered, 1);
}

TEST(Completion, SolvedThroughAnotherRoute) {
  // The solution runs straight right to the end at (6,7); the player found a way round through row 7.
  Board b;
  place(b, 6, 5, kRoleSource, kUp, kRight);
  place(b, 6, 6, kRolePipe, kLeft | kRight, kLeft | kRight);
  place(b, 6, 7, kRoleEnd, kUp, kLeft);
  place(b, 7, 5, kRolePipe, kDown | kRight, 0);
  place(b, 7, 6, kRolePipe, kLeft | kRight, 0);
  place(b, 7, 7, kRolePipe, kLeft | kDown, 0);
  b.TraceOn();
  EXPECT_TRUE(b.testCompletion());
  b.cell(7, 6).current = kUp | kDown;
  b.TraceOn();
  EXPECT_FALSE(b.testCompletion());
}

TEST(Completion, MatchingMasksSolveWhateverTheFlags) {
  Board b;
  place(b, 6, 5, kRoleSource, kRight, kRight);
  place(b, 6, 6, kRoleEnd, kLeft, kLeft);
  place(b, 2, 2, kRoleEnd, kDown, kDown);  // an end no flow can reach
  b.TraceOn();
  EXPECT_EQ(b.cell(2, 2).powered, 0);
  EXPECT_TRUE(b.testCompletion());
  b.cell(2, 2).current = kUp;
  EXPECT_FALSE(b.testCompletion());
  // Empty cells play no part.
  b.cell(2, 2).current = kDown;
  b.cell(0, 0).solution = kUp;
  EXPECT_TRUE(b.testCompletion());
}

TEST(Completion, CountsWastedFullTurns) {
  struct Case {
    std::uint8_t solution;
    std::uint16_t taps;
    std::uint32_t wasted;
  };
  const Case cases[] = {
      {5, 1, 0}, {5, 2, 1}, {10, 3, 1}, {10, 4, 2},   // a straight looks the same after two taps
      {3, 3, 0}, {3, 4, 1}, {7, 8, 2},  {1, 5, 1},   // everything else after four
      {0, 4, 1},                                     // empty cells are counted as well
  };
  for (const Case& c : cases) {
    Board b;
    place(b, 6, 5, kRoleSource, 0, 0);
    b.cell(2, 3).solution = c.solution;
    b.cell(2, 3).taps = c.taps;
    b.testCompletion();
    EXPECT_EQ(b.data.extraTurns, c.wasted) << int(c.solution) << " " << c.taps;
  }
  // Taps on several cells add up, and an undone tap gives the turn back.
  Board b;
  b.cell(0, 0).solution = 5;
  b.cell(0, 0).taps = 2;
  b.cell(0, 1).solution = 6;
  b.cell(0, 1).taps = 4;
  b.testCompletion();
  EXPECT_EQ(b.data.extraTurns, 2u);
  b.cell(0, 1).taps = 3;
  b.testCompletion();
  EXPECT_EQ(b.data.extraTurns, 1u);
}

TEST(Stars, FromWastedTurns) {
  struct Case {
    bool nightmare;
    std::uint32_t turns;
    int stars;
  };
  const Case cases[] = {
      {false, 0, 5}, {false, 1, 4}, {false, 2, 4}, {false, 3, 3},   {false, 5, 3},
      {false, 6, 2}, {false, 10, 2}, {false, 11, 1}, {false, 16, 1}, {false, 17, 0},
      {false, 1000, 0}, {true, 0, 5}, {true, 1, 5}, {true, 2, 4},  {true, 30, 0},
  };
  for (const Case& c : cases) {
    Board b;
    b.data.nightmare = c.nightmare ? 1 : 0;
    b.data.extraTurns = c.turns;
    EXPECT_EQ(b.getStarsCount(), c.stars) << (c.nightmare ? "nightmare " : "") << c.turns;
  }
}

TEST(Completion, MarkSolvedHighlightsOnlyOnce) {
  Board b = edgeRun(false);
  b.TraceOn();
  b.data.resultsShown = 1;
  b.markSolved();
  EXPECT_EQ(b.data.solved, 1);
  EXPECT_EQ(b.data.resultsShown, 0);
  EXPECT_EQ(b.data.highlighted, 1);
  for (const BoardCell& c : b.data.cells) EXPECT_EQ(c.shownPowered, 2);

  Board used = edgeRun(false);
  used.data.highlighted = 1;
  used.cell(6, 6).shownPowered = 1;
  used.markSolved();
  EXPECT_EQ(used.cell(6, 6).shownPowered, 1);
  EXPECT_EQ(used.cell(6, 9).powered, 1);  // traced again
}

TEST(SavedBoard, DefaultValueAndBoundedLoading) {
  SavedBoard d = defaultSavedBoard();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&d);
  for (std::size_t i = 0; i < sizeof d; ++i) EXPECT_EQ(bytes[i], (i == 2468 || i == 2469) ? 1 : 0) << i;

  // A generated board loads back byte for byte.
  Board generated;
  generated.Generate(LevelEntry{99, 8, 9, 20, 1});
  generated.data.moves = 17;
  Board loaded;
  loaded.loadSaved(&generated.data, sizeof generated.data);
  EXPECT_EQ(0, std::memcmp(&loaded.data, &generated.data, sizeof generated.data));

  // Crafted values are cut to what the game can index; a short value leaves a zero tail.
  SavedBoard crafted = generated.data;
  crafted.cells[3].role = 200;
  crafted.cells[3].solution = 0xF5;
  crafted.cells[3].current = 0x3A;
  loaded.loadSaved(&crafted, sizeof crafted);
  EXPECT_LE(loaded.data.cells[3].role, 3);
  EXPECT_EQ(loaded.data.cells[3].solution, 5);
  EXPECT_EQ(loaded.data.cells[3].current, 10);

  loaded.loadSaved(&generated.data, 100);
  EXPECT_EQ(0, std::memcmp(&loaded.data, &generated.data, 100));
  EXPECT_EQ(loaded.data.moves, 0u);
  EXPECT_EQ(loaded.data.cells[100].role, 0);
}

TEST(Masks, RotationAndAngles) {
  EXPECT_EQ(rotateClockwise(kLeft), kUp);
  EXPECT_EQ(rotateClockwise(kUp), kRight);
  EXPECT_EQ(rotateClockwise(kDown), kLeft);
  EXPECT_EQ(rotateClockwise(kLeft | kUp | kRight), kUp | kRight | kDown);
  for (std::uint8_t m = 0; m < 16; ++m) EXPECT_EQ(rotateCounterClockwise(rotateClockwise(m)), m);
  const int angles[16] = {0, 270, 0, 270, 90, 90, 0, 0, 180, 180, 0, 270, 90, 180, 90, 0};
  for (int m = 0; m < 16; ++m) EXPECT_EQ(angle2angledeg(m), angles[m]) << m;
  EXPECT_EQ(angle2angledeg(16), 0);
  EXPECT_EQ(angle2angledeg(-1), 0);
  EXPECT_EQ(tapsToSolve(kLeft, kUp), 1);
  EXPECT_EQ(tapsToSolve(kLeft, kDown), 3);
  EXPECT_EQ(tapsToSolve(10, 5), 1);
  EXPECT_EQ(tapsToSolve(3, 5), 4);
}

}  // namespace
