// The platform game's tower from seeded rand(): platforms are pipes between two caps with a line
// from cap centre to cap centre, one-column gaps are bridged, every row is there, and the cut at
// 9 s moves the top down to the highest line near what was seen, leaving no piece without a line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "bonus/platform/tower.h"

namespace {

// Builds towers from fixed seeds and checks a plan's pieces, lines and vents against one another.
// A piece belongs to a line when their rows match and its x lies between the line's ends, so no
// stored link between them is needed. The cut is applied to copies of the lines and vents while
// the pieces stay whole, and the test picks out the standing pieces by row. Positions are floats,
// so most comparisons allow a small tolerance.
constexpr int kCell = 36;
constexpr float kRowUnit = 36;

TowerPlan towerForSeed(unsigned seed) {
  std::srand(seed);
  return generateTower(kCell, kRowUnit);
}

bool near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

int countKind(const TowerPlan& plan, const Line& line, TowerPiece::Kind kind) {
  int n = 0;
  for (const TowerPiece& p : plan.pieces) {
    // Both ends are included, since the caps sit exactly on them.
    if (p.row == line.row && p.kind == kind && p.position.x >= line.left - 1e-3f && p.position.x <= line.right + 1e-3f) {
      ++n;
    }
  }
  return n;
}

TEST(PlatformTower, EveryPlatformIsPipesBetweenTwoCapsUnderItsLine) {
  int single = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    const TowerPlan plan = towerForSeed(seed);
    std::map<int, int> linesPerRow;
    for (const Line& line : plan.lines) {
      ++linesPerRow[line.row];
      EXPECT_TRUE(near(line.y, lineHeight(kRowUnit, line.row)));
      // Pipes stand in columns 1 to 8; the caps reach into columns 0 and 9.
      EXPECT_GE(line.left, kCell / 2.0f);
      // The centre of column 9: 9 * 36 + 18 = 342.
      EXPECT_LE(line.right, 9 * kCell + kCell / 2.0f);
      const float span = (line.right - line.left) / kCell;
      ASSERT_TRUE(near(span, std::round(span))) << "a line ends between two cells";
      // The span runs between cap centres, so it is one cell longer than the pipes. A line from 18
      // to 90 spans two cells and holds one pipe.
      const int pipes = static_cast<int>(std::round(span)) - 1;
      EXPECT_GE(pipes, 1);
      EXPECT_EQ(countKind(plan, line, TowerPiece::Kind::pipe), pipes);
      EXPECT_EQ(countKind(plan, line, TowerPiece::Kind::startCap), 1);
      EXPECT_EQ(countKind(plan, line, TowerPiece::Kind::endCap), 1);
      for (const TowerPiece& p : plan.pieces) {
        if (p.row != line.row || p.position.x < line.left - 1e-3f || p.position.x > line.right + 1e-3f) continue;
        EXPECT_TRUE(near(p.position.y, pieceHeight(kRowUnit, line.row)));
        if (p.kind == TowerPiece::Kind::startCap) {
          EXPECT_TRUE(near(p.position.x, line.left));
        }
        if (p.kind == TowerPiece::Kind::endCap) {
          EXPECT_TRUE(near(p.position.x, line.right));
        }
      }
      if (pipes == 1) ++single;
    }
    EXPECT_EQ(linesPerRow.size(), static_cast<size_t>(kTowerRows)) << "every row has a platform";
    // Each line accounts for its span in cells plus one piece, pipes and both caps together. A
    // larger piece count means some piece stands under no line.
    EXPECT_EQ(plan.pieces.size(), [&] {
      size_t n = 0;
      for (const Line& l : plan.lines) n += static_cast<size_t>(std::lround((l.right - l.left) / kCell)) + 1;
      return n;
    }()) << "a piece lies outside every platform";
    // This must hold before startLine is used as an index below.
    ASSERT_LT(plan.startLine, static_cast<int>(plan.lines.size()));
    EXPECT_EQ(plan.lines[plan.startLine].row, kStartRow);
    EXPECT_TRUE(plan.startLine + 1 == static_cast<int>(plan.lines.size()) ||
                plan.lines[plan.startLine + 1].row == kStartRow + 1)
        << "the start is the last line of its row";
  }
  EXPECT_GT(single, 0) << "no one-column platform in 30 towers";
}

