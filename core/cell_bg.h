// The pipe field: colour bands crossed by diagonal pipe walks over a 20-column grid, with a
// hexagonal cap at both ends of every walk. Its owner keeps the list of pipe ends, along which
// the glow dots of background_nodes.h hop.
#pragma once
#include <vector>

#include "core/bg_shapes.h"

// Greys the band colour is averaged with for the light, mid and dark pipe shades.
struct CellBGPalette {
  int light, mid, dark;
};
inline constexpr CellBGPalette kMenuCellPalette{128, 104, 96};
inline constexpr CellBGPalette kNightmareCellPalette{104, 88, 72};

// Fills pipeEnds anew (last then first cell of each walk that drew a segment).
// Draws from rand() for the shuffle, the shades and the steps.
BgShapes buildCellBG(int width, int height, int hue, int hueStep, float saturation, float value,
                     const CellBGPalette& palette, std::vector<BgPoint>& pipeEnds);
