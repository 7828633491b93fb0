// The platform game's tower as plain data: 60 rows of copper pipe platforms drawn from rand(),
// the lines the squirrel stands on, the vents that puff steam, and the cut at 9 seconds left
// that brings the top down to what the player has seen. The scene turns a plan into sprites.
#pragma once
#include <cstdlib>
#include <optional>
#include <vector>

#include "bonus/bonus_random.h"
#include "engine/base/types.h"

// The top of one platform, from left to right at height y, made for generated row `row`.
struct Line {
  float left = 0, right = 0, y = 0;
  int row = 0;
};

struct TowerPiece {
  enum class Kind { pipe, startCap, endCap };
  Kind kind = Kind::pipe;
  engine::Vec2 position;  // centre of the piece
  int row = 0;
  bool vent = false;      // a vent grille sits at its centre
};

struct TowerPlan {
  std::vector<TowerPiece> pieces;
  std::vector<Line> lines;            // ascending y
  std::vector<engine::Vec2> vents;    // positions of the pieces that carry a vent
  int startLine = 5;                  // index into lines of the player's first platform
};

inline constexpr int kTowerRows = 60;
inline constexpr int kTowerColumns = 10;
inline constexpr int kStartRow = 5;

// Rows are 1.5 * rowUnit apart (rowUnit is a tenth of the screen width); cellSize places the
// columns. Draws from rand() in a fixed order, so a seed gives one tower.
TowerPlan generateTower(int cellSize, float rowUnit);

// Height of row R's pieces and of its line.
inline float pieceHeight(float rowUnit, int row) { return 1.5f * rowUnit * row + 0.5f * rowUnit; }
inline float lineHeight(float rowUnit, int row) { return 1.5f * rowUnit * row + 0.6f * rowUnit; }

struct TowerCut {
  int firstRemovedLine = 0;  // lines from here on go
  int removedRow = 0;        // pieces of this row and above go
  int goalLine = 0;          // the goal moves to the middle of this line
  float towerHeight = 0;
};

// Where the 9-second cut falls: at the first line higher than one cell above the highest view
// top seen so far. Nothing when no line is that high (or the first line is).
std::optional<TowerCut> findTowerCut(const std::vector<Line>& lines, float maxSeenTop, int cellSize,
                                     float screenHeight);
// Applies the cut to the lines and vents: lines of the removed rows go, and so do the vents that
// sit higher than one cell above the highest view top or on a removed row.
void cutTower(const TowerCut& cut, std::vector<Line>& lines, std::vector<engine::Vec2>& vents, float maxSeenTop,
              int cellSize, float rowUnit);
