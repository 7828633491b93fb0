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

// The results panel: star i's place on the button row of a panel 3 cells high, and the move
// that makes room for the buttons after 2 s.
struct StarSlot {
  float x, y;
};
StarSlot resultStarPlace(const GameLayout& layout, int index);
StarSlot resultStarShift(int stars, int index);
// The shift, its downward or upward part cut short where a star of that height would leave
// the panel (3 cells high): the player always sees whole stars.
StarSlot resultStarShiftInPanel(const GameLayout& layout, int stars, int index, float starHeight);
