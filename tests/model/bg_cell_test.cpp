// The pipe field: bands, shades, walks that never reuse a cell, caps at both walk ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "core/cell_bg.h"

namespace {

struct Segment {
  BgPoint from, to;
  ColorF colour;
};

// Recovers the centre-to-centre line of each drawn strip from its two triangles.
std::vector<Segment> segmentsOf(const BgShapes& s) {
  std::vector<Segment> out;
  for (size_t i = 0; i + 1 < s.prims.size(); ++i) {
    const auto& t1 = s.prims[i];
    const auto& t2 = s.prims[i + 1];
    if (t1.kind != BgPrimKind::Triangle || t2.kind != BgPrimKind::Triangle) continue;
    const BgPoint A = t1.p[0], B = t1.p[1], C = t2.p[0], D = t2.p[1];
    const BgPoint m1{(A.x + B.x) / 2, (A.y + B.y) / 2}, m2{(C.x + D.x) / 2, (C.y + D.y) / 2};
    const float sx = m2.x > m1.x ? 1.f : -1.f, sy = m2.y > m1.y ? 1.f : -1.f;
    out.push_back({{m1.x + sx, m1.y + sy}, {m2.x - sx, m2.y - sy}, t1.color});
    ++i;
  }
  return out;
}

TEST(GenerateCellBG, WalksAreDiagonalAndNeverShareACell) {
  std::srand(12345);
  std::vector<BgPoint> ends;
  const int W = 720, H = 1280;
  const BgShapes s = buildCellBG(W, H, 200, 3, 1.0f, 0.3f, kNightmareCellPalette, ends);
  const int K = 36, R = 35, x0 = 18, y0 = 18 + std::abs(H - R * K) / 2;

  // Bands first: k * 36 < 1280 gives 36 bands.
  for (int k = 0; k < 36; ++k) {
    ASSERT_EQ(s.prims[k].kind, BgPrimKind::Rect);
    EXPECT_EQ(s.prims[k].color, toColorF(HSVtoRGB(200 + 3 * k, 1.0f, 0.3f)));
  }
  EXPECT_NE(s.prims[36].kind, BgPrimKind::Rect);

  auto onGrid = [&](BgPoint p, int& c, int& r) {
    c = int(p.x) - x0;
    r = int(p.y) - y0;
    if (c % K || r % K) return false;
    c /= K;
    r /= K;
    return c >= 0 && c < 20 && r >= 0 && r < R;
  };
  const auto segments = segmentsOf(s);
  ASSERT_GT(segments.size(), 100u);
  std::map<int, int> degree;
  for (const auto& seg : segments) {
    int c1, r1, c2, r2;
    ASSERT_TRUE(onGrid(seg.from, c1, r1));
    ASSERT_TRUE(onGrid(seg.to, c2, r2));
    EXPECT_EQ(std::abs(c2 - c1), 1);
    EXPECT_EQ(std::abs(r2 - r1), 1);
    ++degree[r1 * 20 + c1];
    ++degree[r2 * 20 + c2];
    // The strip's shade is one of the three greys averaged into the start row's band.
    const Rgb8 band = HSVtoRGB(200 + 3 * r1, 1.0f, 0.3f);
    const bool known = seg.colour == toColorF(averageWithGrey(band, 104)) ||
                       seg.colour == toColorF(averageWithGrey(band, 88)) ||
                       seg.colour == toColorF(averageWithGrey(band, 72));
    EXPECT_TRUE(known);
  }
  for (const auto& [cell, d] : degree) EXPECT_LE(d, 2) << "cell " << cell << " reused";

  // Two ends per walk; every end is a cell with exactly one segment, capped by a hexagon.
  ASSERT_EQ(ends.size() % 2, 0u);
  int caps = 0;
  for (const auto& p : s.prims) {
    if (p.kind == BgPrimKind::SolidPolygon) {
      ++caps;
      EXPECT_EQ(p.segments, 6);
      EXPECT_FLOAT_EQ(p.radius, 5);
      EXPECT_FLOAT_EQ(p.angle, 60);
    }
  }
  EXPECT_EQ(caps, int(ends.size()));
  for (const auto& e : ends) {
    int c, r;
    ASSERT_TRUE(onGrid(e, c, r));
    EXPECT_EQ(degree[r * 20 + c], 1);
  }
}

TEST(GenerateCellBG, SameSeedSamePictureAndTheEndListIsRefilled) {
  std::vector<BgPoint> ends1, ends2;
  std::srand(99);
  const BgShapes a = buildCellBG(360, 640, 303, -3, 1.0f, 0.3f, kMenuCellPalette, ends1);
  std::srand(99);
  ends2.assign(500, BgPoint{1, 1});
  const BgShapes b = buildCellBG(360, 640, 303, -3, 1.0f, 0.3f, kMenuCellPalette, ends2);
  ASSERT_EQ(a.prims.size(), b.prims.size());
  for (size_t i = 0; i < a.prims.size(); ++i) {
    EXPECT_EQ(a.prims[i].p[0], b.prims[i].p[0]);
    EXPECT_EQ(a.prims[i].color, b.prims[i].color);
  }
  EXPECT_EQ(ends1.size(), ends2.size());
  // The menu palette's hue walks down the bands.
  EXPECT_EQ(a.prims[1].color, toColorF(HSVtoRGB(300, 1.0f, 0.3f)));
}

}  // namespace
