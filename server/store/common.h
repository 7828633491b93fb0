// What both stores share beyond the schema: the public player id ("p" + 12 base32 characters
// from the operating system's random source), the rule for text, and the rank arithmetic of a
// leaderboard window.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/store.h"

namespace server {

std::string newPublicId();

// Text columns hold valid UTF-8 without NUL on both backends (PostgreSQL could hold nothing else,
// and would cut a parameter at a NUL): anything else raises StoreInvalid.
void requireText(std::initializer_list<std::string_view> texts);

// Ranks a window of entries read in board order (value down, then earliest reached), given the
// rank of its first entry (1 + entries with a higher value) and its 1-based position on the board.
void assignRanks(std::vector<LeaderboardEntry>& window, std::int64_t firstRank, std::int64_t firstPosition);

// The level funnel's query from a store's own "marks" step, written in its SQL dialect: one or more
// WITH steps, the last named marks (player_id, name, level), holding each player's distinct
// level_start marks and successful level_end marks. What follows is the same on both backends:
// started, finished and stopped-at counts per level, a player stopping at their highest started
// level when they did not finish it.
std::string levelFunnelSql(std::string_view marksSteps);

}  // namespace server
