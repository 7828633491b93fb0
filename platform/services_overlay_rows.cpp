// The rows of a board: the service's two lists merged in rank order, then as many as the card
// has room for, chosen so that the player's own row and its neighbours never drop out first.
#include "platform/services_overlay_rows.h"
#include "core/texts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace platform {
namespace {

// An entry of the merged list and where it stood in the service's lists (-1: not there).
struct Merged {
  BoardEntry entry;
  int topIndex = -1, aroundIndex = -1;
};

std::vector<Merged> merge(const BoardScores& s) {
  std::vector<Merged> out;
  auto add = [&](const BoardEntry& e, int top, int around) {
    for (Merged& m : out) {
      if (m.entry.playerId != e.playerId) continue;
      if (top >= 0) m.topIndex = top;
      if (around >= 0) m.aroundIndex = around;
      return;
    }
    out.push_back({e, top, around});
  };
  for (int i = 0; i < int(s.top.size()); ++i) add(s.top[std::size_t(i)], i, -1);
  for (int i = 0; i < int(s.around.size()); ++i) add(s.around[std::size_t(i)], -1, i);
  if (s.me) add(*s.me, -1, -1);
  // Stable: entries of one rank keep the service's order (earliest first).
  std::stable_sort(out.begin(), out.end(), [](const Merged& a, const Merged& b) { return a.entry.rank < b.entry.rank; });
  return out;
}

// Whether nobody stands between two entries of the merged list.
bool adjacent(const Merged& a, const Merged& b) {
  if (a.topIndex >= 0 && b.topIndex == a.topIndex + 1) return true;
  if (a.aroundIndex >= 0 && b.aroundIndex == a.aroundIndex + 1) return true;
  return b.entry.rank <= a.entry.rank + 1;
}

// Whether dots go before chosen[i]: a hole after the entry chosen before it, or, for the first,
// entries above it that are left out.
bool holeBefore(const std::vector<Merged>& all, const std::vector<int>& chosen, std::size_t i) {
  const std::size_t at = std::size_t(chosen[i]);
  if (i == 0) return all[at].entry.rank > 1;
  return !(chosen[i] == chosen[i - 1] + 1 && adjacent(all[at - 1], all[at]));
}

// Rows shown for the chosen entries (ascending indices), dots included.
int shownRows(const std::vector<Merged>& all, const std::vector<int>& chosen) {
  int n = 0;
  for (std::size_t i = 0; i < chosen.size(); ++i) n += holeBefore(all, chosen, i) ? 2 : 1;
  return n;
}

BoardRow rowOf(const BoardEntry& e, bool me) {
  return {false, e.rank > 0 ? std::to_string(e.rank) : std::string(), entryName(e, me), std::to_string(e.value), me};
}

}  // namespace

std::string entryName(const BoardEntry& entry, bool me) {
  if (!entry.name.empty()) return entry.name;
  if (me) return std::string(tr("You"));
  return fillText(tr("Player {0}"), entry.playerId.substr(0, 6));
}

std::vector<BoardRow> boardRows(const BoardScores& scores, int room) {
  const std::vector<Merged> all = merge(scores);
  int mine = -1;
  if (scores.me)
    for (int i = 0; i < int(all.size()); ++i)
      if (all[std::size_t(i)].entry.playerId == scores.me->playerId) mine = i;
  // Without a value of their own the player's row ("You", "-") takes the last place.
  const int listRoom = scores.me ? room : room - 1;

  // The order entries are taken in: the player's, then by turns more from the top (one, then
  // two at a time) and the ones next to the player's, above and below.
  std::vector<int> order;
  if (mine >= 0) order.push_back(mine);
  const int n = int(all.size());
  for (int top = 0, step = 1;; ++step) {
    const std::size_t before = order.size();
    for (int k = 0; k < (step == 1 ? 1 : 2) && top < n; ++k) order.push_back(top++);
    if (mine >= 0 && mine - step >= 0) order.push_back(mine - step);
    if (mine >= 0 && mine + step < n) order.push_back(mine + step);
    if (order.size() == before) break;
  }
  std::vector<int> chosen;
  for (int at : order) {
    if (std::find(chosen.begin(), chosen.end(), at) != chosen.end()) continue;
    std::vector<int> next = chosen;
    next.insert(std::upper_bound(next.begin(), next.end(), at), at);
    if (shownRows(all, next) <= listRoom) chosen = std::move(next);
  }

  std::vector<BoardRow> rows;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (holeBefore(all, chosen, i)) rows.push_back({true, "", "", "", false});
    rows.push_back(rowOf(all[std::size_t(chosen[i])].entry, chosen[i] == mine));
  }
  if (!scores.me && room > 0) rows.push_back({false, "", std::string(tr("You")), "-", true});
  return rows;
}

std::string countdownText(int seconds) {
  seconds = std::max(0, seconds);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
  return buf;
}

std::string canonicalLinkCode(const std::string& typed) {
  std::string out;
  for (char c : typed) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) || u >= 0x80) continue;
    out += char(std::toupper(u));
    if (int(out.size()) == kLinkCodeLength) break;
  }
  return out;
}

}  // namespace platform
