// Honeycomb and edge bubbles. The edge bubbles draw their offsets and sizes from rand(),
// so the same seed gives the same picture.
#include "core/backgrounds_hex.h"

#include <cmath>
#include <cstdlib>

// Builds a honeycomb and a field of random bubbles. The honeycomb lays two interleaved sets of
// columns and gives each tile a starting node in a local ring of six colours; moving that node on
// by one per row rotates the colours within the tiles. The ring may end with the function because
// the shapes hold copies of its colours. The bubbles are drawn layer by layer, so that rings lie
// over discs and discs over dots.
BgShapes buildHexBG(int W, int H, int hue, int step, float saturation, float value) {
  BgShapes s;
  rainbow ring[6];
  for (int i = 0; i < 6; ++i) {
    ring[i].colour = toColorF(HSVtoRGB(hue + i * step, saturation, value));
    ring[i].next = &ring[(i + 1) % 6];
    ring[i].prev = &ring[(i + 5) % 6];
  }
  const int r = W / 10;
  // Rows advance by 2 * h, so h must not truncate to 0; that needs r of at least 2, a W of 20 or
  // more.
  const int h = static_cast<int>(r * 1.7320508075688772 * 0.5);

  const rainbow* pointer = &ring[0];
  const int firstTop = r * ((10 * H) / W + 1);
  for (int y = 0; y < firstTop; y += 2 * h) {
    for (int k = 0; 3 * r * k <= W + r; ++k) buildHexBGItem(s, W / 20 + 3 * r * k, y, r, pointer);
    pointer = pointer->next;
  }
  // The second set fills the gaps, half a tile lower. The pointer moves before drawing, so its
  // first row starts at ring[3].
  pointer = &ring[2];
  for (int y = -h; y < h + H; y += 2 * h) {
    pointer = pointer->next;
    if (2 * r <= W - 2 * r) {
      for (int x = 2 * r; x <= W - 2 * r; x += 3 * r) buildHexBGItem(s, x, y, r, pointer);
    }
  }
  s.shading = true;
  return s;
}

namespace {

double uniform() { return std::rand() / 2147483648.0; }

}  // namespace

BgShapes buildRandomHexBG(int W, int H, int hue) {
  BgShapes s;
  s.rect({0, 0}, {float(W), float(H)}, toColorF(HSVtoRGB(hue, 0.75, 0.75)));
  const ColorF dotColour = toColorF(HSVtoRGB(hue, 0.75, 0.8));
  const ColorF discColour = toColorF(HSVtoRGB(hue, 1.0, 0.7), 0.8f);
  const ColorF ringColour{1, 1, 1, 0.8f};
  const int rowStep = W / 8;
  enum Layer { Dots, Discs, Rings };
  for (int layer = Dots; layer <= Rings; ++layer) {
    for (int e = 0; e < 2; ++e) {
      for (int y = 0; y < H; y += rowStep) {
        // The square root crowds centres towards the edges: a draw of 0.81 lands 0.04 W inside,
        // 0.25 lands 0.2 W. No centre goes further in than 0.4 W.
        const float shrink = (1.0f - std::sqrt(static_cast<float>(uniform()))) * static_cast<float>(W);
        const float o = static_cast<float>(shrink * 0.4);
        const BgPoint at{e == 0 ? o : W - o, static_cast<float>(y)};
        if (layer == Dots) {
          if (uniform() < 0.6) {
            s.dot(at, static_cast<float>(uniform() * (W / 8) + W / 16), dotColour);
          }
        } else if (uniform() < 0.9) {
          // The size is drawn only for shapes that appear, so changing the order or number of
          // draws changes every later shape for a given seed.
          const float radius = static_cast<float>(uniform() * (W / 16) + W / 16);
          if (layer == Discs) {
            s.solidPolygon(at, radius, 0, 8, discColour);
          } else {
            s.polygonOutline(at, radius, 0, 8, ringColour);
          }
        }
      }
    }
  }
  s.shading = true;
  return s;
}
