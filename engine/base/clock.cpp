// Fixed or system wall clock.
#include "engine/base/clock.h"

#include <chrono>
#include <cmath>

namespace engine {
namespace {

bool gFixed = false;
// Kept in whole microseconds so that 60 steps of 1/60 s make exactly one second.
std::int64_t gFixedMicros = 0;
double gFraction = 0.0;

}  // namespace

void wallClockTime(std::int64_t* seconds, std::int64_t* microseconds) {
  if (gFixed) {
    *seconds = gFixedMicros / 1000000;
    *microseconds = gFixedMicros % 1000000;
    return;
  }
  const std::int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  *seconds = now / 1000000;
  *microseconds = now % 1000000;
}

std::int64_t wallClockSeconds() {
  std::int64_t s = 0, us = 0;
  wallClockTime(&s, &us);
  return s;
}

void setFixedClock(std::int64_t epochSeconds) {
  gFixed = true;
  gFixedMicros = epochSeconds * 1000000;
  gFraction = 0.0;
}

void clearFixedClock() { gFixed = false; }
bool clockIsFixed() { return gFixed; }

void advanceFixedClock(double seconds) {
  if (!gFixed) return;
  double micros = seconds * 1e6 + gFraction;
  double whole = std::floor(micros + 1e-6);
  gFraction = micros - whole;
  gFixedMicros += static_cast<std::int64_t>(whole);
}

}  // namespace engine
