// Geometry of the flat-shaded backgrounds. Orders of drawing matter (later primitives cover
// earlier ones), so every loop runs in the order the look was designed in.
#include "core/backgrounds.h"

#include <utility>

// Computes the flat backgrounds as lists of coloured shapes in whole points. Each builder derives
// its cell or band size from W by integer division and walks the area in those steps. W should be
// at least 48, because a step that truncates to 0 would keep a loop from ending. buildBG derives
// its second colour through correctStepByBrightness, and buildHexBGItem appends a single tile to a
// list its caller owns.
void correctStepByBrightness(Rgb8 a, int& step, float& saturation) {
  // s = (r + g + b) / 255 compared with 1.6, 1.7 and 2.0, i.e. 408, 433.5 and 510.
  const int sum = a.r + a.g + a.b;
  if (sum < 408) {
    step += 3;
  } else if (sum * 10 < 4335) {
    step += 2;
  } else if (sum < 510) {
    step += 1;
    saturation = static_cast<float>(saturation - 0.05);
  }
}

BgShapes buildBG(int W, int H, int hue, int step, float saturation, float value, int mode,
                 double lineAlpha) {
  BgShapes s;
  const ColorF line{1, 1, 1, static_cast<float>(lineAlpha)};
  const Rgb8 first = HSVtoRGB(hue, saturation, value);
  ColorF colorA = toColorF(first);
  // The first colour is already fixed, so the correction reaches only the second. A channel sum of
  // 420 adds 2 to the step; 450 adds 1 and also lowers the saturation by 0.05.
  if (mode != 0) correctStepByBrightness(first, step, saturation);
  ColorF colorB = toColorF(HSVtoRGB(hue + step, saturation, value));
  if (H >= 0) {
    // For W = 720 these are 120, 60 and 20: the side of a triangle, half of it, and the offset of
    // the facet lines.
    const int a = W / 6, b = W / 12, c = W / 36;
    auto P = [](int x, int y) { return BgPoint{static_cast<float>(x), static_cast<float>(y)}; };
    for (int n = 0, y = 0; y <= H; ++n, y = n * a) {
      const int y2 = y + a;
      for (int x = 0; x <= W; x += a) {
        const int xm = x + b, x2 = x + a;
        // Odd rows are shifted by half a triangle, so their corners meet those of the even rows.
        if (n % 2 == 0) {
          s.triangle(P(x, y2), P(x2, y2), P(xm, y), colorB);
          if (mode == 3) {
            s.line(P(xm, y), P(xm - c, y2), line);
            s.line(P(xm, y), P(xm + c, y2), line);
          }
          s.triangle(P(x - b, y), P(x, y2), P(xm, y), colorA);
        } else {
          s.triangle(P(x, y), P(x2, y), P(xm, y2), colorA);
          if (mode == 3) {
            s.line(P(x, y), P(xm, y + c), line);
            s.line(P(x, y), P(xm, y - c), line);
            s.line(P(xm, y + c), P(x2, y), line);
            s.line(P(xm, y - c), P(x2, y), line);
            s.line(P(xm - c, y), P(xm, y2), line);
            s.line(P(xm + c, y), P(xm, y2), line);
          }
          s.triangle(P(x - b, y2), P(xm, y2), P(x, y), colorB);
        }
      }
      // After the swap, a triangle pointing up has the colour of the one pointing down directly
      // beneath it, and the two read as one diamond across the row edge.
      std::swap(colorA, colorB);
    }
  }
  s.shading = mode != 0;
  return s;
}

BgShapes buildBGPack(int W, int H, int sky, int horizon) {
  BgShapes s;
  const int band = W / 24;
  if (sky != 0) {
    if (horizon < H) {
      for (int i = 0, y = horizon; y < H; ++i, y = horizon + i * band) {
        s.rect({0.f, float(y)}, {float(W), float(y + band)}, toColorF(HSVtoRGB(190 + i, 0.75, 0.75)));
      }
    }
  } else if (horizon >= 1) {
    // Ground bands advance by half their height, so each covers the upper half of the one before.
    // With W = 960 they span 0 to 40, 20 to 60 and so on, and the last can reach above the
    // horizon.
    const int spacing = W / 48;
    for (int i = 0, y = 0; y < horizon; ++i, y = i * spacing) {
      s.rect({0.f, float(y)}, {float(W), float(y + band)}, toColorF(HSVtoRGB(70 + 3 * i, 0.75, 0.75)));
    }
  }
  return s;
}

BgShapes buildBGGradient(int W, int H, int inset, int bottom, float hue, float saturation,
                         float value) {
  BgShapes s;
  const int n = H - bottom;
  if (n < 1) return s;
  const int spacing = W / 48, band = W / 24;
  for (int i = 0; i < n; i += spacing) {
    s.rect({float(inset), float(bottom + i)}, {float(W - inset), float(bottom + band + i)},
           toColorF(HSVtoRGB(static_cast<int>(hue), saturation, value)));
    // The fraction is kept between bands and cut only for the conversion: a hue of 200 gives 200,
    // 198, 197, 196.
    hue = static_cast<float>(hue - 1.1);
  }
  return s;
}

void buildHexBGItem(BgShapes& s, int cx, int cy, int r, const rainbow* colours) {
  // Half the height of a hexagon of radius r, truncated: r = 72 gives 62.
  const int h = static_cast<int>(r * 1.7320508075688772 * 0.5);
  const int k = r / 2;
  auto P = [](int x, int y) { return BgPoint{static_cast<float>(x), static_cast<float>(y)}; };
  const BgPoint c = P(cx, cy);
  // second[i] and third[i] are the outer corners of triangle i, starting at the upper left and
  // going clockwise with y pointing up.
  const BgPoint second[6] = {P(cx - r, cy), P(cx - k, cy + h), P(cx + r, cy),
                             P(cx + r, cy), P(cx - k, cy - h), P(cx - r, cy)};
  const BgPoint third[6] = {P(cx - k, cy + h), P(cx + k, cy + h), P(cx + k, cy + h),
                            P(cx + k, cy - h), P(cx + k, cy - h), P(cx - k, cy - h)};
  const rainbow* node = colours;
  for (int i = 0; i < 6; ++i) {
    s.triangle(c, second[i], third[i], node->colour);
    node = node->next;
  }
}
