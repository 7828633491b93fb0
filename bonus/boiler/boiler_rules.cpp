// The boiler's tick rules.
#include "bonus/boiler/boiler_rules.h"

#include <cmath>

namespace boiler {

namespace {

// Moves a BoilerState on one step at a time and returns what changed, leaving it to the caller to
// show it. heatDelta turns the open burners and the water level into a change that changeTemp
// clamps into 0..100, while changeWater ends the game once the level reaches either end.
// openBurners has to agree with burnerOpen, so burners are changed through toggleBurner.
constexpr float kColdTicksPerFlash = 10;  // a flash once the cold ticks exceed this
constexpr float kFlashesBeforeHint = 2;   // the hint once the flashes exceed this

bool tankIntact(float level) { return level > 0 && level < 100; }

}  // namespace

float heatDelta(const BoilerState& s) {
  // The square root makes each extra burner add less. With the default numbers four burners give
  // 2.8 - 1.9 + 0.05 - 0.08 = 0.87 a tick, two about 0.05 and one -0.53.
  const double d = std::sqrt(4.0 * s.openBurners) * double(s.burnerGain) + double(s.heatLoss) + 0.05 +
                   double(s.waterLevel) / -1000.0;
  return float(d);
}

TempChange changeTemp(BoilerState& s, float delta, bool snowflakeBusy, bool hintBusy) {
  TempChange out;
  if (s.failed) return out;
  out.applied = true;
  const float t = s.temperature + delta;
  s.temperature = t <= 0 ? 0 : t >= 100 ? 100 : t;
  if (s.temperature > kColdLimit) return out;

  if (s.openBurners == kBurners) {
    s.coldTicks = 0;
  } else {
    s.coldTicks += 1;
    // The eleventh cold tick flashes. While the snowflake is busy the count keeps growing, so the
    // flash comes on the first free tick.
    if (s.coldTicks > kColdTicksPerFlash && !snowflakeBusy) {
      s.coldTicks = 0;
      s.snowFlashes += 1;
      out.snowFlash = true;
    }
  }
  if (s.snowFlashes > kFlashesBeforeHint && !hintBusy) out.hintBurner = firstClosedBurner(s);
  return out;
}

WaterChange changeWater(BoilerState& s, float delta) {
  if (!tankIntact(s.waterLevel)) return WaterChange::Unchanged;
  const float v = s.waterLevel + delta;
  if (v <= 0) {
    s.waterLevel = 0;
    s.failed = true;
    s.temperature = 0;
    return WaterChange::Burst;
  }
  if (v >= 100) {
    s.waterLevel = 100;
    s.failed = true;
    return WaterChange::Overflow;
  }
  s.waterLevel = v;
  return WaterChange::Changed;
}

bool toggleWaterValve(BoilerState& s) {
  // Reads the old valve state, so it has to come before the flip.
  s.waterInflow = s.waterValveOpen ? 0 : s.valveInflow;
  s.waterValveOpen = !s.waterValveOpen;
  return s.waterValveOpen;
}

bool toggleBurner(BoilerState& s, int burner) {
  bool& open = s.burnerOpen[std::size_t(burner)];
  s.openBurners += open ? -1 : 1;
  open = !open;
  return open;
}

bool setBurner(BoilerState& s, int burner, bool open) {
  if (s.burnerOpen[std::size_t(burner)] == open) return false;
  toggleBurner(s, burner);
  return true;
}

bool burnerTrouble(BoilerState& s, int draw) { return setBurner(s, draw % kBurners, false); }

int firstClosedBurner(const BoilerState& s) {
  for (int i = 0; i < kBurners; ++i)
    if (!s.burnerOpen[std::size_t(i)]) return i;
  return -1;
}

bool countdownEnds(int& countdown, const BoilerState& s) {
  if (countdown > 0) {
    --countdown;
    // A countdown of 1 drops to 0 and falls through to true.
    if (countdown != 0 && s.waterLevel != 0 && s.waterLevel != 100) return false;
  }
  return true;
}

Ending endGame(BoilerState& s) {
  Ending e;
  e.hot = s.temperature > kColdLimit;
  e.tankIntact = tankIntact(s.waterLevel);
  if (e.tankIntact) {
    s.waterLevel = 50;
    if (!e.hot) s.failed = true;
  }
  return e;
}

}  // namespace boiler
