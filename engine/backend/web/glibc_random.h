// The C library's rand() as glibc computes it (its default additive feedback generator of 34 words,
// seeded through a Park-Miller sequence, first 310 outputs dropped). The game's boards and packs
// come from rand() with a seed: the browser's C library has another generator, so the browser build
// links this one in its place (glibc_rand.cpp) and every seed gives the desktop's board.
// Header-only so that a desktop test can compare it with glibc itself.
#pragma once
#include <cstdint>

namespace engine::web {

class GlibcRandom {
 public:
  explicit GlibcRandom(unsigned s = 1) { seed(s); }

  void seed(unsigned seed) {
    if (seed == 0) seed = 1;  // as glibc's srandom
    std::int32_t r[34];
    r[0] = static_cast<std::int32_t>(seed);
    for (int i = 1; i < 31; ++i) {
      // 16807 * r[i-1] % (2^31 - 1) without overflow (Schrage), in signed 32-bit as glibc.
      const std::int32_t hi = r[i - 1] / 127773, lo = r[i - 1] % 127773;
      std::int32_t word = 16807 * lo - 2836 * hi;
      if (word < 0) word += 2147483647;
      r[i] = word;
    }
    for (int i = 31; i < 34; ++i) r[i] = r[i - 31];
    for (int i = 0; i < 34; ++i) state_[i] = static_cast<std::uint32_t>(r[i]);
    at_ = 0;
    for (int i = 0; i < 310; ++i) step();
  }

  // 0 .. 2^31 - 1, as rand().
  int next() { return static_cast<int>(step() >> 1); }

 private:
  // The 34-word ring holds r[i-34 .. i-1]; r[i] = r[i-31] + r[i-3].
  std::uint32_t step() {
    const std::uint32_t value = state_[(at_ + 34 - 31) % 34] + state_[(at_ + 34 - 3) % 34];
    state_[at_] = value;
    at_ = (at_ + 1) % 34;
    return value;
  }

  std::uint32_t state_[34];
  int at_ = 0;
};

}  // namespace engine::web
