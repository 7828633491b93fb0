// Playing a level in the scene: taps, the board's strict edges, undo, hint, highlight and the
// idle auto-hint.
#include "tests/scenes/game_fixture.h"

namespace {

// Drives the scene by taps, button presses and simulated time, then reads back the board, coins,
// sounds and sprites. A level is opened first and its notice closed, since an open notice would
// take the first tap. Board and button state change at once with a tap, while rotations, fades and
// tints need advanceSeconds before they can be checked. Where the generated board isn't in the
// state a test needs, the test taps it there, edits it or skips.
bool isShaped(const BoardCell& c) { return c.current != 0 && c.current != 15; }
// Two neighbouring bits of the four: 3 is 0011, 6 is 0110, 12 is 1100, and 9 wraps round as 1001.
// The masks 5 and 10 are left out because they repeat after two turns, while a corner needs all
// four.
bool isCorner(const BoardCell& c) {
  return c.current == 3 || c.current == 6 || c.current == 9 || c.current == 12;
}

TEST_F(GameSceneTest, ATapTurnsThePieceAndTracesTheFlow) {
  ASSERT_NE(openAt(1, 0, 3), nullptr);
  closeNotices();
  int r, c;
  ASSERT_TRUE(findCell(isShaped, r, c));
  const BoardCell before = scene->board().cell(r, c);
  tapCellOf(r, c);
  const BoardCell& after = scene->board().cell(r, c);
  EXPECT_EQ(after.current, rotateClockwise(before.current));
  EXPECT_EQ(after.angle, (before.angle + 90) % 360);
  EXPECT_EQ(after.taps, 1);
  EXPECT_EQ(scene->board().data.moves, 1u);
  EXPECT_EQ(playCount("sound.ogg/rotate.ogg"), 1);
  EXPECT_TRUE(scene->actionBar().shown(ActionBar::Undo));
  // The flow is traced again: powered matches a fresh trace of the same masks.
  Board copy = scene->board();
  copy.TraceOn();
  for (int i = 0; i < kBoardCells; ++i) EXPECT_EQ(copy.data.cells[i].powered, scene->board().data.cells[i].powered);
  // The sprite turns to the new angle over a second.
  harness->advanceSeconds(1.1);
  EXPECT_FLOAT_EQ(std::fmod(scene->boardView().pieceSprite(r, c)->getRotation() + 360.0f, 360.0f), float(after.angle % 360));
}

TEST_F(GameSceneTest, TapsOnTheLeftAndBottomEdgeLinesAreIgnored) {
  ASSERT_NE(openAt(1, 0, 3), nullptr);
  closeNotices();
  const GameLayout& l = scene->layout();
  const SavedBoard before = scene->board().data;
  harness->tap(float(l.x0), float(l.y0 + l.cell / 2));        // left edge line, row 0
  harness->tap(float(l.x0 + l.cell / 2), float(l.y0));        // bottom edge line, column 0
  harness->tap(float(l.x0 + l.cell * 5 + l.cell / 2), float(l.y0));
  EXPECT_EQ(std::memcmp(&before, &scene->board().data, sizeof(SavedBoard)), 0);
  EXPECT_TRUE(scene->undoHistory().empty());
}

TEST_F(GameSceneTest, FourTapsAndFourUndosOnACornerBringItBackAndHideUndo) {
  ASSERT_NE(openAt(1, 0, 3), nullptr);
  closeNotices();
  int r, c;
  ASSERT_TRUE(findCell(isCorner, r, c));
  const BoardCell before = scene->board().cell(r, c);
  for (int i = 0; i < 4 && !scene->board().data.solved; ++i) tapCellOf(r, c);
  if (scene->board().data.solved) GTEST_SKIP() << "the corner's turns solved the level";
  EXPECT_EQ(scene->undoHistory().entries.size(), 4u);
  EXPECT_EQ(scene->board().cell(r, c).current, before.current);
  harness->advanceSeconds(0.6);
  ASSERT_TRUE(scene->actionBar().shown(ActionBar::Undo));
  for (int i = 0; i < 4; ++i) {
    tapNode(scene->actionBar().button(ActionBar::Undo));
  }
  EXPECT_TRUE(scene->undoHistory().empty());
  EXPECT_EQ(scene->board().cell(r, c).current, before.current);
  EXPECT_EQ(scene->board().cell(r, c).taps, 0);
  EXPECT_EQ(scene->board().data.moves, 0u);
  EXPECT_FALSE(scene->actionBar().shown(ActionBar::Undo));
  EXPECT_EQ(playCount("sound.ogg/undo.ogg"), 4);
  EXPECT_EQ(prefsCrypted->lastUndoPack, 1);
  // Hidden, the button lets a tap through (nothing to undo, nothing breaks).
  harness->advanceSeconds(0.6);
  EXPECT_EQ(scene->actionBar().button(ActionBar::Undo)->getOpacity(), 0);
  tapNode(scene->actionBar().button(ActionBar::Undo));
  EXPECT_EQ(playCount("sound.ogg/undo.ogg"), 4);
}

TEST_F(GameSceneTest, HintNeedsACoinAndTurnsOneWrongPiece) {
  ASSERT_NE(openAt(1, 0, 3, 0), nullptr);
  closeNotices();
  EXPECT_FALSE(scene->actionBar().shown(ActionBar::Hint));
  const SavedBoard before = scene->board().data;
  scene->GameHint(ButtonPhase::Ended);
  EXPECT_EQ(std::memcmp(&before, &scene->board().data, sizeof(SavedBoard)), 0);
  EXPECT_EQ(playCount("sound.ogg/hint.ogg"), 0);

  prefsCrypted->coins = 1;
  scene->bonusUpdate(0, 0);
  harness->advanceSeconds(0.6);
  ASSERT_TRUE(scene->actionBar().shown(ActionBar::Hint));
  const int wrongBefore = int(wrongCells(scene->board()).size());
  tapNode(scene->actionBar().button(ActionBar::Hint));
  EXPECT_EQ(prefsCrypted->coins, 0u);
  EXPECT_EQ(int(wrongCells(scene->board()).size()), wrongBefore - 1);
  EXPECT_EQ(scene->board().data.moves, 0u);
  EXPECT_TRUE(scene->undoHistory().empty());
  EXPECT_FALSE(scene->actionBar().shown(ActionBar::Hint));
  EXPECT_EQ(playCount("sound.ogg/hint.ogg"), 1);
  EXPECT_EQ(engine::vibrationCount(), 1);
  EXPECT_EQ(scene->actionBar().coinLabel()->getString(), "0");
  const auto events = analytics.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "spend_virtual_currency");
}

