// The procedural backgrounds of the game's scenes, as primitive lists: the faceted triangle
// field, the sky and ground bands of the house map, the banded gradient and one hexagon tile.
// Sizes are whole points of the visible area; every division of integers truncates.
#pragma once
#include "core/bg_shapes.h"

// One node of a ring of colours; a hexagon walks six consecutive nodes through next.
struct rainbow {
  ColorF colour;
  rainbow* next = nullptr;
  rainbow* prev = nullptr;
};

// mode 0: triangles only; 1: brightness-corrected hue step and the shading overlay;
// 3: as 1 plus the white facet lines.
BgShapes buildBG(int W, int H, int hue, int step, float saturation, float value, int mode,
                 double lineAlpha);

// sky != 0: the sky bands above horizon; sky == 0: the ground bands below it.
BgShapes buildBGPack(int W, int H, int sky, int horizon);

BgShapes buildBGGradient(int W, int H, int inset, int bottom, float hue, float saturation,
                         float value);

// Six triangles around (cx, cy), flat sides at top and bottom, coloured by six ring nodes.
void buildHexBGItem(BgShapes& shapes, int cx, int cy, int r, const rainbow* colours);

// The hue-step correction of buildBG for a first colour a: darker colours get a larger step.
// Works on the channel sum in 1/255 units, so the bucket edges 1.6, 1.7 and 2.0 are exact.
void correctStepByBrightness(Rgb8 a, int& step, float& saturation);
