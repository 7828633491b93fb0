// The contrast floor behind the pieces. Everything is computed on the colours as drawn, in the
// same order every time, so a background comes out the same on every device.
#include "core/contrast.h"

#include <algorithm>
#include <cmath>

#include "core/backgrounds.h"
#include "core/backgrounds_hex.h"

namespace {

double linear(float channel) {
  const double c = std::clamp(double(channel), 0.0, 1.0);
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

bool isFill(BgPrimKind kind) {
  return kind == BgPrimKind::Triangle || kind == BgPrimKind::Rect || kind == BgPrimKind::Dot ||
         kind == BgPrimKind::SolidPolygon;
}

ColorF scaled(const ColorF& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

ColorF mixed(const ColorF& c, const ColorF& toward, float t) {
  return {c.r + (toward.r - c.r) * t, c.g + (toward.g - c.g) * t, c.b + (toward.b - c.b) * t, c.a};
}

bool readsOnAll(const ColorF& body, const std::vector<ColorF>& behind) {
  for (const ColorF& b : behind)
    if (contrastRatio(body, b) < kPieceContrastFloor) return false;
  return true;
}

}  // namespace

double relativeLuminance(const ColorF& c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

double contrastRatio(const ColorF& a, const ColorF& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ColorF readableBehindPieces(const ColorF& c) {
  // Nothing lighter than the body can keep the floor with it (white gives 1.3), so a colour
  // that keeps it is darker, and darker still keeps it.
  if (contrastRatio(kPipeBody, c) >= kPieceContrastFloor) return c;
  // The largest brightness that still keeps the floor, found by halving (a fixed number of steps).
  float low = 0, high = 1;
  for (int i = 0; i < 24; ++i) {
    const float mid = (low + high) / 2;
    if (contrastRatio(kPipeBody, scaled(c, mid)) >= kPieceContrastFloor)
      low = mid;
    else
      high = mid;
  }
  return scaled(c, low);
}

void keepPiecesReadable(BgShapes& shapes) {
  for (BgPrim& p : shapes.prims)
    if (isFill(p.kind)) p.color = readableBehindPieces(p.color);
}

std::vector<ColorF> fillColours(const BgShapes& shapes) {
  std::vector<ColorF> out;
  for (const BgPrim& p : shapes.prims) {
    if (!isFill(p.kind)) continue;
    const ColorF opaque{p.color.r, p.color.g, p.color.b, 1};
    if (std::find(out.begin(), out.end(), opaque) == out.end()) out.push_back(opaque);
  }
  return out;
}

ColorF tintedBody(const std::uint8_t rgb[3]) {
  return {kPipeBody.r * rgb[0] / 255.0f, kPipeBody.g * rgb[1] / 255.0f, kPipeBody.b * rgb[2] / 255.0f, 1};
}

void readableFlowTint(const std::uint8_t flow[3], const std::vector<ColorF>& behind, std::uint8_t out[3]) {
  const ColorF base{flow[0] / 255.0f, flow[1] / 255.0f, flow[2] / 255.0f, 1};
  ColorF pick = base;
  // The smallest step away from the flow colour that reads, lighter first at each size.
  for (int step = 0; step <= 20; ++step) {
    bool found = false;
    for (const ColorF& toward : {ColorF{1, 1, 1, 1}, ColorF{0, 0, 0, 1}}) {
      const ColorF c = mixed(base, toward, float(step) / 20);
      const std::uint8_t rgb[3] = {std::uint8_t(std::lround(c.r * 255)), std::uint8_t(std::lround(c.g * 255)),
                                   std::uint8_t(std::lround(c.b * 255))};
      if (readsOnAll(tintedBody(rgb), behind)) {
        pick = c;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  out[0] = std::uint8_t(std::lround(pick.r * 255));
  out[1] = std::uint8_t(std::lround(pick.g * 255));
  out[2] = std::uint8_t(std::lround(pick.b * 255));
}

BgShapes buildBoardBackground(int system, int W, int H, int draw) {
  switch (system) {
    case 1: case 4: case 6: return buildRandomHexBG(W, H, draw % 329);
    case 2: return buildBG(W, H, draw % 353, 3, 0.7f, 1.0f, 1, 0.5);
    case 3: return buildHexBG(W, H, draw % 353, 6, 0.8f, 0.8f);
    default: return buildBG(W, H, draw % 353, 6, 0.8f, 1.0f, 3, 0.5);
  }
}
