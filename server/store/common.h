// What both stores share beyond the schema: the public player id ("p" + 12 base32 characters
// from the operating system's random source) and the rank arithmetic of a leaderboard window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "server/store/store.h"

namespace server {

std::string newPublicId();

// Ranks a window of entries read in board order (value down, then earliest reached), given the
// rank of its first entry (1 + entries with a higher value) and its 1-based position on the board.
void assignRanks(std::vector<LeaderboardEntry>& window, std::int64_t firstRank, std::int64_t firstPosition);

}  // namespace server
