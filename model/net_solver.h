// Finds how to turn the pieces of a board so that the flow from the source reaches every end,
// from the pieces' shapes and where they point now: what a player sees, not the stored solution.
// Constraint propagation on the links between neighbours, then a depth-first search; plain data.
#pragma once
#include <cstdint>

#include "model/board.h"

struct NetCell {
  std::uint8_t shape = 0;  // the piece's mask in its unturned position; 0: no piece
  bool source = false;
  bool end = false;
};

struct NetPuzzle {
  NetCell cells[kBoardRows][kBoardColumns];
  bool wraps = false;
};

struct NetSolution {
  std::uint8_t mask[kBoardRows][kBoardColumns] = {};
  long searched = 0;  // search nodes visited
};

// True and the masks of a solved board (every link matched, every end joined to the source), or
// false when none was found within the node budget.
bool solveNet(const NetPuzzle& puzzle, NetSolution& solution, long nodeBudget = 2'000'000);
