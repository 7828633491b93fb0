// Integer arithmetic throughout: positions land on whole points as the board's art expects.
#include "game/layout.h"

#include <algorithm>

// Derives the board's place from the visible size, then hit-tests taps and places the results'
// stars from it. The board is 10 cells wide and 12 high, centred and raised by 18 points: at 320
// by 480 with cells of 30, x0 is 160 - 150 = 10 and y0 is 240 - 180 + 18 = 78.
GameLayout GameLayout::make(float width, float height, float originX, float originY) {
  GameLayout l;
  l.width = width;
  l.height = height;
  l.originX = originX;
  l.originY = originY;
  l.cellScale = cellScaleFor(width, height);
  l.cell = cellSizeFor(width, height, l.cellScale);
  l.x0 = static_cast<int>(width * 0.5f - 5 * l.cell);
  l.y0 = static_cast<int>(height * 0.5f - 6 * l.cell + 18);
  return l;
}

bool GameLayout::cellAt(float x, float y, int& row, int& column) const {
  const int tx = static_cast<int>(x), ty = static_cast<int>(y);
  // The strict bounds also keep the divisions below within rows 0..11 and columns 0..9.
  if (!(x0 < tx && tx < x0 + 10 * cell && y0 < ty && ty < y0 + 12 * cell)) return false;
  row = (ty - y0) / cell;
  column = (tx - x0) / cell;
  return true;
}

float GameLayout::helperButtonsY(float buttonHeight) const {
  return std::min(originY + 54, static_cast<float>(y0 / 2) - buttonHeight / 12);
}

StarSlot resultStarPlace(const GameLayout& layout, int index) {
  const int f = static_cast<int>(layout.width / 7);
  return {static_cast<float>(f / 2 + (index + 1) * f), static_cast<float>(3 * layout.cell / 2)};
}

namespace {
// The least room between a star and a button or the panel's edge, in points.
constexpr float kResultsGap = 4;
// How far the close-set stars go down and up at most.
constexpr float kStarStagger = 18;
}  // namespace

StarSlot resultStarShiftInPanel(const GameLayout& layout, int stars, int index, float starSize, float buttonSize) {
  const StarSlot place = resultStarPlace(layout, index);
  const float panel = 3.0f * static_cast<float>(layout.cell);
  const float buttonEdge = kResultsButtonInset + buttonSize / 2 + kResultsGap;
  const float left = stars <= 4 ? buttonEdge : kResultsGap;
  const float right = layout.width - buttonEdge;
  const float rowStep = static_cast<float>(static_cast<int>(layout.width / 7));
  const float step = std::min(rowStep, (right - left - starSize) / 4);
  const float x = (left + right) / 2 + static_cast<float>(index - 2) * step;
  float y = place.y;
  if (step < starSize) {
    // Too close for a straight row: even stars a little down, odd ones up, whole in the panel.
    const float room = std::min(place.y, panel - place.y) - starSize / 2 - kResultsGap;
    const float stagger = std::clamp(room, 0.0f, kStarStagger);
    y += index % 2 == 0 ? -stagger : stagger;
  }
  return {x - place.x, y - place.y};
}
