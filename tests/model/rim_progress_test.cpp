// The marks at a wrapping board's rim and the numbers of the progress card, from plain data.
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "game/progress_card.h"
#include "game/rim_marks.h"
#include "model/board.h"

namespace {

void place(Board& b, int row, int column, CellRole role, std::uint8_t mask) {
  BoardCell& c = b.cell(row, column);
  c.role = role;
  c.current = c.solution = mask;
}

// Source at (6, 5) feeding right along row 6, across the right edge into an end at (6, 0);
// a dry vertical pipe in column 3 that crosses the top and bottom edges.
Board wrappingBoard() {
  Board b;
  b.data = {};
  b.data.nightmare = 1;
  place(b, kSourceRow, kSourceColumn, kRoleSource, kRight);
  for (int c = 6; c <= 9; ++c) place(b, 6, c, kRolePipe, kLeft | kRight);
  place(b, 6, 0, kRoleEnd, kLeft);
  place(b, 11, 3, kRolePipe, kUp | kDown);
  place(b, 0, 3, kRolePipe, kUp | kDown);
  b.TraceOn();
  return b;
}

TEST(RimMarks, ALinkAcrossTheEdgeIsMarkedOnBothSidesAndLitOnlyWhileItCarriesFlow) {
  Board b = wrappingBoard();
  ASSERT_TRUE(b.cell(6, 0).powered);
  RimLinks links = findRimLinks(b);
  // Row order: (0,3) down, (6,0) left, (6,9) right, (11,3) up.
  ASSERT_EQ(links.count, 4);
  EXPECT_EQ(links.links[0].row, 0);
  EXPECT_EQ(links.links[0].side, kDown);
  EXPECT_FALSE(links.links[0].lit);  // dry pipe
  EXPECT_EQ(links.links[1].column, 0);
  EXPECT_EQ(links.links[1].side, kLeft);
  EXPECT_TRUE(links.links[1].lit);
  EXPECT_EQ(links.links[2].column, 9);
  EXPECT_EQ(links.links[2].side, kRight);
  EXPECT_TRUE(links.links[2].lit);
  EXPECT_EQ(links.links[3].row, 11);
  EXPECT_EQ(links.links[3].side, kUp);
  EXPECT_FALSE(links.links[3].lit);

  // The end turned away: the right-hand piece still points across, but the link is broken.
  b.cell(6, 0).current = kUp;
  b.TraceOn();
  links = findRimLinks(b);
  ASSERT_EQ(links.count, 3);
  EXPECT_EQ(links.links[1].column, 9);
  EXPECT_FALSE(links.links[1].lit);
}

TEST(RimMarks, ABoardThatDoesNotWrapHasNone) {
  Board b = wrappingBoard();
  b.data.nightmare = 0;
  EXPECT_EQ(findRimLinks(b).count, 0);
}

TEST(ProgressCard, NumbersComeFromTheRecord) {
  struct Case {
    int pack, system, level;
    bool nextOpen;
    int housesDone, levelsDone;
    const char* nextLabel;
    const char* nextValue;
  };
  const Case cases[] = {
      {0, 0, 0, false, 0, 0, "House 2", "35 coins"},
      {3, 2, 4, false, 3, 42 + 14 + 4, "House 5", "140 coins"},
      {3, 3, 7, true, 3, 42 + 21 + 7, "House 5", "open"},
      {10, 0, 0, false, 10, 49 * 10 - 147, "House 12", "210 coins"},
      {511, 6, 6, false, 511, 49 * 511 - 147 + 48, "Next house", "none left"},
  };
  for (const Case& c : cases) {
    prefsCryptedType r = defaultPrefsRecord();
    r.currentPack = std::uint16_t(c.pack);
    r.currentSystem = std::uint16_t(c.system);
    r.currentLevel = std::uint16_t(c.level);
    if (c.pack < 511) r.packOpen[c.pack + 1] = c.nextOpen;
    r.score = 1234;
    r.coins = 56;
    r.nightmareDone = 7;
    ProgressRow rows[kProgressRows];
    progressRows(summarizeProgress(r), rows);
    SCOPED_TRACE(c.pack);
    EXPECT_EQ(rows[0].value, std::to_string(c.housesDone));
    EXPECT_EQ(rows[1].value, std::to_string(c.levelsDone));
    EXPECT_EQ(rows[2].value, "1234");
    EXPECT_EQ(rows[3].value, "7");
    EXPECT_EQ(rows[4].value, "56");
    EXPECT_EQ(rows[5].label, c.nextLabel);
    EXPECT_EQ(rows[5].value, c.nextValue);
  }
}

TEST(ProgressCard, ACraftedPositionStaysInsideTheTables) {
  prefsCryptedType r = defaultPrefsRecord();
  r.currentPack = 60000;
  r.currentSystem = 900;
  r.currentLevel = 300;
  const ProgressSummary s = summarizeProgress(r);
  EXPECT_EQ(s.housesDone, 511);
  EXPECT_EQ(s.nextHouse, 0);
}

}  // namespace
