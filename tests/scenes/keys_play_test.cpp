// The whole game by keys alone: menu, map, a level solved with the cursor, results, Next, the
// options panel, the shortcut keys, a notice, the feedback dialog, a locked house and the game
// services' overlay; a key turn is the same move as a tap; the cursor stays hidden until a key
// and wraps on a nightmare board.
#include <sstream>

#include "engine/ui/focus_ring.h"
#include "menu/main_menu.h"
#include "model/level_rules.h"
#include "packmap/main_pack.h"
#include "platform/services_overlay.h"
#include "tests/scenes/game_fixture.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using engine::KeyCode;

engine::FocusRing& ring() { return engine::focusRing(); }

// Steps the cursor to a board cell by arrows (it shows first if it was hidden).
void cursorTo(engine::TestHarness& h, int row, int column) {
  if (!ring().isShown()) h.key(KeyCode::UpArrow), h.key(KeyCode::DownArrow);
  for (int guard = 0; guard < 40 && ring().gridRow() != row; ++guard)
    h.key(ring().gridRow() < row ? KeyCode::UpArrow : KeyCode::DownArrow);
  for (int guard = 0; guard < 40 && ring().gridColumn() != column; ++guard)
    h.key(ring().gridColumn() < column ? KeyCode::RightArrow : KeyCode::LeftArrow);
  ASSERT_EQ(ring().gridRow(), row);
  ASSERT_EQ(ring().gridColumn(), column);
}

// Turns every wrong piece into place with the cursor and Enter.
void solveByKeys(engine::TestHarness& h, MainGame* game) {
  for (int guard = 0; guard < 400 && !game->board().data.solved; ++guard) {
    const auto wrong = wrongCells(game->board());
    if (wrong.empty()) break;
    const CellPos p = wrong.front();
    cursorTo(h, p.row, p.column);
    const BoardCell& cell = game->board().cell(p.row, p.column);
    const int taps = tapsToSolve(cell.current, cell.solution);
    for (int i = 0; i < taps && !game->board().data.solved; ++i) h.key(KeyCode::Enter);
  }
}

// Tab until the cursor is on this node (false if it never gets there).
bool tabTo(engine::TestHarness& h, engine::Node* node) {
  if (!ring().isShown()) h.key(KeyCode::Tab);
  for (int i = 0; i < 20 && ring().focusedNode() != node; ++i) h.key(KeyCode::Tab);
  return ring().focusedNode() == node;
}

class KeysGame : public GameSceneTest {};

// What a turn leaves behind: the board, the undo counter, the analytics and the sounds.
struct TurnResult {
  SavedBoard board{};
  std::size_t moves = 0;
  std::string analytics;
  int rotateSounds = 0;
};

TurnResult turnOnce(bool byKey) {
  engine::HarnessOptions o;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  o.clockEpoch = 1'700'000'000;
  engine::TestHarness h(o);
  engine::Audio::forceNullBackend(true);
  engine::Audio::clearRequests();
  platform::RecordingAnalytics analytics;
  platform::ScopedAnalyticsClient scope(analytics);
  isSound = isMusic = true;
  prefsCrypted = loadCryptedSettings();
  prefsCrypted->currentPack = 0;
  prefsCrypted->currentSystem = 0;
  prefsCrypted->currentLevel = 3;
  engine::Ref<MainGame> game = MainGame::createScene();
  h.run(game);
  h.advanceSeconds(2.5);
  const auto wrong = wrongCells(game->board());
  EXPECT_FALSE(wrong.empty());
  const CellPos p = wrong.front();
  if (byKey) {
    cursorTo(h, p.row, p.column);
    h.key(KeyCode::Space);
  } else {
    const engine::Vec2 at = game->boardView().cellCentre(p.row, p.column);
    h.tap(at.x, at.y);
  }
  h.advanceSeconds(1.2);
  TurnResult r;
  r.board = game->board().data;
  r.moves = game->undoHistory().entries.size();
  std::ostringstream calls;
  for (const auto& c : analytics.calls) {
    calls << c.name << "(";
    for (const auto& [k, v] : c.params) calls << k << "=" << v << ",";
    calls << ") ";
  }
  r.analytics = calls.str();
  for (const auto& q : engine::Audio::requests())
    r.rotateSounds += q.op == engine::AudioOp::Play && q.file == "sound.ogg/rotate.ogg";
  game = nullptr;
  prefsCrypted.reset();
  return r;
}

