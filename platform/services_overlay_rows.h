// What the services overlay lists, as plain data: the rows a leaderboard shows in the room it
// has, the texts of its entries, the countdown of a link code and a typed code made canonical.
// No node and no director: the overlay draws what these functions return.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One entry of a leaderboard as the service ranks it.
struct BoardEntry {
  int rank = 0;  // 1-based; 0: not known (the local client keeps no ranks)
  std::string playerId;
  std::string name;  // empty: the player never chose one
  std::int64_t value = 0;
};

// One board's answer: the best entries, the entries around the player, the player's own entry.
struct BoardScores {
  std::vector<BoardEntry> top, around;
  std::optional<BoardEntry> me;  // none: the player has no value on this board yet
};

// A line of a board on the card: an entry, or the dots where ranks are left out.
struct BoardRow {
  bool gap = false;
  std::string rank;  // "1", or "" when not known
  std::string name;
  std::string value;  // "-" only where the player has no value
  bool me = false;
};

// At most `room` rows (dots count as rows) of the board: the player's row always, then the top
// rows and the rows next to the player's by turns. When the player has no value, their row
// ("You", "-") comes last.
std::vector<BoardRow> boardRows(const BoardScores& scores, int room);

// "You" or the player's name for their own row; a stranger without a name shows the start of
// their id.
std::string entryName(const BoardEntry& entry, bool me);

// "9:05" for 545 seconds; never negative.
std::string countdownText(int seconds);

// A code as typed made canonical: letters upper case, anything but letters and digits dropped,
// at most six characters.
std::string canonicalLinkCode(const std::string& typed);
inline constexpr int kLinkCodeLength = 6;
// The characters a code is made of (no 0, O, 1, I or L, which read alike).
inline constexpr const char* kLinkCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

}  // namespace platform
