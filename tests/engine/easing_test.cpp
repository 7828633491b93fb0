// Easing curves against their formulas at chosen points.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/actions/action_ease.h"
#include "engine/base/easing.h"

using namespace engine;

namespace {

constexpr double kPi = 3.14159265358979323846;

double bounceRef(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) { t -= 1.5 / 2.75; return 7.5625 * t * t + 0.75; }
  if (t < 2.5 / 2.75) { t -= 2.25 / 2.75; return 7.5625 * t * t + 0.9375; }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

// The param column is the rate for In, Out and InOut and the period for ElasticOut, whose phase
// shift is a quarter of it: 0.3 / 4 = 0.075.
TEST(Easing, CurvesMatchTheirFormulas) {
  // Overshoot factor of the back curves. BackIn at 0.5 gives 0.25 * (1.35079 - 1.70158), about
  // -0.088.
  const double s = 1.70158;
  struct Case { EaseType type; float param; double t; double expected; } cases[] = {
      {EaseType::In, 2, 0.5, 0.25},
      {EaseType::In, 3, 0.2, 0.008},
      {EaseType::Out, 2, 0.25, 0.5},             // t^(1/rate)
      {EaseType::InOut, 2, 0.25, 0.125},         // (2t)^r / 2
      {EaseType::InOut, 2, 0.75, 0.875},         // 1 - (2-2t)^r / 2
      {EaseType::InOut, 4, 0.5, 0.5},
      {EaseType::ExponentialOut, 0, 0.5, 1 - std::pow(2, -5)},
      {EaseType::ExponentialOut, 0, 1, 1},
      {EaseType::BackIn, 0, 0.5, 0.25 * ((s + 1) * 0.5 - s)},
      {EaseType::BackOut, 0, 0.5, 0.25 * ((s + 1) * -0.5 + s) + 1},
      {EaseType::BackInOut, 0, 0.5, 0.5},
      {EaseType::BounceOut, 0, 0.2, bounceRef(0.2)},
      {EaseType::BounceOut, 0, 0.5, bounceRef(0.5)},
      {EaseType::BounceOut, 0, 0.8, bounceRef(0.8)},
      {EaseType::BounceOut, 0, 0.95, bounceRef(0.95)},
      {EaseType::BounceInOut, 0, 0.25, (1 - bounceRef(0.5)) * 0.5},
      {EaseType::BounceInOut, 0, 0.75, bounceRef(0.5) * 0.5 + 0.5},
      {EaseType::ElasticOut, 0.3f, 0.5, std::pow(2, -5) * std::sin((0.5 - 0.075) * 2 * kPi / 0.3) + 1},
      {EaseType::ElasticOut, 0.5f, 0.2, std::pow(2, -2) * std::sin((0.2 - 0.125) * 2 * kPi / 0.5) + 1},
      {EaseType::CubicIn, 0, 0.5, 0.125},
      {EaseType::CubicOut, 0, 0.5, 0.875},
      {EaseType::QuadraticIn, 0, 0.3, 0.09},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(easeValue(c.type, c.param, static_cast<float>(c.t)), c.expected, 1e-5)
        << static_cast<int>(c.type) << " at " << c.t;
  }
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  // The enum is walked by value up to CubicInOut, so a type placed after it is not covered until
  // this bound moves.
  for (int i = 0; i <= static_cast<int>(EaseType::CubicInOut); ++i) {
    auto type = static_cast<EaseType>(i);
    float param = (type == EaseType::In || type == EaseType::Out || type == EaseType::InOut) ? 2.5f : 0.3f;
    EXPECT_NEAR(easeValue(type, param, 0), 0, 1e-5) << i;
    EXPECT_NEAR(easeValue(type, param, 1), 1, 1e-5) << i;
  }
}

TEST(Easing, BackOvershootsAndBounceStaysInRange) {
  // With the factor 1.70158, backIn(0.2) is about -0.046 and backOut(0.8) mirrors it at about
  // 1.046.
  EXPECT_LT(ease::backIn(0.2f), 0);
  EXPECT_GT(ease::backOut(0.8f), 1);
  for (int i = 0; i <= 100; ++i) {
    float t = i / 100.f;
    EXPECT_GE(ease::bounceOut(t), 0);
    // The arcs touch 1 where they meet, so the bound leaves a little room for float rounding.
    EXPECT_LE(ease::bounceOut(t), 1.00001f);
  }
}

}  // namespace
