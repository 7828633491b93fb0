// The contrast floor behind the pieces, over every background the puzzle can draw (each system,
// every hue its one rand() can pick): the pipes' light body, the flow highlight's tint of every
// system and the keyboard cursor all keep it; and the body the floor is measured with is the
// pipe pictures' own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/contrast.h"
#include "engine/render/image.h"
#include "engine/ui/focus_ring.h"
#include "packs/pack_record.h"

namespace {

constexpr int kW = 360, kH = 640;

// Every background of a system: the one draw covers every hue the system's modulus allows.
std::vector<BgShapes> everyBackground(int system) {
  const bool edges = system == 1 || system == 4 || system == 6;
  std::vector<BgShapes> out;
  for (int draw = 0; draw < (edges ? 329 : 353); ++draw) {
    std::srand(unsigned(draw));  // the edge bubbles draw on from rand(); their colours do not
    out.push_back(buildBoardBackground(system, kW, kH, draw));
  }
  return out;
}

ColorF fromEngine(const engine::Color4F& c) { return {c.r, c.g, c.b, 1}; }

TEST(BackgroundContrast, EveryPieceTheHighlightAndTheCursorKeepTheFloorOnEveryBackground) {
  int fills = 0, darkened = 0;
  double lowestBefore = 99, lowestAfter = 99, lowestTint = 99, lowestCursor = 99;
  for (int system = 0; system < kSystemsPerPack; ++system) {
    SCOPED_TRACE("system " + std::to_string(system));
    for (BgShapes& bg : everyBackground(system)) {
      const std::vector<ColorF> before = fillColours(bg);
      keepPiecesReadable(bg);
      const std::vector<ColorF> after = fillColours(bg);
      ASSERT_FALSE(after.empty());
      for (const ColorF& c : before) lowestBefore = std::min(lowestBefore, contrastRatio(kPipeBody, c));
      std::uint8_t tint[3];
      readableFlowTint(kSystemColours[system], after, tint);
      const ColorF tinted = tintedBody(tint);
      for (const ColorF& c : after) {
        ++fills;
        const double body = contrastRatio(kPipeBody, c);
        lowestAfter = std::min(lowestAfter, body);
        ASSERT_GE(body, kPieceContrastFloor);
        const double lit = contrastRatio(tinted, c);
        lowestTint = std::min(lowestTint, lit);
        ASSERT_GE(lit, kPieceContrastFloor) << int(tint[0]) << "," << int(tint[1]) << "," << int(tint[2]);
        const double cursor = std::max(contrastRatio(fromEngine(engine::kFocusRimColour), c),
                                       contrastRatio(fromEngine(engine::kFocusLineColour), c));
        lowestCursor = std::min(lowestCursor, cursor);
        ASSERT_GE(cursor, kPieceContrastFloor);
      }
      for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) darkened += !(before[i] == after[i]);
    }
  }
  std::printf("%d fills: %d darkened; body contrast %.2f at worst before, %.2f after; highlight %.2f; cursor %.2f\n",
              fills, darkened, lowestBefore, lowestAfter, lowestTint, lowestCursor);
  // The limit is needed (bright yellows and greens wash the pipes out) and leaves most colours be.
  EXPECT_LT(lowestBefore, kPieceContrastFloor);
  EXPECT_LT(darkened, fills / 2);
}

TEST(BackgroundContrast, AFlowColourThatReadsIsKeptAndOneThatDoesNotMovesLeast) {
  const std::uint8_t water[3] = {44, 117, 255};
  std::uint8_t out[3];
  // On dark grey the water blue reads as it is.
  readableFlowTint(water, {ColorF{0.1f, 0.1f, 0.1f, 1}}, out);
  EXPECT_EQ(std::vector<int>(out, out + 3), std::vector<int>({44, 117, 255}));
  // On a blue of its own brightness it moves, and only as far as it must.
  const ColorF blue{0.2f, 0.45f, 1.0f, 1};
  const ColorF kept = readableBehindPieces(blue);
  EXPECT_LT(contrastRatio(tintedBody(water), kept), kPieceContrastFloor);
  readableFlowTint(water, {kept}, out);
  EXPECT_GE(contrastRatio(tintedBody(out), kept), kPieceContrastFloor);
  const std::uint8_t* moved = out;
  EXPECT_LT(std::abs(moved[0] - 44) + std::abs(moved[1] - 117) + std::abs(moved[2] - 255), 3 * 160);
  // A background already dark enough is not touched; a bright yellow is darkened with its hue.
  EXPECT_EQ(readableBehindPieces(ColorF{0.2f, 0.1f, 0.3f, 1}), (ColorF{0.2f, 0.1f, 0.3f, 1}));
  const ColorF yellow = readableBehindPieces(ColorF{1, 0.9f, 0.2f, 0.8f});
  EXPECT_NEAR(contrastRatio(kPipeBody, yellow), kPieceContrastFloor, 0.01);
  EXPECT_NEAR(yellow.g / yellow.r, 0.9f, 1e-4);
  EXPECT_FLOAT_EQ(yellow.a, 0.8f);
}

// The floor is measured against the pipe pictures' light middle: the body colour stands for the
// lighter half of each pipe's opaque pixels (their dark rims read by themselves).
TEST(BackgroundContrast, ThePipeBodyIsThePipePicturesOwn) {
  for (const char* name : {"line1", "angle0", "triple0", "single0", "cordline1", "netline1"}) {
    engine::Image image;
    ASSERT_TRUE(engine::loadImageFile(std::string(FLUMO_BINARY_DIR) + "/assets/36/" + name + ".png", image)) << name;
    std::vector<double> light;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const engine::Color4B p = image.pixel(x, y);
        if (p.a < 250) continue;
        light.push_back(relativeLuminance(ColorF{p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, 1}));
      }
    ASSERT_GT(light.size(), 50u) << name;
    std::sort(light.begin(), light.end());
    const double upperQuartile = light[light.size() * 3 / 4];
    std::printf("%s: upper quartile of its luminance %.3f, the body's %.3f\n", name, upperQuartile,
                relativeLuminance(kPipeBody));
    EXPECT_NEAR(upperQuartile, relativeLuminance(kPipeBody), 0.12) << name;
  }
}

}  // namespace
