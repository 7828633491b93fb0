/*
 * Walks a wrapping board cell by cell, keeps the flow ends that point past an edge, and looks up
 * the cell each one meets on the opposite rim to tell whether flow crosses.
 */
#include "game/rim_marks.h"

namespace {

struct Side {
  std::uint8_t bit;
  std::uint8_t opposite;
  int dRow, dColumn;
};
// Rows count upwards, so kUp adds one to the row; findRimLinks keeps this order within a cell.
constexpr Side kSides[4] = {
    {kLeft, kRight, 0, -1}, {kUp, kDown, 1, 0}, {kRight, kLeft, 0, 1}, {kDown, kUp, -1, 0}};

bool offBoard(int row, int column) {
  return row < 0 || row >= kBoardRows || column < 0 || column >= kBoardColumns;
}

}  // namespace

RimLinks findRimLinks(const Board& board) {
  RimLinks out;
  if (!board.wraps()) return out;
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardColumns; ++c) {
      const BoardCell& cell = board.cell(r, c);
      if (cell.role == kRoleEmpty) continue;
      for (const Side& s : kSides) {
        if (!(cell.current & s.bit) || !offBoard(r + s.dRow, c + s.dColumn)) continue;
        // Adding the board size first keeps the left operand of % from going negative: stepping
        // left from column 0 gives (0 - 1 + kBoardColumns) % kBoardColumns, the last column.
        const int farRow = (r + s.dRow + kBoardRows) % kBoardRows;
        const int farColumn = (c + s.dColumn + kBoardColumns) % kBoardColumns;
        const BoardCell& far = board.cell(farRow, farColumn);
        const bool lit = cell.powered && far.powered && (far.current & s.opposite) != 0;
        out.links[out.count++] = {static_cast<std::int8_t>(r), static_cast<std::int8_t>(c), s.bit, lit};
      }
    }
  }
  return out;
}
