// HSVtoRGB's sectors and rounding, and the hash noise.
#include <gtest/gtest.h>

#include "core/colors.h"

namespace {

// Checks HSVtoRGB against a table of colours and greys, and noise for its value at the origin, its
// range and the inputs that must collide.
struct HsvCase {
  int hue;
  double s, v;
  Rgb8 want;
};

TEST(HSVtoRGB, SectorsAndRounding) {
  // Channels are cut, not rounded to nearest: hue 30 gives 255 * 0.5 = 127.5, stored as 127.
  const HsvCase cases[] = {
      {0, 1, 1, {255, 0, 0}},     {120, 1, 1, {0, 255, 0}},  {240, 1, 1, {0, 0, 255}},
      {60, 1, 1, {255, 255, 0}},  {180, 1, 1, {0, 255, 255}}, {300, 1, 1, {255, 0, 255}},
      {30, 1, 1, {255, 127, 0}},  {720, 1, 1, {255, 0, 0}},
      // Negative remainders fall into the last sector and their channel wraps to 8 bits.
      {-30, 1, 1, {255, 0, 129}},
      {200, 0.8, 0.5, {25, 93, 127}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HSVtoRGB(c.hue, c.s, c.v), c.want) << "hue " << c.hue;
  }
  EXPECT_EQ(HSVtoRGB(360, 1, 1), HSVtoRGB(0, 1, 1));
}

TEST(HSVtoRGB, ZeroSaturationIsGrey) {
  for (int hue : {0, 59, 137, 359, 500}) {
    for (double v : {0.0, 0.3, 0.75, 1.0}) {
      const auto g = static_cast<std::uint8_t>(static_cast<int>(255 * v));
      EXPECT_EQ(HSVtoRGB(hue, 0, v), (Rgb8{g, g, g})) << hue << " " << v;
    }
  }
}

TEST(Noise, KnownValueShiftInvarianceAndRange) {
  EXPECT_NEAR(noise(0, 0), 1.0 - 1376312589.0 / 1073741824.0, 1e-6);
  EXPECT_NEAR(noise(0, 0), -0.2818, 1e-4);
  for (int x = -40; x < 40; x += 7) {
    for (int y = -40; y < 40; y += 5) {
      // Both calls share the same x + 57 * y: (-40, -40) and (17, -41) each give -2320. A hash of
      // that sum cannot tell them apart.
      EXPECT_EQ(noise(x, y), noise(x + 57, y - 1));
      const float n = noise(x, y);
      EXPECT_GT(n, -1.0f);
      EXPECT_LE(n, 1.0f);
    }
  }
  EXPECT_NE(noise(1, 0), noise(0, 1));
}

}  // namespace
