// The decorative pipe runs on the walls of the water main and the boiler: each run comes down a
// column as a riser, turns at its row and runs along that row to the edge. Three pairs fan out
// from the middle, one run of each pair to the left edge and one to the right. Only where the
// pieces go is worked out here; each game makes, tints and keeps the sprites itself.
#pragma once
#include <functional>

#include "engine/base/types.h"

// Which part of a run a piece is.
enum class PipePart { Riser, TurnRight, Run, TurnLeft };

struct PipeRunPiece {
  const char* picture;  // "line1.png" or "angle0.png"
  engine::Vec2 at;
  float rotation;
  int z;
  PipePart part;
  int column;  // the column the piece stands in
  int depth;   // the row its run turns at
};

struct PipeRunFrame {
  int unit = 0;   // a piece's size in points
  float top = 0;  // the y the rows count down from
  // The highest row a riser in this column comes down from.
  std::function<int(int column)> riserTop;
};

// One run: down column `column` to row `depth`, then along it to column `target` (0 left, 11 right).
void layPipeRun(const PipeRunFrame& frame, int depth, int column, int target,
                const std::function<void(const PipeRunPiece&)>& place);
// `pairs` pairs of runs, the deeper ones nearer the middle; the shallowest pair turns at row `pairs`.
void layPipeRuns(const PipeRunFrame& frame, int pairs, const std::function<void(const PipeRunPiece&)>& place);
