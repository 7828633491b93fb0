// Where the pieces of the bonus games' pipe runs go.
#include "bonus/pipe_run.h"

#include <algorithm>

void layPipeRun(const PipeRunFrame& frame, int depth, int column, int target,
                const std::function<void(const PipeRunPiece&)>& place) {
  const int u = frame.unit;
  const float runY = frame.top - float(u / 2) - float(u * depth);
  const float turnX = float(u * column - u / 2);
  for (int row = depth; row >= frame.riserTop(column); --row) {
    place({"line1.png", {turnX, frame.top + float(u / 2 - u * row)}, 0, row + 500, PipePart::Riser, column, depth});
  }
  if (column < target) place({"angle0.png", {turnX, runY}, 0, depth + 500, PipePart::TurnRight, column, depth});
  const int last = column < target ? target : column - 1;
  for (int i = std::min(column, target); i < last; ++i) {
    place({"line1.png", {float(u / 2 + u * i), runY}, 90, depth + 500, PipePart::Run, i, depth});
  }
  if (target < column) place({"angle0.png", {turnX, runY}, 270, depth + 500, PipePart::TurnLeft, column, depth});
}

void layPipeRuns(const PipeRunFrame& frame, int pairs, const std::function<void(const PipeRunPiece&)>& place) {
  for (int j = 0; j < pairs; ++j) {
    const int depth = pairs + (pairs - 1 - j);
    layPipeRun(frame, depth, 5 - j, 0, place);
    layPipeRun(frame, depth, 6 + j, 11, place);
  }
}
