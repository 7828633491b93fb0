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

namespace {

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == 0) return false;
    if (b < 0x80) {
      ++i;
      continue;
    }
    int extra = 0;
    std::uint32_t code = 0, least = 0;
    if ((b & 0xe0) == 0xc0) {
      extra = 1, code = b & 0x1f, least = 0x80;
    } else if ((b & 0xf0) == 0xe0) {
      extra = 2, code = b & 0x0f, least = 0x800;
    } else if ((b & 0xf8) == 0xf0) {
      extra = 3, code = b & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;  // cut short
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xc0) != 0x80) return false;
      code = (code << 6) | (c & 0x3f);
    }
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

void requireText(std::initializer_list<std::string_view> texts) {
  for (std::string_view t : texts)
    if (!validUtf8(t)) throw StoreInvalid("text that is not UTF-8, or holds a NUL");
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

std::string levelFunnelSql(std::string_view marksSteps) {
  std::string sql = "WITH ";
  sql += marksSteps;
  sql += R"sql(, finished AS (
  SELECT player_id, level FROM marks WHERE name = 'level_end'
), stopped AS (
  SELECT player_id, max(level) AS level FROM marks WHERE name = 'level_start' GROUP BY player_id
)
SELECT level, sum(started), sum(finished), sum(stopped) FROM (
  SELECT level, 1 AS started, 0 AS finished, 0 AS stopped FROM marks WHERE name = 'level_start'
  UNION ALL SELECT level, 0, 1, 0 FROM finished
  UNION ALL SELECT level, 0, 0, 1 FROM stopped s
    WHERE NOT EXISTS (SELECT 1 FROM finished f WHERE f.player_id = s.player_id AND f.level = s.level)
) AS counted GROUP BY level ORDER BY level
)sql";
  return sql;
}

}  // namespace server
