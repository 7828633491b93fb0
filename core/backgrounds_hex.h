// The two hexagon-based board backgrounds: the honeycomb in six neighbouring hues and the
// soft bubbles crowding the screen's left and right edges. Both end with the shading overlay.
#pragma once
#include "core/backgrounds.h"

// Flat-topped hexagons of radius W / 10; rows take consecutive colours of a six-node ring
// built from hue + i * step.
BgShapes buildHexBG(int W, int H, int hue, int step, float saturation, float value);

// Dots, then discs, then ring outlines along both edges, one row every W / 8 points.
// Draws from rand(): one value per use, in the order of drawing.
BgShapes buildRandomHexBG(int W, int H, int hue);
