// Taps, undos and hints on a real generated board.
#include <gtest/gtest.h>

#include "model/level_play.h"
#include "model/level_rules.h"

namespace {

// Plays on boards generated from fixed seeds, so each run meets the same pieces. A test finds a
// cell of the shape it needs, then changes the board through taps, undos or hints. Taps and undos
// share an UndoHistory, whose entries say what can be taken back and whose counter holds the undos
// made in a row; hints work without it. Completion is tested after TraceOn has been called.
Board generated(std::uint32_t seed, std::uint8_t nightmare = 0) {
  LevelEntry e{};
  e.seed = seed;
  e.columns = 6;
  e.rows = 6;
  e.ends = 6;
  e.nightmare = nightmare;
  Board b;
  b.Generate(e);
  return b;
}

// Searches row by row and returns the first match, or {-1, -1} if there is none, so callers must
// assert the row before they index the board. It scans the full board size, not just the 6 x 6
// asked for.
CellPos findShape(const Board& b, bool (*want)(std::uint8_t)) {
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardColumns; ++c)
      if (want(b.cell(r, c).current)) return {r, c};
  return {-1, -1};
}

// Each of these masks has two neighbouring bits set, 9 being 8 + 1 across the wrap. Opposite
// pairs, 5 and 10, are left out: they repeat after two quarter turns, while a corner needs four.
bool isCorner(std::uint8_t m) { return m == 3 || m == 6 || m == 9 || m == 12; }

TEST(LevelPlay, FourTapsAndFourUndosOnACorner) {
  Board b = generated(4242);
  const CellPos p = findShape(b, isCorner);
  ASSERT_GE(p.row, 0);
  const BoardCell before = b.cell(p.row, p.column);
  UndoHistory h;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(tapCell(b, h, p.row, p.column));
  EXPECT_EQ(b.cell(p.row, p.column).current, before.current);
  // Taps may carry the angle past a full turn, so it is compared modulo 360. After the undos it
  // must equal the mask's own angle exactly.
  EXPECT_EQ(b.cell(p.row, p.column).angle % 360, before.angle % 360);
  EXPECT_EQ(b.cell(p.row, p.column).taps, 4);
  EXPECT_EQ(b.data.moves, 4u);
  ASSERT_EQ(h.entries.size(), 4u);
  // Four taps on a corner are one wasted turn.
  b.TraceOn();
  b.testCompletion();
  EXPECT_EQ(b.data.extraTurns, 1u);

  for (int i = 0; i < 4; ++i) {
    const UndoResult u = undoLast(b, h, 1024);
    EXPECT_EQ(u.outcome, UndoOutcome::Done);
    EXPECT_EQ(u.row, p.row);
    EXPECT_EQ(u.column, p.column);
  }
  EXPECT_TRUE(h.empty());
  // The counter goes up with each successful undo, while the entries go down.
  EXPECT_EQ(h.counter, 4);
  EXPECT_EQ(b.cell(p.row, p.column).current, before.current);
  EXPECT_EQ(b.cell(p.row, p.column).angle, angle2angledeg(before.current));
  EXPECT_EQ(b.cell(p.row, p.column).taps, 0);
  EXPECT_EQ(b.data.moves, 0u);
  EXPECT_EQ(undoLast(b, h, 1024).outcome, UndoOutcome::Empty);
}

TEST(LevelPlay, TapResetsTheUndoCounterAndTheLimitRefuses) {
  Board b = generated(77);
  const CellPos p = findShape(b, isCorner);
  ASSERT_GE(p.row, 0);
  UndoHistory h;
  for (int i = 0; i < 5; ++i) tapCell(b, h, p.row, p.column);
  undoLast(b, h, 1024);
  undoLast(b, h, 1024);
  EXPECT_EQ(h.counter, 2);
  tapCell(b, h, p.row, p.column);
  EXPECT_EQ(h.counter, 0);

  // With a limit of 1 the second undo in a row still goes, the third is refused untouched.
  EXPECT_EQ(undoLast(b, h, 1).outcome, UndoOutcome::Done);
  EXPECT_EQ(undoLast(b, h, 1).outcome, UndoOutcome::Done);
  // Two of the four entries remain here, so the refusal comes from the limit and not from an empty
  // history.
  const auto entries = h.entries;
  const auto mask = b.cell(p.row, p.column).current;
  EXPECT_EQ(undoLast(b, h, 1).outcome, UndoOutcome::Refused);
  EXPECT_EQ(h.entries, entries);
  EXPECT_EQ(b.cell(p.row, p.column).current, mask);
  EXPECT_EQ(flow::undoOpacity(1, h.counter, h.empty()), 128);
}

TEST(LevelPlay, TapOnAnEmptyCellIsRecordedButNotCounted) {
  Board b = generated(5);
  const CellPos p = findShape(b, [](std::uint8_t m) { return m == 0; });
  ASSERT_GE(p.row, 0);
  UndoHistory h;
  EXPECT_FALSE(tapCell(b, h, p.row, p.column));
  EXPECT_EQ(b.data.moves, 0u);
  EXPECT_EQ(h.entries.size(), 1u);
  // Undoing it leaves moves alone (no taps to give back).
  undoLast(b, h, 1024);
  // The tap never raised the move count, so giving one back would take it below zero.
  EXPECT_EQ(b.data.moves, 0u);
}

TEST(LevelPlay, HintsSolveOnePieceAtATimeUntilNothingIsWrong) {
  Board b = generated(31337);
  auto wrong = wrongCells(b);
  ASSERT_FALSE(wrong.empty());
  for (size_t i = 1; i < wrong.size(); ++i) {
    // Strict order by row, then column, also rules out listing a cell twice.
    EXPECT_TRUE(wrong[i - 1].row < wrong[i].row ||
                (wrong[i - 1].row == wrong[i].row && wrong[i - 1].column < wrong[i].column));
  }
  const std::uint32_t moves = b.data.moves;
  while (!wrong.empty()) {
    solveCell(b, wrong[0].row, wrong[0].column);
    const auto next = wrongCells(b);
    // Each hint must put right exactly one cell and disturb no other, which is also what brings
    // the loop to its end.
    EXPECT_EQ(next.size() + 1, wrong.size());
    wrong = next;
  }
  // Solving by hint is free: it does not count as a move.
  EXPECT_EQ(b.data.moves, moves);
  b.TraceOn();
  EXPECT_TRUE(b.testCompletion());
}

}  // namespace
