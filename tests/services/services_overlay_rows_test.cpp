// The rows a leaderboard shows in the room it has: the player's row and its neighbours stay, the
// top is kept as room allows, dots stand where ranks are left out, "-" only without a value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services_overlay_rows.h"

namespace {

using platform::BoardEntry;
using platform::BoardScores;

// The rows as "rank name value" words, "..." for dots, a "*" after the player's.
std::vector<std::string> words(const BoardScores& s, int room) {
  std::vector<std::string> out;
  for (const auto& r : platform::boardRows(s, room))
    out.push_back(r.gap ? "..." : r.rank + " " + r.name + " " + r.value + (r.me ? "*" : ""));
  return out;
}

BoardEntry e(int rank, const std::string& id, long long value, const std::string& name = "") {
  return {rank, id, name.empty() ? id : name, value};
}

// Ten at the top; the player at 42 with three on each side.
BoardScores farBoard() {
  BoardScores s;
  for (int r = 1; r <= 10; ++r) s.top.push_back(e(r, "t" + std::to_string(r), 1000 - r));
  for (int r = 39; r <= 45; ++r) s.around.push_back(e(r, r == 42 ? "me" : "a" + std::to_string(r), 500 - r));
  s.me = s.around[3];
  return s;
}

TEST(BoardRows, ThePlayersRowAndNeighboursOutlastTheTop) {
  using V = std::vector<std::string>;
  const BoardScores s = farBoard();
  EXPECT_EQ(words(s, 11), (V{"1 t1 999", "2 t2 998", "3 t3 997", "4 t4 996", "5 t5 995", "...", "40 a40 460",
                             "41 a41 459", "42 me 458*", "43 a43 457", "44 a44 456"}));
  EXPECT_EQ(words(s, 5), (V{"1 t1 999", "...", "41 a41 459", "42 me 458*", "43 a43 457"}));
  EXPECT_EQ(words(s, 2), (V{"...", "42 me 458*"}));
  // Room for everything: every entry once, one hole.
  EXPECT_EQ(words(s, 40).size(), 18u);
}

TEST(BoardRows, OverlappingListsMergeWithoutHoles) {
  BoardScores s;
  for (int r = 1; r <= 5; ++r) s.top.push_back(e(r, "p" + std::to_string(r), 100 - r));
  for (int r = 2; r <= 6; ++r) s.around.push_back(e(r, "p" + std::to_string(r), 100 - r));
  s.me = s.around[2];  // rank 4
  const auto rows = platform::boardRows(s, 10);
  ASSERT_EQ(rows.size(), 6u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_FALSE(rows[i].gap);
    EXPECT_EQ(rows[i].rank, std::to_string(i + 1));
    EXPECT_EQ(rows[i].me, i == 3);
  }
}

TEST(BoardRows, TiesShareARankWithoutDots) {
  BoardScores s;
  s.top = {e(1, "a", 50), e(1, "b", 50), e(3, "c", 40), e(4, "d", 30)};
  s.around = {e(3, "c", 40), e(4, "d", 30)};
  s.me = s.around[1];
  EXPECT_EQ(words(s, 10), (std::vector<std::string>{"1 a 50", "1 b 50", "3 c 40", "4 d 30*"}));
}

TEST(BoardRows, APlayerWithoutAValueComesLastWithADash) {
  BoardScores s;
  s.top = {e(1, "a", 50), e(2, "b", 40), e(3, "c", 30)};
  EXPECT_EQ(words(s, 3), (std::vector<std::string>{"1 a 50", "2 b 40", " You -*"}));
  // An empty board: only the player's row, and its dash is the only one.
  EXPECT_EQ(words(BoardScores{}, 5), (std::vector<std::string>{" You -*"}));
  // A value of 0 is a value.
  BoardScores zero;
  zero.me = BoardEntry{7, "me", "", 0};
  EXPECT_EQ(words(zero, 5), (std::vector<std::string>{"...", "7 You 0*"}));
}

TEST(BoardRows, NamesAndCodes) {
  EXPECT_EQ(platform::entryName({3, "3f9a0c77aa", "", 1}, false), "Player 3f9a0c");
  EXPECT_EQ(platform::entryName({3, "3f9a0c77aa", "", 1}, true), "You");
  EXPECT_EQ(platform::entryName({3, "3f9a0c77aa", "Ada", 1}, true), "Ada");
  EXPECT_EQ(platform::countdownText(600), "10:00");
  EXPECT_EQ(platform::countdownText(545), "9:05");
  EXPECT_EQ(platform::countdownText(-3), "0:00");
  EXPECT_EQ(platform::canonicalLinkCode("ab3-q9x"), "AB3Q9X");
  EXPECT_EQ(platform::canonicalLinkCode(" k7 rw3p extra"), "K7RW3P");
  EXPECT_EQ(platform::canonicalLinkCode("\xc3\xa9t\xc3\xa9"), "T");
}

}  // namespace