TEST_F(GameSceneTest, HighlightCostsThreeCoinsAndWorksOnce) {
  ASSERT_NE(openAt(1, 0, 3, 2), nullptr);
  closeNotices();
  EXPECT_FALSE(scene->actionBar().shown(ActionBar::Highlight));
  scene->GameHL(ButtonPhase::Ended);
  EXPECT_EQ(scene->board().data.highlighted, 0);
  EXPECT_EQ(prefsCrypted->coins, 2u);

  prefsCrypted->coins = 7;
  scene->bonusUpdate(0, 0);
  harness->advanceSeconds(0.6);
  ASSERT_TRUE(scene->actionBar().shown(ActionBar::Highlight));
  tapNode(scene->actionBar().button(ActionBar::Highlight));
  EXPECT_EQ(scene->board().data.highlighted, 1);
  EXPECT_EQ(prefsCrypted->coins, 4u);
  EXPECT_FALSE(scene->actionBar().shown(ActionBar::Highlight));
  scene->GameHL(ButtonPhase::Ended);
  EXPECT_EQ(prefsCrypted->coins, 4u);
  EXPECT_EQ(playCount("sound.ogg/hl.ogg"), 1);
  // Powered pieces take the system colour within a few seconds (moved lighter or darker where it
  // would not stand out from this background: core/contrast.h).
  harness->advanceSeconds(4);
  const engine::Color3B flow = scene->boardView().flowTint();
  int tinted = 0;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardColumns; ++c)
      if (scene->boardView().pieceSprite(r, c) && scene->board().cell(r, c).powered) {
        EXPECT_EQ(scene->boardView().pieceSprite(r, c)->getColor(), flow);
        ++tinted;
      }
  EXPECT_GT(tinted, 0);
}

// One row of the idle test: the pack, whether the level must be a nightmare one, and the seconds
// without input before the first sweep.
struct AutoHintCase {
  int pack;
  bool nightmare;
  double firstAfter;
};

