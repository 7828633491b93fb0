// Cell scale buckets, the board's corner and the strict hit test of a tap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/layout.h"

namespace {

TEST(CellScale, BucketsAreStrict) {
  EXPECT_FLOAT_EQ(cellScaleFor(720, 1280), 1.0f);
  EXPECT_FLOAT_EQ(cellScaleFor(768, 1024), 0.75f);
  EXPECT_FLOAT_EQ(cellScaleFor(800, 1120), 0.875f);
  EXPECT_FLOAT_EQ(cellScaleFor(100, 134), 0.875f);  // exactly 1.34
  EXPECT_FLOAT_EQ(cellScaleFor(100, 145), 1.0f);    // exactly 1.45
  EXPECT_FLOAT_EQ(cellScaleFor(100, 133.9f), 0.75f);
}

TEST(GameLayout, CellSizeAndCorner) {
  // 360 x 640 points: min(36, 53.3) = 36, scale 1: board 360 x 432 centred, lifted 18.
  const GameLayout a = GameLayout::make(360, 640, 0, 0);
  EXPECT_EQ(a.cell, 36);
  EXPECT_EQ(a.x0, 0);
  EXPECT_EQ(a.y0, 320 - 216 + 18);
  EXPECT_FLOAT_EQ(a.cellCentreX(5), 198);
  EXPECT_FLOAT_EQ(a.cellCentreY(6), 122 + 216 + 18);
  // A squat screen: 360 x 480, ratio 1.33: scale 0.75 of min(36, 40) = 27.
  const GameLayout b = GameLayout::make(360, 480, 0, 0);
  EXPECT_EQ(b.cell, 27);
  EXPECT_EQ(b.x0, 180 - 135);
  EXPECT_EQ(b.y0, 240 - 162 + 18);
}

TEST(GameLayout, TapsOnTheEdgeLinesAreIgnored) {
  const GameLayout l = GameLayout::make(360, 640, 0, 0);  // board x 0..360, y 122..554
  int row = -1, column = -1;
  const struct { float x, y; bool hit; int row, column; } cases[] = {
      {0, 300, false, 0, 0},        // left edge line
      {0.9f, 300, false, 0, 0},     // truncates onto the left edge
      {1, 300, true, 4, 0},
      {100, 122, false, 0, 0},      // bottom edge line
      {100, 122.5f, false, 0, 0},
      {100, 123, true, 0, 2},
      {359, 553, true, 11, 9},
      {360, 300, false, 0, 0},      // right edge line
      {100, 554, false, 0, 0},      // top edge line
      {-5, 300, false, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(l.cellAt(c.x, c.y, row, column), c.hit) << c.x << "," << c.y;
    if (c.hit) {
      EXPECT_EQ(row, c.row);
      EXPECT_EQ(column, c.column);
    }
  }
}

TEST(GameLayout, ResultStars) {
  const GameLayout l = GameLayout::make(360, 640, 0, 0);  // F = 51
  EXPECT_FLOAT_EQ(resultStarPlace(l, 0).x, 25 + 51);
  EXPECT_FLOAT_EQ(resultStarPlace(l, 4).x, 25 + 5 * 51);
  EXPECT_FLOAT_EQ(resultStarPlace(l, 2).y, 54);
}

// Once they have made room, the stars stand whole inside the panel with some room to its edges,
// never under Reload or Next, on a phone, a tall phone and a 4:3 tablet.
TEST(GameLayout, ResultStarsStayInThePanelAndClearOfTheButtons) {
  constexpr float kStar = 48, kButton = 64;
  for (const auto [w, h] : {std::pair{360.f, 640.f}, std::pair{360.f, 780.f}, std::pair{360.f, 480.f}}) {
    const GameLayout l = GameLayout::make(w, h, 0, 0);
    const float panel = 3.0f * float(l.cell);
    for (int stars = 0; stars <= 5; ++stars) {
      std::vector<float> buttonsX = {w - kResultsButtonInset};
      if (stars <= 4) buttonsX.push_back(kResultsButtonInset);
      float lastX = -1e9f;
      for (int i = 0; i < 5; ++i) {
        const StarSlot p = resultStarPlace(l, i), s = resultStarShiftInPanel(l, stars, i, kStar, kButton);
        const float x = p.x + s.x, y = p.y + s.y;
        SCOPED_TRACE(std::to_string(int(h)) + " high, " + std::to_string(stars) + " stars, star " + std::to_string(i));
        EXPECT_GE(y - kStar / 2, 2);
        EXPECT_LE(y + kStar / 2, panel - 2);
        EXPECT_GE(x - kStar / 2, 2);
        for (float bx : buttonsX) EXPECT_GE(std::abs(x - bx), kStar / 2 + kButton / 2) << "under a button";
        EXPECT_GT(x, lastX + kStar / 2) << "in order, not piled up";
        lastX = x;
      }
    }
  }
}

}  // namespace
