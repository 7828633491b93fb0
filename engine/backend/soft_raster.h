// Textured triangles rasterised on the CPU into an ARGB8888 frame: what the software device
// draws itself instead of handing triangles to SDL's software renderer, whose generic
// per-pixel triangle path (and its scaled blended copies through temporary surfaces) costs
// 20 to 60 times what the pixels need. Same blend arithmetic as SDL's blitters; pixel centres
// sampled, top-left fill rule, so triangles that share an edge never crack or overlap.
#pragma once
#include <cstdint>

#include "engine/render/render_types.h"
#include "engine/render/texture.h"

namespace engine {

// 32-bit pixels 0xAARRGGBB, rows top to bottom.
struct RasterImage {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // pixels per row
};

// Draws indexed triangles (vertices in frame pixels) into target; texture null: flat colour.
// A picture drawn larger than its texels is filtered linearly; one drawn at its size or
// smaller takes the nearest texel (as SDL's software triangles do: filtering there would cost
// two to three times as much, for a difference hardly seen at a pixel's size).
// Under a clip only its pixels are written, each exactly as drawing without the clip writes it.
void rasterTriangles(const RasterImage& target, const RasterImage* texture, BlendMode blend, const Vertex* vertices,
                     const int* indices, int indexCount, const PixelRect* clip = nullptr);

}  // namespace engine
