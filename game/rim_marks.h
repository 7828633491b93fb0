// Where a piece on a wrapping board points across the board's edge, and whether the link it
// makes with the cell on the far side carries flow. The puzzle scene draws a small mark at the
// rim for each one, so a player sees which ends meet on the other side.
#pragma once
#include <cstdint>

#include "model/board.h"

struct RimLink {
  std::int8_t row;
  std::int8_t column;
  std::uint8_t side;  // the Connection bit that points off the board
  bool lit;           // both cells powered and the far cell points back
};

// Every row has two rim cells and every column two: at most 2 * (12 + 10) links.
constexpr int kMaxRimLinks = 2 * (kBoardRows + kBoardColumns);

struct RimLinks {
  RimLink links[kMaxRimLinks];
  int count = 0;
};

// Empty on a board that does not wrap. In row order, then left, up, right, down.
RimLinks findRimLinks(const Board& board);
