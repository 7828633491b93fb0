// The public page at "/": the top 100 of each leaderboard, rendered on every load. Every text
// that came from a player is HTML-escaped; the page runs no script.
#pragma once
#include <stdexcept>  // store.h throws StoreUnavailable
#include <string>
#include <string_view>
#include <vector>

#include "server/store/store.h"

namespace server {

struct BoardTable {
  std::string title;
  std::vector<LeaderboardEntry> entries;
};

std::string htmlEscape(std::string_view text);
std::string leaderboardPage(const std::vector<BoardTable>& boards);

}  // namespace server
