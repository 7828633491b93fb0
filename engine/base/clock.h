// The wall clock as the game sees it. Normally the system clock; with --clock EPOCH (or in tests)
// it starts at EPOCH and advances only with the frames, so runs are reproducible.
#pragma once
#include <cstdint>

namespace engine {

// Seconds since the Unix epoch, as time() would give them.
std::int64_t wallClockSeconds();
// Seconds and microseconds, as gettimeofday() would give them.
void wallClockTime(std::int64_t* seconds, std::int64_t* microseconds);

// Fixes the clock at epoch; from then on only advanceFixedClock moves it.
void setFixedClock(std::int64_t epochSeconds);
// Returns to the system clock.
void clearFixedClock();
bool clockIsFixed();
// Called by the director once per update when the clock is fixed.
void advanceFixedClock(double seconds);

}  // namespace engine
