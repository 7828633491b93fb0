// The player's moves on a board, without any engine: a tap turns a piece and is remembered,
// an undo takes the latest tap back, a hint puts one wrong piece right. The scene animates
// what these report and traces the flow afterwards.
#pragma once
#include <cstdint>
#include <vector>

#include "model/board.h"

// One entry per tap: the row in the low byte, the column in the high byte.
struct UndoHistory {
  std::vector<std::uint16_t> entries;
  std::uint16_t counter = 0;  // undos since the last tap

  bool empty() const { return entries.empty(); }
  void clear() {
    entries.clear();
    counter = 0;
  }
  static std::uint16_t pack(int row, int column) { return static_cast<std::uint16_t>(row | (column << 8)); }
  static int rowOf(std::uint16_t e) { return e & 0xFF; }
  static int columnOf(std::uint16_t e) { return e >> 8; }
};

// Turns (row, column) a quarter turn clockwise: angle + 90 (mod 360), the tap recorded and
// the undo counter reset. Returns true when the piece had a shape before (the tap then counts
// in moves and taps, and the sprite turns).
bool tapCell(Board& board, UndoHistory& history, int row, int column);

enum class UndoOutcome { Empty, Refused, Done };
struct UndoResult {
  UndoOutcome outcome = UndoOutcome::Empty;
  int row = 0, column = 0;
};
// Takes the latest tap back unless the undos in a row passed undoLimit (then nothing changes).
UndoResult undoLast(Board& board, UndoHistory& history, int undoLimit);

// Cells whose current mask differs from the solution, row by row.
struct CellPos {
  int row, column;
};
std::vector<CellPos> wrongCells(const Board& board);

// Puts one piece into its solved position (no tap is counted).
void solveCell(Board& board, int row, int column);

// Flow distance of the latest tapped cell, for the highlight wave: 0 with no history.
int latestTapDistance(const Board& board, const UndoHistory& history);
