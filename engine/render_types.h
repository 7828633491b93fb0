// What the renderer hands to the render device: vertices in pixels of the frame (y down), with
// a per-vertex colour and texture coordinates, drawn as indexed triangles.
#pragma once
#include <cstdint>

#include "engine/types.h"

namespace engine {

// Same layout as the backend's vertex, so a frame's vertices go to the device without copying.
struct Vertex {
  float x, y;
  Color4B color;
  float u, v;
};
static_assert(sizeof(Vertex) == 20);

}  // namespace engine
