// Pieces that read on every board background: the contrast of two colours (relative luminance
// as screens show it), the light body of the pipe pictures, and the two limits that keep it
// readable: a board background no lighter than the floor allows behind that body, and a flow
// highlight tint moved lighter or darker until it stands out from the background it lies on.
#pragma once
#include <cstdint>
#include <vector>

#include "core/bg_shapes.h"

// Relative luminance (0 black .. 1 white) of a colour's sRGB channels.
double relativeLuminance(const ColorF& c);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrastRatio(const ColorF& a, const ColorF& b);

// The light middle of every pipe picture ("light for tinting"); their dark rims read on light
// backgrounds by themselves, the body is what washes out.
inline constexpr ColorF kPipeBody{230 / 255.0f, 235 / 255.0f, 239 / 255.0f, 1};
// The least contrast a piece's body keeps with what lies behind it.
inline constexpr double kPieceContrastFloor = 1.7;

// The colour darkened (its hue and alpha kept) just enough that kPipeBody keeps the floor on it.
ColorF readableBehindPieces(const ColorF& c);
// Every filled primitive of a board background through readableBehindPieces (outlines and the
// thin facet lines are left as they are).
void keepPiecesReadable(BgShapes& shapes);
// The colours of a background's filled primitives, once each.
std::vector<ColorF> fillColours(const BgShapes& shapes);

// A piece's body tinted by a flow colour, as the renderer multiplies them.
ColorF tintedBody(const std::uint8_t rgb[3]);
// The flow colour, or the nearest mix of it toward white or black, whose tinted body keeps the
// floor on every one of the colours behind; the flow colour itself when none is given.
void readableFlowTint(const std::uint8_t flow[3], const std::vector<ColorF>& behind, std::uint8_t out[3]);

// The board's background of a system as the puzzle draws it (draw: the one rand() it takes;
// the edge bubbles of systems 1, 4 and 6 draw more from rand()), before readableBehindPieces.
BgShapes buildBoardBackground(int system, int W, int H, int draw);
