// What the renderer hands to the render device: vertices in pixels of the frame (y down), with
// a per-vertex colour and texture coordinates, drawn as indexed triangles.
#pragma once
#include <cstdint>

#include "engine/base/types.h"

namespace engine {

// Same layout as the backend's vertex, so a frame's vertices go to the device without copying.
struct Vertex {
  float x, y;
  Color4B color;
  float u, v;
};
static_assert(sizeof(Vertex) == 20);

// A rectangle of whole frame pixels: x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  long long area() const { return x1 > x0 && y1 > y0 ? static_cast<long long>(x1 - x0) * (y1 - y0) : 0; }
};

}  // namespace engine