class AutoHintTest : public GameSceneTest, public ::testing::WithParamInterface<AutoHintCase> {};

TEST_P(AutoHintTest, FirstSweepComesAfterTheIdleDelay) {
  const AutoHintCase c = GetParam();
  auto pack = loadPack(c.pack);
  int system = 0, level = 0;
  bool found = false;
  for (int s = 0; s < 7 && !found; ++s)
    for (int k = 0; k < 7 && !found; ++k)
      if ((levelEntry(*pack, s, k).nightmare != 0) == c.nightmare && !(s == 1 && k == 0)) {
        system = s, level = k, found = true;
      }
  ASSERT_TRUE(found);
  prefsCrypted->currentPack = static_cast<std::uint16_t>(c.pack);
  prefsCrypted->currentSystem = static_cast<std::uint16_t>(system);
  prefsCrypted->currentLevel = static_cast<std::uint16_t>(level);
  prefsCrypted->packOpen[c.pack] = 1;
  // Seen the lesson once already: no notice keeps the scene waiting.
  scene = MainGame::createScene();
  ASSERT_TRUE(scene);
  if (scene->notice().layer()) scene->notice().close();
  harness->run(scene);
  harness->advanceSeconds(c.firstAfter - 0.5);
  EXPECT_EQ(scene->sparkEmitter(), nullptr);
  harness->advanceSeconds(1.0);
  EXPECT_NE(scene->sparkEmitter(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Packs, AutoHintTest,
                         ::testing::Values(AutoHintCase{3, false, 20}, AutoHintCase{10, false, 40},
                                           AutoHintCase{20, true, 30}));

}  // namespace

namespace {

// Indicators are told by their z-order of 25, and only those with a running action count, so one
// at rest in the scene adds nothing.
int busyIndicators(MainGame* game) {
  int n = 0;
  for (engine::Node* child : game->getChildren())
    if (child->getLocalZOrder() == 25 && child->getNumberOfRunningActions() > 0) ++n;
  return n;
}

TEST_F(GameSceneTest, GasIndicatorsShowOnHalfThePoweredEndsAtMostTen) {
  ASSERT_NE(openAt(6, 6, 3), nullptr);
  closeNotices();
  // The opening round may already run; wait until it is over, then step by hand.
  auto poweredEnds = [&] {
    int n = 0;
    for (const auto& cell : scene->board().data.cells) n += cell.role == kRoleEnd && cell.powered;
    return n;
  };
  for (int guard = 0; guard < 400 && poweredEnds() < 25; ++guard) {
    const auto wrong = wrongCells(scene->board());
    if (wrong.size() <= 2) break;
    const BoardCell& c = scene->board().cell(wrong[0].row, wrong[0].column);
    for (int i = 0; i < tapsToSolve(c.current, c.solution); ++i) tapCellOf(wrong[0].row, wrong[0].column);
  }
  ASSERT_FALSE(scene->board().data.solved);
  const int lit = poweredEnds();
  ASSERT_GE(lit, 21) << "want more than twenty powered ends";
  scene->stopAllActions();  // the scene's own rounds
  harness->advanceSeconds(1.1);
  ASSERT_EQ(busyIndicators(scene.get()), 0);
  scene->boardView().animateEnded();
  EXPECT_EQ(busyIndicators(scene.get()), std::min(lit / 2, 10));
  harness->advanceSeconds(1.1);
  EXPECT_EQ(busyIndicators(scene.get()), 0);
}

TEST_F(GameSceneTest, NoIndicatorWithFewerThanTwoPoweredEnds) {
  ASSERT_NE(openAt(6, 4, 0), nullptr);
  closeNotices();
  int lit = 0;
  for (auto& cell : scene->board().data.cells) {
    if (cell.role == kRoleEnd && cell.powered) {
      if (++lit > 1) cell.powered = 0;
    }
  }
  scene->stopAllActions();
  harness->advanceSeconds(4.1);
  ASSERT_EQ(busyIndicators(scene.get()), 0);
  scene->boardView().animateEnded();
  EXPECT_EQ(busyIndicators(scene.get()), 0);
}

}  // namespace

namespace {

TEST_F(GameSceneTest, VentilationFansWindDownWhenTheirEndLosesPower) {
  ASSERT_NE(openAt(6, 5, 3), nullptr);
  closeNotices();
  int r = -1, c = -1;
  for (int i = 0; i < kBoardCells && r < 0; ++i) {
    const BoardCell& cell = scene->board().data.cells[i];
    if (cell.role == kRoleEnd && cell.powered) r = i / kBoardColumns, c = i % kBoardColumns;
  }
  ASSERT_GE(r, 0) << "no powered end to watch";
  engine::Sprite* end = scene->boardView().fixtureSprite(r, c);
  ASSERT_EQ(end->getChildrenCount(), 2u);
  engine::Node* fan = end->getChildren()[0];
  engine::Node* spin = end->getChildren()[1];
  EXPECT_EQ(fan->getOpacity(), 0);
  EXPECT_EQ(spin->getOpacity(), 255);
  EXPECT_EQ(spin->getNumberOfRunningActions(), 1);
  const auto* picture = static_cast<engine::PolygonSprite*>(end)->getPolygon();

  tapCellOf(r, c);  // the end's own piece turns away from its feed
  ASSERT_FALSE(scene->board().cell(r, c).powered);
  harness->advanceSeconds(1.1);
  EXPECT_EQ(fan->getOpacity(), 255);
  EXPECT_EQ(spin->getOpacity(), 0);
  EXPECT_GT(fan->getNumberOfRunningActions(), 0) << "still winding down";
  EXPECT_EQ(static_cast<engine::PolygonSprite*>(end)->getPolygon(), picture) << "fan ends keep their picture";
  harness->advanceSeconds(5.5);
  EXPECT_EQ(fan->getNumberOfRunningActions(), 0);
}

TEST_F(GameSceneTest, HighlightTintsNewlyPoweredPiecesInAWaveFromTheLastTap) {
  ASSERT_NE(openAt(6, 0, 3, 3), nullptr);
  closeNotices();
  // X: a piece on whose turn a run of the solved network hangs.
  Board solved = scene->board();
  for (auto& cell : solved.data.cells) cell.current = cell.solution;
  solved.TraceOn();
  int x = -1, far = -1;
  for (int i = 0; i < kBoardCells && x < 0; ++i) {
    const int r = i / kBoardColumns, c = i % kBoardColumns;
    if (!scene->boardView().pieceSprite(r, c) || i == kSourceRow * kBoardColumns + kSourceColumn) continue;
    Board trial = solved;
    trial.cell(r, c).current = rotateClockwise(trial.cell(r, c).current);
    trial.TraceOn();
    for (int k = 0; k < kBoardCells; ++k) {
      const int kr = k / kBoardColumns, kc = k % kBoardColumns;
      if (!trial.data.cells[k].powered && solved.data.cells[k].powered && scene->boardView().pieceSprite(kr, kc) &&
          solved.flowDistance(kr, kc) >= solved.flowDistance(r, c) + 3) {
        x = i, far = k;
        break;
      }
    }
  }
  ASSERT_GE(x, 0);
  const int xr = x / kBoardColumns, xc = x % kBoardColumns;
  scene->GameHL(ButtonPhase::Ended);
  ASSERT_EQ(scene->board().data.highlighted, 1);
  // Everything else in place, X turned one step away.
  for (int i = 0; i < kBoardCells; ++i) {
    const int r = i / kBoardColumns, c = i % kBoardColumns;
    const BoardCell& cell = scene->board().cell(r, c);
    const int taps = i == x ? (tapsToSolve(cell.current, cell.solution) + 3) % 4 : tapsToSolve(cell.current, cell.solution);
    for (int t = 0; t < taps; ++t) tapCellOf(r, c);
  }
  ASSERT_FALSE(scene->board().data.solved);
  harness->advanceSeconds(6);
  const engine::Color3B flow = scene->boardView().flowTint();
  engine::Sprite* distant = scene->boardView().pieceSprite(far / kBoardColumns, far % kBoardColumns);
  ASSERT_NE(distant->getColor(), flow);
  tapCellOf(xr, xc);  // X into place: the run behind it fills from X outward
  harness->advanceSeconds(0.75);  // X itself: 0.2 s wait, then 0.5 s of tint
  EXPECT_EQ(scene->boardView().pieceSprite(xr, xc)->getColor(), flow);
  EXPECT_NE(distant->getColor(), flow) << "the wave reached a piece three steps on already";
  harness->advanceSeconds(2.5);
  EXPECT_EQ(distant->getColor(), flow);
}

}  // namespace