TEST(KeysTurn, AKeyTurnIsTheSameMoveAsATap) {
  const TurnResult tap = turnOnce(false);
  const TurnResult key = turnOnce(true);
  EXPECT_EQ(std::memcmp(&tap.board, &key.board, sizeof(SavedBoard)), 0);
  EXPECT_EQ(tap.moves, 1u);
  EXPECT_EQ(key.moves, tap.moves);
  EXPECT_EQ(key.analytics, tap.analytics);
  EXPECT_EQ(tap.rotateSounds, 1);
  EXPECT_EQ(key.rotateSounds, tap.rotateSounds);
}

TEST_F(KeysGame, ShortcutKeysPressTheHelperButtonsOnlyWhileTheyShow) {
  ASSERT_NE(openAt(0, 0, 3, 10), nullptr);
  closeNotices();
  harness->key(KeyCode::U);  // nothing to undo yet: the undo button is hidden
  EXPECT_TRUE(scene->undoHistory().empty());
  const auto wrong = wrongCells(scene->board());
  ASSERT_FALSE(wrong.empty());
  cursorTo(*harness, wrong.front().row, wrong.front().column);
  const std::uint8_t before = scene->board().cell(wrong.front().row, wrong.front().column).current;
  harness->key(KeyCode::Enter);
  EXPECT_NE(scene->board().cell(wrong.front().row, wrong.front().column).current, before);
  harness->advanceSeconds(1);
  harness->key(KeyCode::U);
  harness->advanceSeconds(1);
  EXPECT_EQ(scene->board().cell(wrong.front().row, wrong.front().column).current, before);
  EXPECT_TRUE(scene->undoHistory().empty());

  harness->key(KeyCode::H);  // a hint for one coin
  EXPECT_EQ(prefsCrypted->coins, 9u);
  harness->key(KeyCode::L);  // the highlight for three
  EXPECT_EQ(prefsCrypted->coins, 6u);
  EXPECT_TRUE(scene->board().data.highlighted);
}

// While the board plays, the cursor keeps to its cells: Up and Tab from the top row stay there,
// and Enter on any top-row cell turns pieces, never opening the card or leaving. On the results it
// stands nowhere until Next and Reload have come in, then starts on Next; no arrow goes up to the
// top bar, and Tab reaches MENU and the balance after the results' own buttons.
TEST_F(KeysGame, TheCursorKeepsToTheBoardAndReachesTheTopBarOnlyByTabOnTheResults) {
  ASSERT_NE(openAt(6, 0, 2, 3), nullptr);
  closeNotices();
  cursorTo(*harness, kBoardRows - 1, 0);
  for (KeyCode k : {KeyCode::UpArrow, KeyCode::Tab, KeyCode::W, KeyCode::Tab}) {
    harness->key(k);
    EXPECT_EQ(ring().gridRow(), kBoardRows - 1);
    EXPECT_EQ(ring().gridColumn(), 0);
    EXPECT_EQ(ring().focusedNode(), nullptr);
  }
  for (int column = 0; column < kBoardColumns; ++column) {
    cursorTo(*harness, kBoardRows - 1, column);
    harness->key(KeyCode::Enter);
    harness->advanceSeconds(0.3);
    ASSERT_EQ(scene->progressCard().layer(), nullptr) << column;
    ASSERT_EQ(harness->runningScene(), scene.get()) << column;
  }

  solveByKeys(*harness, scene.get());
  ASSERT_TRUE(scene->board().data.solved);
  harness->advanceSeconds(1);
  ASSERT_NE(scene->resultsPanel(), nullptr);
  harness->renderFrame();
  EXPECT_FALSE(ring().focusRect()) << "nothing to press yet";
  harness->key(KeyCode::UpArrow);
  harness->key(KeyCode::Enter);
  EXPECT_FALSE(ring().focusRect());
  EXPECT_EQ(harness->runningScene(), scene.get());
  harness->advanceSeconds(2);
  harness->renderFrame();
  engine::Node* next = ring().focusedNode();
  ASSERT_NE(next, nullptr);
  EXPECT_GT(next->getDisplayedOpacity(), 0);
  EXPECT_EQ(next->getParent(), scene->resultsPanel());
  harness->key(KeyCode::UpArrow);
  EXPECT_EQ(ring().focusedNode(), next);
  std::vector<engine::Node*> round;
  for (int i = 0; i < 4 && (round.empty() || round.back() != next); ++i) {
    harness->key(KeyCode::Tab);
    round.push_back(ring().focusedNode());
  }
  ASSERT_GE(round.size(), 3u);
  EXPECT_EQ(round.back(), next) << "Tab goes round";
  EXPECT_EQ(round[round.size() - 3], scene->actionBar().menuButton());
  EXPECT_EQ(round[round.size() - 2], scene->actionBar().coinButton());
  harness->key(KeyCode::Tab);
  harness->key(KeyCode::DownArrow);  // from MENU an arrow comes back down to the results' row
  EXPECT_EQ(ring().focusedNode()->getParent(), scene->resultsPanel());
}

