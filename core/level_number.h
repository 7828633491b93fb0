// The overall level number (analytics, the "totallevels" leaderboard) and the level name "1-1-1".
#pragma once
#include <string>

// Levels of all earlier packs, plus 7 per earlier system, plus the level.
int getLevelNumByPackSystemLevel(int pack, int system, int level);
// The same for the live progress record; 0 without one.
int getLevelNumByPackSystemLevel();

// 1-based "pack-system-level", e.g. "1-1-1".
std::string levelName(int pack, int system, int level);
// The same for the live progress record; "?-?-?" without one.
std::string levelName();
