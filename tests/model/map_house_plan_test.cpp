// The house map's drawing plan on a small hand-made house.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "packmap/house_plan.h"

namespace {

// Every system: a riser up column 1 to the slab of floor 1, then along the room of floor 2 to column 7
// and up from there to the top. order counts along the line.
PackRecord fixtureHouse() {
  PackRecord p;
  std::memset(&p, 0, sizeof p);
  p.systemCount = 7;
  for (int s = 0; s < kSystemsPerPack; ++s) {
    for (int r = 0; r < kMapRows; r += 2)
      for (int col = 0; col < kMapColumns; ++col) p.houseMap[s][r][col].kind = 1;
    int order = 0;
    for (int r = 0; r <= 2; ++r) {
      MapCell& m = p.houseMap[s][r][1];
      m.shape = 1;
      m.order = std::uint8_t(order++);
      if (r % 2 == 0) m.kind = 2;
    }
    for (int col = 1; col <= 7; ++col) {
      MapCell& m = p.houseMap[s][3][col];
      m.shape = col == 1 ? 4 : col == 7 ? 6 : 2;
      m.order = std::uint8_t(order++);
    }
    for (int r = 4; r < kMapRows; ++r) {
      MapCell& m = p.houseMap[s][r][7];
      m.shape = 1;
      m.order = std::uint8_t(order++);
      if (r % 2 == 0) m.kind = 2;
    }
  }
  return p;
}

const MapLayout kLayout = computeMapLayout(360, 640, 1.0f);  // c 36, house at (36, 50)

}  // namespace

TEST(HousePlan, FirstLevelOfAPackRisesAndAnimatesTheGroundSlabOnly) {
  PackRecord p = fixtureHouse();
  HousePlan plan = planHouse(p, kLayout, 0, 0);
  EXPECT_TRUE(plan.rises);
  EXPECT_EQ(plan.baseDelay, 3);
  ASSERT_EQ(plan.pieces.size(), 1u);  // the line stops at the first row above floor 0
  const HousePiece& piece = plan.pieces[0];
  EXPECT_TRUE(piece.appears);
  EXPECT_EQ(piece.delay, 3);  // order 0, b = -1: 3 + 1/3
  EXPECT_EQ(piece.z, 7);      // 15 * 0 + 1 + 6
  EXPECT_FLOAT_EQ(piece.x, 36 + 36 + 18);
  EXPECT_FLOAT_EQ(piece.y, 50 + 18);
  ASSERT_EQ(plan.leaks.size(), 1u);
  EXPECT_FLOAT_EQ(plan.leaks[0].delay, 3.5f);
  EXPECT_FLOAT_EQ(plan.leaks[0].y, 50 + 36 - 9);
  EXPECT_EQ(plan.roofZ, plan.leaks[0].z - 1);
}

TEST(HousePlan, CurrentFloorStartsFromTheRiserBelowAndEarlierSystemsAreComplete) {
  PackRecord p = fixtureHouse();
  HousePlan plan = planHouse(p, kLayout, 2, 2);
  EXPECT_FALSE(plan.rises);
  EXPECT_EQ(plan.baseDelay, 1);

  int perSystem[3] = {0, 0, 0};
  for (const HousePiece& piece : plan.pieces) {
    ++perSystem[piece.system];
    EXPECT_EQ(piece.z, 300 * piece.system + 15 * piece.row + piece.column + 6);
    // Each system two points lower than the one before, the set lifted by S / 2 = 1.
    const float d = float(2 * piece.system - 1);
    EXPECT_FLOAT_EQ(piece.y, 50 + 36 * piece.row + 18 - d);
    EXPECT_EQ(piece.appears, piece.system == 2 && (piece.row == 3 || piece.row == 4));
  }
  EXPECT_EQ(perSystem[0], 3 + 7 + 11);  // the whole line
  EXPECT_EQ(perSystem[2], 3 + 7 + 1);   // up to the slab of floor 2

  // b is the order of the riser in row 2 (2): the room run (orders 3..9) and the riser above (10)
  // appear 1 + min(order - 2, 10) / 3 whole seconds in.
  std::vector<int> delays;
  for (const HousePiece& piece : plan.pieces)
    if (piece.appears) delays.push_back(piece.delay);
  EXPECT_EQ(delays, (std::vector<int>{1, 1, 2, 2, 2, 3, 3, 3}));
  ASSERT_EQ(plan.leaks.size(), 1u);
  EXPECT_EQ(plan.leaks[0].z, 600 + 60 + 7 + 4);
  EXPECT_FLOAT_EQ(plan.leaks[0].delay, 3.5f);
  EXPECT_EQ(plan.roofZ, 670);

  // Risers of the current system only up to its floor; walls once per room and even column.
  EXPECT_EQ(plan.wallCorners.size(), 7u * 4u);
  EXPECT_EQ(plan.risers.size(), 2u * (2 + 6) + 3u);  // systems 0, 1 whole; system 2 rows 0, 2, 4
}

TEST(HousePlan, NoLeakMeansRoofAtTen) {
  PackRecord p = fixtureHouse();
  HousePlan plan = planHouse(p, kLayout, 0, 1);  // floor 1: rows 1 and 2, riser at row 2 col 1
  EXPECT_EQ(plan.leaks.size(), 1u);
  for (int s = 0; s < kSystemsPerPack; ++s) p.houseMap[s][2][1].kind = 1;
  EXPECT_EQ(planHouse(p, kLayout, 0, 1).roofZ, 10);
}

TEST(HousePlan, SlabHatchingStaysInsideAt45Degrees) {
  std::vector<HouseLine> lines;
  slabLines(36, 100, 288, 18, 36, lines);
  ASSERT_EQ(lines.size(), 2u + 43u);  // f = 7, 14, ... < 306
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const HouseLine& l = lines[i];
    EXPECT_FLOAT_EQ(l.x1 - l.x0, l.y0 - l.y1) << i;
    for (float x : {l.x0, l.x1}) EXPECT_TRUE(x >= 36 && x <= 324) << i;
    for (float y : {l.y0, l.y1}) EXPECT_TRUE(y >= 100 && y <= 118) << i;
  }
}