TEST_F(KeysGame, OOpensTheOptionsTheCursorPressesColourAndBackCloses) {
  ASSERT_NE(openAt(0, 0, 3), nullptr);
  closeNotices();
  harness->key(KeyCode::O);
  ASSERT_NE(scene->options().layer(), nullptr);
  harness->advanceSeconds(1);
  // Held, so that the new background cannot take the old one's address.
  const engine::Ref<engine::DrawNode> background(scene->backgroundNode());
  harness->key(KeyCode::Enter);  // shows the cursor on Color
  EXPECT_EQ(ring().focusedNode(), scene->options().button(OptionsPanel::Color));
  harness->key(KeyCode::RightArrow);
  EXPECT_EQ(ring().focusedNode(), scene->options().button(OptionsPanel::Restart));
  harness->key(KeyCode::LeftArrow);
  harness->key(KeyCode::Enter);
  EXPECT_NE(scene->backgroundNode(), background.get());
  harness->keyBack();
  EXPECT_EQ(scene->options().layer(), nullptr);
  EXPECT_EQ(harness->runningScene(), scene.get());
}

TEST_F(KeysGame, TheCursorWrapsOnANightmareBoardAndTurnsThere) {
  int system = 0;
  const int level = firstNightmareLevel(15, system);
  ASSERT_GE(level, 0);
  ASSERT_NE(openAt(15, system, level), nullptr);
  closeNotices();
  ASSERT_TRUE(scene->board().wraps());
  harness->key(KeyCode::Enter);  // shows the cursor on the source's cell, turns nothing
  EXPECT_EQ(scene->undoHistory().counter, 0);
  EXPECT_EQ(ring().gridRow(), kSourceRow);
  EXPECT_EQ(ring().gridColumn(), kSourceColumn);
  for (int i = 0; i < kBoardColumns - kSourceColumn; ++i) harness->key(KeyCode::RightArrow);
  EXPECT_EQ(ring().gridColumn(), 0);
  for (int i = 0; i < kBoardRows - kSourceRow; ++i) harness->key(KeyCode::UpArrow);
  EXPECT_EQ(ring().gridRow(), 0);
  harness->key(KeyCode::LeftArrow);
  EXPECT_EQ(ring().gridColumn(), kBoardColumns - 1);
  harness->key(KeyCode::DownArrow);
  EXPECT_EQ(ring().gridRow(), kBoardRows - 1);
  // Enter turns the piece in the corner the cursor wrapped to, as a tap there would.
  harness->key(KeyCode::Enter);
  if (scene->boardView().pieceSprite(kBoardRows - 1, kBoardColumns - 1)) {
    ASSERT_EQ(scene->undoHistory().entries.size(), 1u);
    EXPECT_EQ(scene->undoHistory().entries[0], UndoHistory::pack(kBoardRows - 1, kBoardColumns - 1));
  } else {
    EXPECT_TRUE(scene->undoHistory().empty());
  }

}

class KeysJourney : public scenetest::SceneTest {};

