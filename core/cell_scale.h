// The cell scale every scene shrinks its cell-based layout by on screens short for their
// width, and the integer cell size derived from it.
#pragma once

// 0.75 below a height/width ratio of 1.34, 0.875 below 1.45, else 1.
constexpr float cellScaleFor(float width, float height) {
  const float r = height / width;
  if (r < 1.34f) return 0.75f;
  if (r < 1.45f) return 0.875f;
  return 1.0f;
}

// truncation of (scale x truncation of min(W / 10, H / 12)).
constexpr int cellSizeFor(float width, float height, float scale) {
  const float w = width / 10, h = height / 12;
  return static_cast<int>(scale * static_cast<int>(w < h ? w : h));
}
