// Tree geometry and lamp places. H, W, the tier offsets and their steps are whole points; the
// tier's spread k grows by halves, so the tiers narrow towards the top.
#include "bonus/tree/tree_shape.h"

#include <algorithm>
#include <cstdlib>

#include "bonus/bonus_random.h"

using engine::Vec2;

// A tier's first step has u = 0, so its left and right points both equal the knot, and the list
// holds that point twice.
std::vector<Vec2> ChristmasTreeShape::branchPoints() const {
  std::vector<Vec2> points;
  for (const TreeTier& tier : tiers) {
    for (const TreeStep& s : tier.steps) {
      points.push_back(s.left);
      points.push_back(s.right);
    }
  }
  return points;
}

ChristmasTreeShape christmasTreeShape(Vec2 base, float w, float h) {
  ChristmasTreeShape shape;
  const float bx = base.x, by = base.y;
  const int H = int(0.75f * h);
  const int W = int(0.75f * w);
  shape.top = by + float(H);
  shape.trunk[0] = Vec2(bx - 5, by);
  shape.trunk[1] = Vec2(bx + 5, by);
  shape.trunk[2] = Vec2(bx, by + float(H));
  shape.trunk[3] = Vec2(bx, by + float(H));
  const int step = W / 12;
  // A step of 0 would leave u at 0 and the inner loop would never end, so such a small screen gets
  // a trunk with no tiers.
  if (step <= 0 || H <= 0) return shape;

  int f = H / 5;
  int g = f;
  float k = 1;
  // The gap g shrinks with each tier, so the tiers crowd together upwards. With H = 600 the knots
  // stand 120, 228, 324, 408 and 480 above the base; the next f, 540, is not below H - g = 540,
  // which ends the loop.
  while (f < H - g) {
    TreeTier tier;
    tier.knot = Vec2(bx, by + float(f));
    // With W = 360 and k = 1, u runs from 0 to 180 and the tip rises 90 above the knot; with k = 3
    // it stops at 60, only 30 up.
    for (int u = 0; float(u) <= float(W) / (2 * k); u += step) {
      const float y = by + float(f) + k * float(u) * float(u) / float(W);
      tier.steps.push_back({Vec2(bx - float(u), y), Vec2(bx + float(u), y)});
    }
    shape.tiers.push_back(std::move(tier));
    g = std::max(g - H / 50, H / 24);
    f += g;
    k += 0.5f;
  }
  return shape;
}

std::vector<Vec2> pickLampPositions(const std::vector<Vec2>& candidates, const std::function<void(Vec2)>& hang) {
  std::vector<Vec2> lamps;
  if (candidates.empty()) return lamps;
  for (int attempt = 0; attempt < kLampAttempts; ++attempt) {
    for (int tries = 0; tries < kLampTriesPerAttempt; ++tries) {
      const double r = randomUnit();
      const std::size_t index = std::min(std::size_t(r * double(candidates.size())), candidates.size() - 1);
      const Vec2 p = candidates[index];
      const bool clear =
          std::all_of(lamps.begin(), lamps.end(), [p](Vec2 q) { return p.distance(q) >= kLampSpacing; });
      if (clear) {
        lamps.push_back(p);
        if (hang) hang(p);
        break;
      }
    }
  }
  return lamps;
}
