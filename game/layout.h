// Where the puzzle scene puts things, from the visible size and origin alone: the board's
// cell size and corner, the strict hit test of a tap, the helper buttons' row and the
// results panel's stars.
#pragma once
#include "core/cell_scale.h"

struct GameLayout {
  float width = 0, height = 0;     // visible size in points
  float originX = 0, originY = 0;  // visible origin
  float cellScale = 1;
  int cell = 0;    // cell size in points
  int x0 = 0, y0 = 0;  // board's lower-left corner

  static GameLayout make(float width, float height, float originX, float originY);

  float cellCentreX(int column) const { return float(x0 + column * cell + cell / 2); }
  float cellCentreY(int row) const { return float(y0 + row * cell + cell / 2); }

  // A tap counts only strictly inside the board, with its coordinates truncated to whole
  // points; row 0 is the bottom row.
  bool cellAt(float x, float y, int& row, int& column) const;

  // The undo, hint and highlight buttons' y, for a button of the given height.
  float helperButtonsY(float buttonHeight) const;
};

// The results panel, 3 cells high along the bottom: Reload (with four stars or fewer) and Next
// on the button row, this far in from the sides; star i's place on that row as the stars fly in,
// and the move that makes room for the buttons after 2 s.
inline constexpr float kResultsButtonInset = 45;
struct StarSlot {
  float x, y;
};
StarSlot resultStarPlace(const GameLayout& layout, int index);
// The move that leaves every star whole inside the panel and clear of the buttons (of that size):
// five stars stand in a row left of Next; with Reload there too the stars close up between the
// two, alternately a little down and up, as far as the panel's height allows.
StarSlot resultStarShiftInPanel(const GameLayout& layout, int stars, int index, float starSize, float buttonSize);
