// The puzzle scene: one level played from opening to results. The board and its rules are the
// model (Board, level_play, level_rules); what the scene shows stands in objects of its own: the
// board as drawn (BoardView), the buttons around it (ActionBar) and the panels over it
// (LessonNotice, OptionsPanel, ProgressCardPanel). This class is the controller: it turns taps and
// keys into moves, and what the moves changed into the level's flow, sounds and saves.
#pragma once
#include <memory>
#include <vector>

#include "core/background_nodes.h"
#include "core/screen_widgets.h"
#include "engine/2d/draw_node.h"
#include "engine/scene/scene.h"
#include "game/action_bar.h"
#include "game/board_view.h"
#include "game/game_notices.h"
#include "game/game_options.h"
#include "game/game_progress_card.h"
#include "game/layout.h"
#include "model/board.h"
#include "model/daily_board.h"
#include "model/level_play.h"
#include "packs/pack_record.h"

class MainGame : public engine::Scene {
 public:
  static constexpr int kSceneTag = 3;

  static engine::Ref<MainGame> createScene();
  static engine::Ref<MainGame> create() { return createScene(); }
  // The daily board of `day` (days since 1970-01-01): the puzzle's rules on a board of its own,
  // saved under its own settings key; the progress record is neither changed nor saved.
  static engine::Ref<MainGame> createDaily(int day);
  bool isDaily() const { return daily_.day >= 0; }
  MainGame();
  ~MainGame() override;

  // The opening sequence.
  bool init() override;
  // Entering resumes every listener of the scene's nodes, so an overlay opened by the opening
  // sequence pauses the scene's input again here.
  void onEnter() override;

  // --- Level flow ----------------------------------------------------------------------------
  void GameNextLevel();
  // The won (or skipped) level's payment, bonus choice, saves and reports, without leaving.
  void creditLevel();
  void levelRebuild();
  void levelOptionsSkipLevel();
  void toggleMusic();
  void setLevelLabel();
  void ShowResults();
  // After every tap on the board and every undo: completion, the win sequence once, and on the
  // call after the results the next level.
  void checkWin();
  void settingsSave();
  // A move's save, at most a few seconds after it (one write for a run of taps).
  void saveSoon();
  void settingsLoad();

  // --- Effects -------------------------------------------------------------------------------
  void runDust();
  void showRing(int z, engine::Vec2 position, float delay);

  // --- Player actions ------------------------------------------------------------------------
  bool touchScene(engine::Touch* touch);
  void GameUndo(ButtonPhase phase);
  void GameHint(ButtonPhase phase);
  void GameHL(ButtonPhase phase);
  // The balance and the hint and highlight buttons it affords; with a delta, the balance flashes.
  void bonusUpdate(int delta, float delay);
  void resetAutoHint();
  void GameAutoHint();

  // --- Keys (game_keys.cpp) --------------------------------------------------------------------
  // The board's cells for the keyboard cursor, or the buttons of what lies over the board.
  bool focusTargets(engine::FocusList& list) override;
  // U, H, L and O press the undo, hint, highlight and level buttons; true when the key is one.
  bool onShortcutKey(engine::KeyCode key);

  // The progress card over the board (a tap on the balance), unless another panel is open.
  void showProgressCard();

  // --- Backgrounds ---------------------------------------------------------------------------
  engine::Ref<engine::DrawNode> refreshBG();
  engine::Ref<engine::DrawNode> generateCellBG(int W, int H, int hue, int hueStep, float saturation,
                                               float value, bool flag);
  // Replaces the background node by refreshBG()'s (the Color button).
  void replaceBackground();

