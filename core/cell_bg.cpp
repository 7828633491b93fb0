// The walks never cross a cell twice: a grid of list indices stands in for the search
// "an unvisited entry with these coordinates after s" (entries before s are all visited).
#include "core/cell_bg.h"

#include <cstdlib>
#include <utility>

namespace {

// Builds one ordered shape list: full-width bands first, then the pipes laid over them. The grid
// cells are shuffled, and each cell still unvisited in turn starts a random diagonal walk that
// marks cells as it goes. Pipe shades are mixed per band up front and looked up by row, so a pipe
// takes its tint from the bands it crosses. The width must be at least 20, or the cell size would
// be zero.
struct Cell {
  int c, r;
  bool visited;
};

int sign(float v) { return v < 0 ? -1 : 1; }

// Makes a thick diagonal from two triangles, reaching past both ends so that joints close: (0,0)
// to (32,32) gives A(0,-2), B(-2,0), C(34,32), D(32,34).
void segment(BgShapes& s, BgPoint from, BgPoint to, ColorF colour) {
  const float x1 = from.x, y1 = from.y, x2 = to.x, y2 = to.y;
  const float sx = float(sign(x2 - x1)), sy = float(sign(y2 - y1));
  const BgPoint A{x1 - sx + sy, y1 - sy - sx}, B{x1 - sx - sy, y1 - sy + sx};
  const BgPoint C{x2 + sx + sy, y2 + sy - sx}, D{x2 + sx - sy, y2 + sy + sx};
  s.triangle(A, B, D, colour);
  s.triangle(C, D, A, colour);
}

}  // namespace

BgShapes buildCellBG(int width, int height, int hue, int hueStep, float saturation, float value,
                     const CellBGPalette& palette, std::vector<BgPoint>& pipeEnds) {
  BgShapes s;
  pipeEnds.clear();
  const int K = width / 20;
  const int R = (height * 20) / width;
  const int x0 = width / 40;
  // Centres the whole rows in the height: 640 by 1136 gives K 32, R 35, x0 16 and y0 16 + 16 / 2 =
  // 24.
  const int y0 = x0 + std::abs(height - R * K) / 2;
  auto centre = [&](const Cell& c) {
    return BgPoint{float(x0 + c.c * K), float(y0 + c.r * K)};
  };

  std::vector<ColorF> shades[3];  // light, mid, dark per band
  for (int k = 0; k * K < height; ++k) {
    const Rgb8 band = HSVtoRGB(hue + k * hueStep, saturation, value);
    s.rect({0, float(k * K)}, {float(width), float((k + 1) * K)}, toColorF(band));
    shades[0].push_back(toColorF(averageWithGrey(band, palette.light)));
    shades[1].push_back(toColorF(averageWithGrey(band, palette.mid)));
    shades[2].push_back(toColorF(averageWithGrey(band, palette.dark)));
  }

  const int count = R * 20;
  if (count <= 0) return s;
  std::vector<Cell> cells;
  cells.reserve(count);
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < 20; ++c) cells.push_back({c, r, false});
  for (int n = 0; n < R * 10; ++n) {
    const int i = std::rand() % count;
    const int j = std::rand() % count;
    if (i != j) {
      std::swap(cells[i].c, cells[j].c);
      std::swap(cells[i].r, cells[j].r);
    }
  }
  std::vector<int> indexAt(count);
  // Inverts the shuffle; swapping keeps every coordinate pair exactly once, so each slot gets
  // filled.
  for (int i = 0; i < count; ++i) indexAt[cells[i].r * 20 + cells[i].c] = i;

  static constexpr int kSteps[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int start = 0; start < count; ++start) {
    if (cells[start].visited) continue;
    cells[start].visited = true;
    const double q = std::rand() / 2147483648.0;
    const int shade = q > 0.66 ? 0 : (q > 0.33 ? 1 : 2);
    int current = start;
    bool drew = false;
    // Eight misses in a row end the walk, and a hit resets the count. Directions are drawn
    // blindly, so a walk with one free neighbour still stops there about one time in ten (0.75 to
    // the 8th).
    for (int tries = 0; tries < 8;) {
      const int* d = kSteps[std::rand() % 4];
      const int c = cells[current].c + d[0], r = cells[current].r + d[1];
      int found = -1;
      if (c >= 0 && c < 20 && r >= 0 && r < R && start + 1 < count) {
        const int i = indexAt[r * 20 + c];
        if (i > start && !cells[i].visited) found = i;
      }
      if (found < 0) {
        ++tries;
        continue;
      }
      cells[found].visited = true;
      segment(s, centre(cells[current]), centre(cells[found]), shades[shade][cells[current].r]);
      current = found;
      drew = true;
      tries = 0;
    }
    // A walk that could not move leaves neither caps nor pipe ends.
    if (drew) {
      for (int end : {current, start}) {
        pipeEnds.push_back(centre(cells[end]));
        s.solidPolygon(centre(cells[end]), 5, 60, 6, shades[shade][cells[end].r]);
      }
    }
  }
  return s;
}
