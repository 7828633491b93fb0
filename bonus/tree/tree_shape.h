// The Christmas tree as plain geometry: the trunk and its tiers, each a knot on the trunk and
// the steps of its two branches (where lamps may hang), from the foot of the tree and the
// screen size; and the choice of lamp places among the branch points. The scene draws and hangs
// what these return; tests check them without a window.
#pragma once
#include <functional>
#include <vector>

#include "engine/base/types.h"

struct TreeStep {
  engine::Vec2 left, right;
};

struct TreeTier {
  engine::Vec2 knot;            // on the trunk
  std::vector<TreeStep> steps;  // outwards from the trunk; each joins the one before by a wedge
};

struct ChristmasTreeShape {
  engine::Vec2 trunk[4];  // a thin spike from the foot to the top
  std::vector<TreeTier> tiers;
  float top = 0;  // the y of the trunk's tip
  // Every branch point in drawing order: tier by tier, step by step, left before right.
  std::vector<engine::Vec2> branchPoints() const;
};

// The tree standing at base on a screen of w x h points: 0.75 h tall and 0.75 w wide at most.
ChristmasTreeShape christmasTreeShape(engine::Vec2 base, float w, float h);

inline constexpr int kLampAttempts = 20;
inline constexpr int kLampTriesPerAttempt = 10;
inline constexpr float kLampSpacing = 25;

// Up to kLampAttempts lamp places drawn from the candidates with std::rand, each at least
// kLampSpacing from those before; an attempt whose kLampTriesPerAttempt draws are all too close
// hangs nothing. hang runs for each place as soon as it is chosen (its own draws come before
// the next attempt's).
std::vector<engine::Vec2> pickLampPositions(const std::vector<engine::Vec2>& candidates,
                                            const std::function<void(engine::Vec2)>& hang = {});
