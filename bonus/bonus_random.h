// The bonus games' draws from the game's generator (std::rand, glibc's RAND_MAX 2^31 - 1): a number
// in [0, 1) is rand() / 2^31, so a seed gives the same game every run.
#pragma once
#include <cstdlib>

inline double randomUnit() { return static_cast<double>(std::rand()) / 2147483648.0; }
// The same draw as a float.
inline float random01() { return static_cast<float>(randomUnit()); }
