// Moves change only the masks, angles and counters; tracing and drawing stay with the caller.
#include "model/level_play.h"

#include "model/level_rules.h"

bool tapCell(Board& board, UndoHistory& history, int row, int column) {
  BoardCell& c = board.cell(row, column);
  history.counter = 0;
  history.entries.push_back(UndoHistory::pack(row, column));
  const std::uint8_t previous = c.current;
  c.current = rotateClockwise(c.current);
  c.angle = static_cast<std::int16_t>((c.angle + 90) % 360);
  if (previous == 0) return false;
  ++board.data.moves;
  ++c.taps;
  return true;
}

UndoResult undoLast(Board& board, UndoHistory& history, int undoLimit) {
  UndoResult result;
  if (history.empty()) return result;
  if (!flow::undoAllowed(undoLimit, history.counter)) {
    result.outcome = UndoOutcome::Refused;
    return result;
  }
  ++history.counter;
  const std::uint16_t e = history.entries.back();
  history.entries.pop_back();
  result.outcome = UndoOutcome::Done;
  result.row = UndoHistory::rowOf(e) % kBoardRows;
  result.column = UndoHistory::columnOf(e) % kBoardColumns;
  BoardCell& c = board.cell(result.row, result.column);
  c.current = rotateCounterClockwise(c.current);
  c.angle = static_cast<std::int16_t>(angle2angledeg(c.current));
  if (c.taps > 0) {
    --c.taps;
    --board.data.moves;
  }
  return result;
}

std::vector<CellPos> wrongCells(const Board& board) {
  std::vector<CellPos> out;
  for (int r = 0; r < kBoardRows; ++r)
    for (int col = 0; col < kBoardColumns; ++col)
      if (board.cell(r, col).current != board.cell(r, col).solution) out.push_back({r, col});
  return out;
}

void solveCell(Board& board, int row, int column) {
  BoardCell& c = board.cell(row, column);
  c.current = c.solution;
  c.angle = static_cast<std::int16_t>(angle2angledeg(c.current));
}

int latestTapDistance(const Board& board, const UndoHistory& history) {
  if (history.empty()) return 0;
  const std::uint16_t e = history.entries.back();
  return board.flowDistance(UndoHistory::rowOf(e) % kBoardRows, UndoHistory::columnOf(e) % kBoardColumns);
}
