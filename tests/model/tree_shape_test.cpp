// The Christmas tree's geometry and the choice of lamp places.
#include <gtest/gtest.h>

#include <cstdlib>

#include "bonus/tree/tree_shape.h"

using engine::Vec2;

TEST(TreeShape, TiersFollowTheWholePointSteps) {
  // 360 x 640: H = 480, W = 270, steps of 22, tiers every g = 96, 87, 78, 69, 60 points.
  const ChristmasTreeShape s = christmasTreeShape(Vec2(180, 160), 360, 640);
  EXPECT_FLOAT_EQ(s.top, 640);
  EXPECT_EQ(s.trunk[0], Vec2(175, 160));
  EXPECT_EQ(s.trunk[2], Vec2(180, 640));
  const float knots[] = {256, 343, 421, 490, 550};
  const std::size_t steps[] = {7, 5, 4, 3, 3};  // u up to W / (2k) for k = 1, 1.5, 2, 2.5, 3
  ASSERT_EQ(s.tiers.size(), 5u);
  for (std::size_t t = 0; t < 5; ++t) {
    EXPECT_EQ(s.tiers[t].knot, Vec2(180, knots[t])) << t;
    ASSERT_EQ(s.tiers[t].steps.size(), steps[t]) << t;
    for (std::size_t i = 0; i < steps[t]; ++i) {
      const TreeStep& step = s.tiers[t].steps[i];
      const float u = 22.f * float(i), k = 1 + 0.5f * float(t);
      EXPECT_FLOAT_EQ(step.left.x, 180 - u);
      EXPECT_FLOAT_EQ(step.right.x, 180 + u);
      EXPECT_FLOAT_EQ(step.left.y, knots[t] + k * u * u / 270);
      EXPECT_EQ(step.left.y, step.right.y);
    }
  }
  // Every branch point, tier by tier and left before right, is a lamp candidate.
  const std::vector<Vec2> points = s.branchPoints();
  ASSERT_EQ(points.size(), 2u * (7 + 5 + 4 + 3 + 3));
  EXPECT_EQ(points[2], Vec2(158, 256 + 484.f / 270));
  EXPECT_EQ(points[3], Vec2(202, 256 + 484.f / 270));
  EXPECT_EQ(points[14], s.tiers[1].steps[0].left);
}

TEST(TreeShape, ATallerScreenGrowsTheTreeAndAShortOneKeepsItSane) {
  const ChristmasTreeShape tall = christmasTreeShape(Vec2(180, 195), 360, 780);
  EXPECT_FLOAT_EQ(tall.top, 195 + 585);
  EXPECT_GE(tall.tiers.size(), 5u);
  EXPECT_TRUE(christmasTreeShape(Vec2(5, 5), 10, 20).tiers.empty());  // too narrow for a step
}

TEST(LampPlaces, EveryAttemptAfterTheFirstFailsWhenAllCandidatesCoincide) {
  int hung = 0;
  std::srand(3);
  const std::vector<Vec2> lamps = pickLampPositions(std::vector<Vec2>(9, Vec2(50, 60)), [&](Vec2) { ++hung; });
  ASSERT_EQ(lamps.size(), 1u);
  EXPECT_EQ(lamps[0], Vec2(50, 60));
  EXPECT_EQ(hung, 1);
  EXPECT_TRUE(pickLampPositions({}).empty());
}

TEST(LampPlaces, LampsKeepTheirDistanceAndHangAsTheyAreChosen) {
  const std::vector<Vec2> candidates = christmasTreeShape(Vec2(180, 160), 360, 640).branchPoints();
  for (unsigned seed : {1u, 2u, 99u}) {
    std::srand(seed);
    std::vector<Vec2> hungInOrder;
    // Hanging draws numbers of its own between the attempts, as a lamp's swing does.
    const std::vector<Vec2> lamps = pickLampPositions(candidates, [&](Vec2 p) {
      hungInOrder.push_back(p);
      std::rand();
      std::rand();
    });
    EXPECT_EQ(lamps, hungInOrder);
    EXPECT_GE(lamps.size(), 5u);
    EXPECT_LE(lamps.size(), 20u);
    for (std::size_t i = 0; i < lamps.size(); ++i)
      for (std::size_t j = i + 1; j < lamps.size(); ++j) EXPECT_GE(lamps[i].distance(lamps[j]), 25) << seed;
  }
}
