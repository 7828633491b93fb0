// Tracing the opaque part of a picture into a triangle mesh, so that sprites of mostly
// transparent pictures draw (and blend) only where there is something to see. Pure code on
// RGBA pixel buffers; the mesh covers every pixel whose alpha is above the threshold.
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

struct TracedMesh {
  int width = 0, height = 0;      // the picture's size in pixels
  std::vector<float> positions;   // x, y pairs in pixels; origin top-left, y down
  std::vector<std::uint32_t> indices;  // three per triangle
  bool empty() const { return indices.empty(); }
};

// alphaThreshold in 0..1 (a pixel counts when alpha / 255 > threshold); tolerance in pixels is
// how far the outline may stand off the opaque pixels to save triangles (it never cuts into
// them). stride is the bytes per row; RGBA order, alpha in the fourth byte.
TracedMesh tracePolygon(const std::uint8_t* rgba, int width, int height, int stride,
                        float alphaThreshold, float tolerance);

}  // namespace engine
