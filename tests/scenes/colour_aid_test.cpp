// The colour aid on the board: under the flow highlight every lit pipe shows a mark and every
// powered end a badge (shape as well as colour), unlit ones none, and the marks follow the flow
// as it changes; with the aid off the board has neither. The highlight's tint is the one that
// keeps the contrast floor on the background drawn.
#include "core/contrast.h"
#include "core/settings.h"
#include "tests/scenes/game_fixture.h"
#include "tests/scenes/shots.h"

namespace {

class ColourAid : public GameSceneTest {
 protected:
  void TearDown() override {
    playerSettings = PlayerSettings{};
    GameSceneTest::TearDown();
  }
  MainGame* highlighted(bool aid) {
    playerSettings.colourAid = aid;
    std::srand(5);
    MainGame* g = openAt(0, 0, 4, 40);
    closeNotices();
    g->GameHL(ButtonPhase::Ended);
    harness->advanceSeconds(4);
    return g;
  }
  // Every cell's piece mark and end badge against its power: the number of cells that disagree.
  int wrongShapes(MainGame* g, int* lit) {
    int wrong = 0;
    *lit = 0;
    const BoardView& v = g->boardView();
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardColumns; ++c) {
        const BoardCell& cell = g->board().cell(r, c);
        if (v.pieceSprite(r, c)) {
          const engine::Sprite* mark = v.flowMark(r, c);
          const bool shown = mark && mark->isVisible();
          wrong += shown != (cell.powered != 0);
          *lit += shown;
        }
        if (cell.role == kRoleEnd && v.fixtureSprite(r, c)) {
          const engine::Sprite* badge = v.litBadge(r, c);
          wrong += (badge && badge->isVisible()) != (cell.powered != 0);
        }
      }
    return wrong;
  }
};

TEST_F(ColourAid, LitPipesAndPoweredEndsShowByShapeAndFollowTheFlow) {
  MainGame* g = highlighted(true);
  ASSERT_TRUE(g->board().data.highlighted);
  int lit = 0;
  EXPECT_EQ(wrongShapes(g, &lit), 0);
  EXPECT_GT(lit, 0);
  shots::keep(*harness, "colour_aid", shots::Frame{720, 1280});
  // A lit piece wears the tint the view chose for this background.
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardColumns; ++c) {
      if (g->board().cell(r, c).powered && g->boardView().pieceSprite(r, c)) {
        EXPECT_EQ(g->boardView().pieceSprite(r, c)->getColor(), g->boardView().flowTint());
      }
    }
  }
  // Turning pieces changes the flow; the marks follow it once the tints have run.
  for (int i = 0; i < 6; ++i) {
    int row = 0, column = 0;
    if (!findCell([](const BoardCell& c) { return c.powered != 0 && c.role != kRoleSource; }, row, column)) break;
    tapCellOf(row, column);
    harness->advanceSeconds(0.3);
  }
  harness->advanceSeconds(4);
  EXPECT_EQ(wrongShapes(g, &lit), 0);
}

TEST_F(ColourAid, OffTheBoardHasNoMarksOrBadges) {
  MainGame* g = highlighted(false);
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardColumns; ++c) {
      EXPECT_EQ(g->boardView().flowMark(r, c), nullptr);
      EXPECT_EQ(g->boardView().litBadge(r, c), nullptr);
    }
}

TEST_F(ColourAid, TheHighlightTintKeepsTheFloorOnTheBackgroundDrawn) {
  for (int system = 0; system < kSystemsPerPack; ++system) {
    SCOPED_TRACE("system " + std::to_string(system));
    prefsCrypted->currentSystem = std::uint16_t(system);
    openAt(0, system, 0, 40);
    std::srand(unsigned(system) * 31);
    const int draw = std::rand();
    std::srand(unsigned(system) * 31);
    scene->replaceBackground();
    BgShapes drawn = buildBoardBackground(system, int(harness->visibleSize().width), int(harness->visibleSize().height), draw);
    keepPiecesReadable(drawn);
    const engine::Color3B t = scene->boardView().flowTint();
    const std::uint8_t tint[3] = {t.r, t.g, t.b};
    for (const ColorF& c : fillColours(drawn)) EXPECT_GE(contrastRatio(tintedBody(tint), c), kPieceContrastFloor);
  }
}

}  // namespace