TEST(PlatformTower, OneColumnGapsAreBridgedWiderGapsStay) {
  int separate = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const TowerPlan plan = towerForSeed(seed);
    for (size_t i = 1; i < plan.lines.size(); ++i) {
      const Line& a = plan.lines[i - 1];
      const Line& b = plan.lines[i];
      // Comparing neighbours in the list is enough only because a row's lines stand together, from
      // left to right.
      if (a.row != b.row) continue;
      ++separate;
      // Caps meet (gap 0) when a single column is left between two platforms.
      EXPECT_GE(b.left - a.right, kCell - 1e-3f) << "seed " << seed << " row " << a.row;
    }
  }
  EXPECT_GT(separate, 0) << "no row with two platforms in 60 towers";
}

TEST(PlatformTower, SameSeedSameTowerWithAtMostOneVentARow) {
  const TowerPlan a = towerForSeed(77), b = towerForSeed(77);
  ASSERT_EQ(a.pieces.size(), b.pieces.size());
  for (size_t i = 0; i < a.pieces.size(); ++i) EXPECT_EQ(a.pieces[i].position, b.pieces[i].position);
  std::map<int, int> ventsPerRow;
  for (const TowerPiece& p : a.pieces) {
    if (p.vent) ++ventsPerRow[p.row];
  }
  // Only rows with a vent have an entry, so a count of 1 here means at most one in any row.
  for (auto [row, n] : ventsPerRow) EXPECT_EQ(n, 1) << row;
  EXPECT_EQ(a.vents.size(), ventsPerRow.size());
}

TEST(PlatformTower, CutAtNineSecondsBringsTheGoalDownToWhatWasSeen) {
  const float h = 640;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    TowerPlan plan = towerForSeed(seed);
    for (float seenTop : {h, 1000.0f, 2500.0f}) {
      // Fresh copies for every view height, because cutTower shortens both lists in place.
      std::vector<Line> lines = plan.lines;
      std::vector<engine::Vec2> vents = plan.vents;
      const auto cut = findTowerCut(lines, seenTop, kCell, h);
      ASSERT_TRUE(cut.has_value());
      const Line goal = lines[cut->goalLine];
      // Lines up to one cell above the seen top still count as in reach.
      EXPECT_LE(goal.y, seenTop + kCell);
      EXPECT_GT(lines[cut->firstRemovedLine].y, seenTop + kCell);
      for (const Line& l : lines) {
        if (l.y <= seenTop + kCell) {
          EXPECT_LE(l.y, goal.y) << "the goal is the highest line in reach";
        }
      }
      EXPECT_EQ(cut->removedRow, goal.row + 1);
      // With the goal in row 20, removedRow is 21 and the height is 1.5 * 36 * 24 = 1296. The
      // screen height wins up to removedRow 8, where the product is only 594.
      EXPECT_FLOAT_EQ(cut->towerHeight, std::max(h, 1.5f * kCell * (cut->removedRow + 3)));
      cutTower(*cut, lines, vents, seenTop, kCell, kRowUnit);
      // The goal becomes the last line, so its index plus one is the new size.
      EXPECT_EQ(lines.size(), static_cast<size_t>(cut->goalLine + 1));
      // Every piece left standing has a line over it, and no line is left over a removed piece.
      for (const TowerPiece& p : plan.pieces) {
        if (p.row >= cut->removedRow) continue;
        bool under = false;
        for (const Line& l : lines) under |= l.row == p.row && p.position.x >= l.left - 1e-3f && p.position.x <= l.right + 1e-3f;
        EXPECT_TRUE(under) << "piece of row " << p.row << " at x " << p.position.x;
      }
      for (const Line& l : lines) EXPECT_LT(l.row, cut->removedRow);
      for (engine::Vec2 v : vents) {
        EXPECT_LE(v.y, seenTop + kCell);
        // The 0.1 margin keeps a vent at the height of the first removed row from passing through
        // rounding.
        EXPECT_LT(v.y, pieceHeight(kRowUnit, cut->removedRow) - 0.1f) << "a vent on a removed row";
      }
    }
  }
  // Both lines, at heights 20 and 74, lie below 640 + 36 = 676, so there is nothing to remove.
  std::vector<Line> low = {{10, 100, 20, 0}, {10, 100, 74, 1}};
  EXPECT_FALSE(findTowerCut(low, 640, kCell, 640).has_value()) << "nothing above the view: no cut";
}

}  // namespace