TEST_F(KeysJourney, MenuMapALevelSolvedResultsAndNextByKeysAlone) {
  harness.run(MainMenu::createScene());
  harness.advanceSeconds(1);
  auto* menu = dynamic_cast<MainMenu*>(harness.runningScene());
  ASSERT_NE(menu, nullptr);
  harness.renderFrame();
  EXPECT_FALSE(ring().isShown()) << "no cursor before a key";

  harness.key(KeyCode::Enter);  // shows the cursor on Play
  ASSERT_TRUE(ring().isShown());
  EXPECT_EQ(ring().focusedNode(), menu->playItem());
  harness.key(KeyCode::Enter);
  auto* map = dynamic_cast<MainPack*>(settledScene());
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(harness.advanceUntil([map] { return map->tapInstalled(); }, 600));

  harness.key(KeyCode::Enter);  // the house is all there is to press
  auto* game = dynamic_cast<MainGame*>(settledScene());
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->notice().layer(), nullptr) << "the first level opens with its lesson";
  harness.advanceSeconds(2.5);
  harness.key(KeyCode::Enter);  // its OK
  harness.advanceSeconds(0.6);
  EXPECT_EQ(game->notice().layer(), nullptr);

  solveByKeys(harness, game);
  ASSERT_TRUE(game->board().data.solved);
  harness.advanceSeconds(3);
  ASSERT_NE(game->resultsPanel(), nullptr);
  harness.key(KeyCode::Enter);  // Next
  auto* next = dynamic_cast<MainPack*>(settledScene());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(prefsCrypted->currentLevel, 1);
  EXPECT_GT(prefsCrypted->coins, 0u);
  EXPECT_EQ(savedRecord()->currentLevel, 1);

  // Back to the menu by the back key, and a touch hides the cursor.
  harness.keyBack();
  ASSERT_NE(dynamic_cast<MainMenu*>(settledScene()), nullptr);
  EXPECT_TRUE(ring().isShown());
  harness.tap(5, 5);
  EXPECT_FALSE(ring().isShown());
}

TEST_F(KeysJourney, TheFeedbackDialogByKeys) {
  harness.run(MainMenu::createScene());
  harness.advanceSeconds(1);
  auto* menu = dynamic_cast<MainMenu*>(harness.runningScene());
  ASSERT_TRUE(tabTo(harness, menu->menuItems[0].get()));  // FEEDBACK
  harness.key(KeyCode::Enter);
  ASSERT_TRUE(menu->feedbackOpen());
  harness.advanceSeconds(1);
  harness.key(KeyCode::Enter);  // on the first star
  EXPECT_EQ(menu->currentRating(), 1);
  harness.advanceSeconds(1);  // the stars move up to make room for the text box
  for (int i = 0; i < 3; ++i) harness.key(KeyCode::RightArrow);
  harness.key(KeyCode::Enter);
  EXPECT_EQ(menu->currentRating(), 4);
  ASSERT_TRUE(tabTo(harness, menu->textBox));
  harness.key(KeyCode::Enter);  // edits: keys type now, Enter ends it
  EXPECT_TRUE(menu->textBox->isEditing());
  harness.director().queueTextInput("nice");
  harness.key(KeyCode::Space);
  harness.key(KeyCode::Enter);
  EXPECT_FALSE(menu->textBox->isEditing());
  EXPECT_EQ(menu->textBox->getText(), "nice");
  ASSERT_TRUE(tabTo(harness, menu->sendButton));
  harness.key(KeyCode::Enter);
  EXPECT_FALSE(menu->feedbackOpen());
}

TEST_F(KeysJourney, ALockedHouseUnlockedByKeys) {
  prefsCrypted->currentPack = 1;
  prefsCrypted->packOpen[0] = 1;
  prefsCrypted->coins = 100;
  engine::Ref<MainPack> map = MainPack::createScene();
  harness.run(map);
  harness.advanceSeconds(6);  // the panel has grown
  harness.key(KeyCode::DownArrow);
  EXPECT_EQ(ring().focusedNode(), map->unlockButton);
  harness.key(KeyCode::Enter);
  EXPECT_EQ(prefsCrypted->packOpen[1], 1);
  EXPECT_EQ(prefsCrypted->coins, 100u - map->unlockPrice);
  ASSERT_TRUE(harness.advanceUntil([&] { return map->tapInstalled(); }, 600));
  harness.key(KeyCode::Enter);  // now the house opens its level
  EXPECT_NE(dynamic_cast<MainGame*>(settledScene()), nullptr);
}

TEST_F(KeysJourney, TheServicesOverlayClosesByEnter) {
  harness.run(MainMenu::createScene());
  harness.advanceSeconds(1);
  platform::showServicesOverlay({"Leaderboards", {{"totallevels", "12"}}});
  ASSERT_TRUE(platform::servicesOverlayOpen());
  harness.key(KeyCode::Enter);
  harness.advanceSeconds(1);
  EXPECT_FALSE(platform::servicesOverlayOpen());
  EXPECT_NE(dynamic_cast<MainMenu*>(harness.runningScene()), nullptr);
}

}  // namespace
