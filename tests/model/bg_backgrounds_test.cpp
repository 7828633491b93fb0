// The triangle field, the house-map bands, the gradient, the honeycomb and the edge bubbles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "core/backgrounds.h"
#include "core/backgrounds_hex.h"

namespace {

int countKind(const BgShapes& s, BgPrimKind k) {
  int n = 0;
  for (const auto& p : s.prims) n += p.kind == k;
  return n;
}

struct BucketCase {
  Rgb8 first;
  int stepGain;
  bool desaturated;
};

TEST(GenerateBG, BrightnessBuckets) {
  const BucketCase cases[] = {
      {{255, 152, 0}, 3, false},   // 407/255 < 1.6
      {{255, 153, 0}, 2, false},   // exactly 1.6
      {{204, 204, 0}, 2, false},   // exactly 1.6, other channels
      {{255, 178, 0}, 2, false},   // 433/255 < 1.7
      {{255, 179, 0}, 1, true},    // 434/255 >= 1.7
      {{255, 254, 0}, 1, true},    // just under 2.0
      {{255, 255, 0}, 0, false},   // exactly 2.0
      {{255, 255, 255}, 0, false},
  };
  for (const auto& c : cases) {
    int step = 6;
    float sat = 0.8f;
    correctStepByBrightness(c.first, step, sat);
    EXPECT_EQ(step, 6 + c.stepGain) << int(c.first.r) << "," << int(c.first.g) << "," << int(c.first.b);
    EXPECT_FLOAT_EQ(sat, c.desaturated ? float(0.8f - 0.05) : 0.8f);
  }
}

// Colours of the first two triangles of row 0: colour B first, then colour A.
void firstColours(const BgShapes& s, ColorF& a, ColorF& b) {
  b = s.prims[0].color;
  int i = 1;
  while (s.prims[i].kind != BgPrimKind::Triangle) ++i;
  a = s.prims[i].color;
}

TEST(GenerateBG, ModeDecidesCorrectionOverlayAndLines) {
  // hue 0 at s 0.8, v 1: (255, 51, 51), sum 357 < 408, so modes 1 and 3 add 3 to the step.
  ColorF a, b;
  const BgShapes plain = buildBG(720, 1280, 0, 6, 0.8f, 1.0f, 0, 0.5);
  firstColours(plain, a, b);
  EXPECT_EQ(a, toColorF(HSVtoRGB(0, 0.8f, 1.0f)));
  EXPECT_EQ(b, toColorF(HSVtoRGB(6, 0.8f, 1.0f)));
  EXPECT_FALSE(plain.shading);
  EXPECT_EQ(countKind(plain, BgPrimKind::Line), 0);

  const BgShapes shaded = buildBG(720, 1280, 0, 6, 0.8f, 1.0f, 1, 0.5);
  firstColours(shaded, a, b);
  EXPECT_EQ(b, toColorF(HSVtoRGB(9, 0.8f, 1.0f)));
  EXPECT_TRUE(shaded.shading);
  EXPECT_EQ(countKind(shaded, BgPrimKind::Line), 0);

  const BgShapes faceted = buildBG(720, 1280, 0, 6, 0.8f, 1.0f, 3, 0.5);
  EXPECT_TRUE(faceted.shading);
  // 11 rows (y = 0..1200) of 7 columns (x = 0..720); even rows 2 lines, odd rows 6.
  EXPECT_EQ(countKind(faceted, BgPrimKind::Triangle), 11 * 7 * 2);
  EXPECT_EQ(countKind(faceted, BgPrimKind::Line), (6 * 2 + 5 * 6) * 7);
  for (const auto& p : faceted.prims) {
    if (p.kind == BgPrimKind::Line) {
      EXPECT_EQ(p.color, (ColorF{1, 1, 1, 0.5f}));
    }
  }
}

TEST(GenerateBG, RowsAlternateTheirColours) {
  const BgShapes s = buildBG(360, 640, 100, 20, 0.8f, 1.0f, 0, 0.5);
  const ColorF A = toColorF(HSVtoRGB(100, 0.8f, 1.0f)), B = toColorF(HSVtoRGB(120, 0.8f, 1.0f));
  // 360 wide: a = 60, 7 columns; row 0 is (B, A) per column, row 1 (B, A) again after the swap
  // but drawn as the A-slot triangle in the new A (old B) first.
  const auto& row0 = s.prims[0];
  EXPECT_EQ(row0.color, B);
  EXPECT_EQ((row0.p[0]), (BgPoint{0, 60}));
  EXPECT_EQ((row0.p[2]), (BgPoint{30, 0}));
  const auto& row1first = s.prims[14];
  EXPECT_EQ((row1first.p[0]), (BgPoint{0, 60}));
  EXPECT_EQ((row1first.p[2]), (BgPoint{30, 120}));
  EXPECT_EQ(row1first.color, B);  // colour A after the swap is the old B
  EXPECT_EQ(s.prims[15].color, A);
}

TEST(GenerateBGPack, SkyAndGroundBands) {
  const BgShapes sky = buildBGPack(720, 1280, 1, 1000);
  // bands of 30 from y = 1000 while y < 1280: 1000..1270, 10 bands
  ASSERT_EQ(sky.prims.size(), 10u);
  EXPECT_EQ(sky.prims[0].p[0], (BgPoint{0, 1000}));
  EXPECT_EQ(sky.prims[0].p[1], (BgPoint{720, 1030}));
  EXPECT_EQ(sky.prims[9].color, toColorF(HSVtoRGB(199, 0.75, 0.75)));
  EXPECT_TRUE(buildBGPack(720, 1280, 1, 1280).prims.empty());
  EXPECT_TRUE(buildBGPack(720, 1280, 1, 2000).prims.empty());

  const BgShapes ground = buildBGPack(720, 1280, 0, 100);
  // every 15 points from 0 while y < 100: 7 bands, each 30 high
  ASSERT_EQ(ground.prims.size(), 7u);
  EXPECT_EQ(ground.prims[6].p[0], (BgPoint{0, 90}));
  EXPECT_EQ(ground.prims[6].p[1], (BgPoint{720, 120}));
  EXPECT_EQ(ground.prims[6].color, toColorF(HSVtoRGB(88, 0.75, 0.75)));
  EXPECT_TRUE(buildBGPack(720, 1280, 0, 0).prims.empty());
  EXPECT_TRUE(buildBGPack(720, 1280, 0, -5).prims.empty());
}

TEST(GenerateBGGradient, BandsWalkDownTheHue) {
  EXPECT_TRUE(buildBGGradient(720, 1280, 0, 1280, 320, 1, 0.3f).prims.empty());
  const BgShapes s = buildBGGradient(720, 1280, 0, 0, 320, 1, 0.3f);
  ASSERT_EQ(s.prims.size(), 86u);  // i = 0, 15, ... 1275
  EXPECT_EQ(s.prims[0].color, toColorF(HSVtoRGB(320, 1, 0.3f)));
  EXPECT_EQ(s.prims[85].p[0], (BgPoint{0, 1275}));
  EXPECT_EQ(s.prims[85].p[1], (BgPoint{720, 1305}));
  const BgShapes inset = buildBGGradient(720, 1280, 40, 200, 100, 1, 0.5f);
  EXPECT_EQ(inset.prims[0].p[0], (BgPoint{40, 200}));
  EXPECT_EQ(inset.prims[0].p[1], (BgPoint{680, 230}));
  EXPECT_EQ(inset.prims[2].color, toColorF(HSVtoRGB(97, 1, 0.5f)));  // 100 - 2.2 truncated
}

TEST(GenerateHexBGItem, SixTrianglesWalkTheRing) {
  rainbow ring[6];
  for (int i = 0; i < 6; ++i) {
    ring[i].colour = ColorF{i / 10.0f, 0, 0, 1};
    ring[i].next = &ring[(i + 1) % 6];
  }
  BgShapes s;
  buildHexBGItem(s, 100, 200, 72, &ring[4]);
  ASSERT_EQ(s.prims.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(s.prims[i].p[0], (BgPoint{100, 200}));
    EXPECT_FLOAT_EQ(s.prims[i].color.r, ((4 + i) % 6) / 10.0f);
  }
  // h = 62, k = 36: the top side runs from (64, 262) to (136, 262).
  EXPECT_EQ(s.prims[1].p[1], (BgPoint{64, 262}));
  EXPECT_EQ(s.prims[1].p[2], (BgPoint{136, 262}));
  EXPECT_EQ(s.prims[3].p[1], (BgPoint{172, 200}));
  EXPECT_EQ(s.prims[4].p[2], (BgPoint{136, 138}));
}

TEST(GenerateHexBG, HoneycombAt720x1280) {
  const int hue = 40, step = 6;
  const BgShapes s = buildHexBG(720, 1280, hue, step, 0.8f, 0.8f);
  EXPECT_TRUE(s.shading);
  ASSERT_EQ(s.prims.size() % 6, 0u);
  std::map<int, std::vector<int>> rows;  // y -> centre x's, in drawing order
  std::map<int, ColorF> rowColour;
  for (size_t i = 0; i < s.prims.size(); i += 6) {
    const BgPoint c = s.prims[i].p[0];
    rows[int(c.y)].push_back(int(c.x));
    rowColour[int(c.y)] = s.prims[i].color;
  }
  auto ringColour = [&](int i) { return toColorF(HSVtoRGB(hue + (i % 6) * step, 0.8f, 0.8f)); };
  for (int j = 0; j < 11; ++j) {
    const int y = 124 * j;
    ASSERT_TRUE(rows.count(y)) << y;
    EXPECT_EQ(rows[y], (std::vector<int>{36, 252, 468, 684})) << y;
    EXPECT_EQ(rowColour[y], ringColour(j)) << y;
  }
  for (int j = 0; j < 12; ++j) {
    const int y = -62 + 124 * j;
    ASSERT_TRUE(rows.count(y)) << y;
    EXPECT_EQ(rows[y], (std::vector<int>{144, 360, 576})) << y;
    EXPECT_EQ(rowColour[y], ringColour(3 + j)) << y;
  }
  EXPECT_EQ(rows.size(), 23u);
  EXPECT_EQ(s.prims.size(), (11u * 4 + 12u * 3) * 6);
}

TEST(GenerateRandomHexBG, EdgeBubblesAt720x1280) {
  std::srand(7);
  const BgShapes s = buildRandomHexBG(720, 1280, 200);
  EXPECT_TRUE(s.shading);
  ASSERT_FALSE(s.prims.empty());
  EXPECT_EQ(s.prims[0].kind, BgPrimKind::Rect);
  EXPECT_EQ(s.prims[0].color, toColorF(HSVtoRGB(200, 0.75, 0.75)));
  int dots = 0, discs = 0, rings = 0;
  BgPrimKind last = BgPrimKind::Dot;
  std::set<int> rowsSeen;
  for (size_t i = 1; i < s.prims.size(); ++i) {
    const auto& p = s.prims[i];
    EXPECT_GE(int(p.kind), int(last)) << "layers out of order";
    last = p.kind;
    const float inward = std::min(p.p[0].x, 720 - p.p[0].x);
    EXPECT_GE(inward, 0);
    EXPECT_LE(inward, 288);
    EXPECT_EQ(int(p.p[0].y) % 90, 0);
    rowsSeen.insert(int(p.p[0].y));
    if (p.kind == BgPrimKind::Dot) {
      ++dots;
      EXPECT_GE(p.radius, 45);
      EXPECT_LT(p.radius, 135);
      EXPECT_EQ(p.color, toColorF(HSVtoRGB(200, 0.75, 0.8)));
    } else {
      EXPECT_GE(p.radius, 45);
      EXPECT_LT(p.radius, 90);
      EXPECT_EQ(p.segments, 8);
      if (p.kind == BgPrimKind::SolidPolygon) {
        ++discs;
        EXPECT_EQ(p.color, toColorF(HSVtoRGB(200, 1.0, 0.7), 0.8f));
      } else {
        ++rings;
        EXPECT_EQ(p.kind, BgPrimKind::PolygonOutline);
        EXPECT_EQ(p.color, (ColorF{1, 1, 1, 0.8f}));
      }
    }
  }
  // 15 rows (0..1260) per edge and layer: at most 30 shapes per layer, most of them drawn.
  EXPECT_EQ(rowsSeen.size(), 15u);
  EXPECT_LE(dots, 30);
  EXPECT_LE(discs, 30);
  EXPECT_LE(rings, 30);
  EXPECT_GT(dots, 5);
  EXPECT_GT(discs, 15);
  // Every row draws its offset whether or not a shape follows: 2 draws a skipped row,
  // 3 a drawn one; so the draw count follows from the shapes.
  std::srand(7);
  const int draws = 2 * 30 * 3 + dots + discs + rings;
  for (int i = 0; i < draws; ++i) std::rand();
  const int next = std::rand();
  std::srand(7);
  (void)buildRandomHexBG(720, 1280, 200);
  EXPECT_EQ(std::rand(), next);
}

}  // namespace
