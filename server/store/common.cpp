// Public ids carry 60 random bits: collisions are rare enough that a store simply draws again.
// Competition ranking: an entry whose value equals the one before shares its rank; any other
// entry's rank is its position.
#include "server/store/common.h"

#include <sys/random.h>

#include <cstdint>

namespace server {

std::string newPublicId() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz234567";
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
    throw StoreUnavailable("no random bytes for a player id");
  std::string id = "p";
  for (int i = 0; i < 12; ++i, bits >>= 5) id += kAlphabet[bits & 31];
  return id;
}

void assignRanks(std::vector<LeaderboardEntry>& window, std::int64_t firstRank, std::int64_t firstPosition) {
  for (std::size_t i = 0; i < window.size(); ++i) {
    if (i == 0)
      window[i].rank = firstRank;
    else if (window[i].value == window[i - 1].value)
      window[i].rank = window[i - 1].rank;
    else
      window[i].rank = firstPosition + static_cast<std::int64_t>(i);
  }
}

}  // namespace server