  // --- State the tests and tools read ----------------------------------------------------------
  const Board& board() const { return board_; }
  Board& board() { return board_; }
  const UndoHistory& undoHistory() const { return history_; }
  const GameLayout& layout() const { return layout_; }
  const PackRecord& packRecord() const { return *pack_; }
  // The top bar, the level button and the helpers.
  const ActionBar& actionBar() const { return bar_; }
  // The board as drawn: what the player bot reads.
  BoardView& boardView() { return view_; }
  const BoardView& boardView() const { return view_; }
  engine::DrawNode* backgroundNode() const { return background_; }
  engine::Node* resultsPanel() const { return results_; }
  // The panels over the board.
  LessonNotice& notice() { return notice_; }
  OptionsPanel& options() { return options_; }
  ProgressCardPanel& progressCard() { return card_; }
  const LessonNotice& notice() const { return notice_; }
  const OptionsPanel& options() const { return options_; }
  const ProgressCardPanel& progressCard() const { return card_; }
  bool autoHintOn() const { return autoHint_; }
  engine::Node* sparkEmitter() const { return spark_.get(); }
  int coinsEarned() const { return coinsEarned_; }
  const std::vector<BgPoint>& pipeEnds() const { return cellOwner_.pipeEnds; }
  engine::DrawNode* glowDot(int i) const { return cellOwner_.glowDots[i].get(); }

 private:
  // The opening sequence's steps, in order.
  void loadLevel();  // the saved board, the pack and the system
  void measureScreen();
  void addBackground();
  void buildActionBar();
  void listenForBoardTouches();
  // The board to play: a fresh one, the saved one, or a won one whose results come back (true).
  bool prepareBoard();
  // Music, dust, the board drawn whole, the balance and the auto-hint's wait.
  void startPlay();
  // The network and gas systems' indicator rounds.
  void startIndicatorRounds();
  void preloadSounds();
  void showLessons();
  void rememberPosition();
  void showResultsAgain();

  const LevelEntry& currentEntry() const;
  void Generate();
  void dailyLoad();
  void dailySave();
  // A solved daily board counts for the streak; then back to the main menu.
  void dailyFinish();
  // The daily board's results: "Solved today" and the streak where the stars would be (it pays
  // nothing), and Next back to the menu.
  void showDailyResults();
  // The results' half-dark panel along the bottom, and a button on its row at x, hidden (scaled
  // down, transparent) until the caller's action shows it, running `onPress` when tapped.
  engine::Ref<engine::LayerColor> makeResultsPanel() const;
  engine::Ref<GameButton> makeResultsButton(const char* image, const char* pressedImage, float x,
                                            void (MainGame::*onPress)());
  void addKeyListener();
  void onBackKey();
  void leaveToMenu(bool vibrate);
  // The saved board is this level's, won, with its results on screen when the game last closed.
  bool wonBeforeLeaving() const;
  void GameMenu();
  void GameLevel();
  void GameNext();
  void GameReload();
  void onCoinBar();
  bool anyPanelOpen() const { return notice_.isOpen() || card_.isOpen() || options_.isOpen(); }

  Board board_;
  UndoHistory history_;
  std::unique_ptr<PackRecord> pack_;
  GameLayout layout_;
  int system_ = 0;

  BoardView view_{*this, board_, history_, layout_};

  ActionBar bar_{history_};

  engine::Node* keyTarget_ = nullptr;  // carries the back-key listener
  engine::DrawNode* background_ = nullptr;
  CellBGOwner cellOwner_;
  engine::Node* results_ = nullptr;
  engine::Ref<engine::Node> spark_;

  LessonNotice notice_{*this, layout_};
  OptionsPanel options_{*this, layout_,
                        {[this] { replaceBackground(); }, [this] { levelRebuild(); }, [this] { levelOptionsSkipLevel(); }}};
  ProgressCardPanel card_{*this, layout_};

  int musicId_ = -1;
  int coinsEarned_ = 0;
  bool skip_ = false;
  bool autoHint_ = true;
  bool autoHintSide_ = false;
  bool leaving_ = false;
  DailyLevel daily_{-1};  // day -1: the player's own level
};

// The honeycomb and the edge bubbles of the board backgrounds (the flags and the edge
// bubbles' step, saturation and value are not used).
engine::Ref<engine::DrawNode> generateHexBG(int W, int H, int hue, int step, float saturation, float value, bool flag);
engine::Ref<engine::DrawNode> generateRandomHexBG(int W, int H, int hue, int step, float saturation, float value,
                                                  bool flag);
