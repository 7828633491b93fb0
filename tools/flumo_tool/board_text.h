// A saved board drawn for a terminal, and the taps that solve it.
#pragma once
#include <string>

#include "model/board.h"

namespace tool {

// Box-drawing picture, row 11 at the top: heavy lines where the flow runs, S the source,
// ● a fed end, ○ an end without flow, · an empty cell.
std::string drawBoard(const Board& board);

// Clockwise taps per cell that turn each piece into its solution, row 11 at the top, then the total.
std::string solutionGrid(const Board& board);

}  // namespace tool
