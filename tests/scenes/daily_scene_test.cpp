// The daily board from the main menu: played in the puzzle's rules on its own saved board, it
// leaves the player's level, its board and the progress record exactly as they were.
#include <cstdlib>
#include <cstring>

#include "engine/base/clock.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "model/daily_board.h"
#include "model/level_play.h"
#include "tests/scenes/menu_map_fixture.h"
#include "tests/scenes/shots.h"

namespace {

using scenetest::SceneTest;

class DailyTest : public SceneTest {
 protected:
  static int today() { return dailyDayNumber(engine::wallClockSeconds()); }

  MainGame* puzzle() { return dynamic_cast<MainGame*>(harness.runningScene()); }
  MainMenu* menuScene() { return dynamic_cast<MainMenu*>(harness.runningScene()); }

  void tapNode(engine::Node* n) {
    const engine::Vec2 p = n->convertToWorldSpaceAR({0, 0});
    harness.tap(p.x, p.y);
  }
  void tapCell(int row, int column) {
    const engine::Vec2 p = puzzle()->boardView().cellCentre(row, column);
    harness.tap(p.x, p.y);
  }
  void solveByTaps() {
    for (int guard = 0; guard < 600 && !puzzle()->board().data.solved; ++guard) {
      const auto wrong = wrongCells(puzzle()->board());
      ASSERT_FALSE(wrong.empty());
      tapCell(wrong[0].row, wrong[0].column);
    }
    ASSERT_TRUE(puzzle()->board().data.solved);
  }
  // Current masks of every cell.
  static std::vector<std::uint8_t> masks(const Board& b) {
    std::vector<std::uint8_t> out;
    for (const BoardCell& c : b.data.cells) out.push_back(c.current);
    return out;
  }
  static engine::Bytes savedLevelBoard() { return engine::KeyValueStore::instance().getData("prefs", {}); }
  // The texts on the results panel, and how many of its pictures are not buttons (the stars).
  std::vector<std::string> resultTexts() {
    std::vector<std::string> out;
    if (!puzzle() || !puzzle()->resultsPanel()) return out;
    for (engine::Node* n : puzzle()->resultsPanel()->getChildren())
      if (auto* label = dynamic_cast<engine::Label*>(n)) out.push_back(label->getString());
    return out;
  }
  int resultPictures() {
    int n = 0;
    for (engine::Node* c : puzzle()->resultsPanel()->getChildren())
      n += dynamic_cast<engine::Sprite*>(c) && !dynamic_cast<GameButton*>(c);
    return n;
  }
};

TEST_F(DailyTest, ADailyGameLeavesTheLevelItsBoardAndTheRecordAsTheyWere) {
  prefsCrypted->currentLevel = 2;
  prefsCrypted->coins = 7;
  prefsCrypted->levelStarted[0] = prefsCrypted->levelStarted[1] = 1;
  // A level under way: a few turns, then back to the menu, which saves it.
  harness.run(MainGame::createScene());
  harness.advanceSeconds(2.5);
  for (int c = 0; c < kBoardColumns; ++c) tapCell(3, c);
  harness.keyBack();
  settledScene();
  ASSERT_NE(menuScene(), nullptr);
  harness.advanceSeconds(1);
  const engine::Bytes boardBefore = savedLevelBoard();
  const auto fileBefore = engine::readWholeFile(prefsFilePath());
  ASSERT_TRUE(fileBefore.has_value());
  const prefsCryptedType recordBefore = *prefsCrypted;
  analytics.clear();

  tapNode(menuScene()->dailyButton());
  settledScene();
  ASSERT_NE(puzzle(), nullptr);
  ASSERT_TRUE(puzzle()->isDaily());
  EXPECT_FALSE(puzzle()->actionBar().shown(ActionBar::Hint));  // no bought help on the daily board
  EXPECT_FALSE(puzzle()->actionBar().shown(ActionBar::Highlight));
  EXPECT_EQ(puzzle()->actionBar().levelLabel()->getString(), dailyLabel(today()));
  solveByTaps();
  harness.advanceSeconds(3.5);
  tapCell(0, 0);  // the tap after the results moves on: back to the menu
  settledScene();
  ASSERT_NE(menuScene(), nullptr);
  EXPECT_EQ(menuScene()->dailyStreakLabel()->getString(), "1");

  EXPECT_EQ(savedLevelBoard(), boardBefore);
  EXPECT_EQ(engine::readWholeFile(prefsFilePath()), fileBefore);
  EXPECT_EQ(std::memcmp(prefsCrypted.get(), &recordBefore, sizeof recordBefore), 0);
  // No level or currency events describe the daily board as the player's level.
  for (const std::string& name : analytics.eventNames()) {
    EXPECT_NE(name, "level_start");
    EXPECT_NE(name, "level_end");
    EXPECT_NE(name, "earn_virtual_currency");
  }
  // The streak is in the settings file, so a restart keeps it.
  const engine::KeyValueStore reread(engine::KeyValueStore::instance().path());
  EXPECT_EQ(reread.getInteger(kDailyLastSolvedKey, -1), today());
  EXPECT_EQ(reread.getInteger(kDailyStreakKey, 0), 1);
}

TEST_F(DailyTest, TheDailyBoardResumesTheSameDayAndIsNewTheNextDay) {
  const int day = today();
  harness.run(MainGame::createDaily(day));
  harness.advanceSeconds(2.5);
  const auto fresh = masks(puzzle()->board());
  for (int c = 0; c < kBoardColumns; ++c) tapCell(6, c);
  const auto played = masks(puzzle()->board());
  ASSERT_NE(played, fresh);
  harness.keyBack();
  settledScene();

  harness.run(MainGame::createDaily(day));
  harness.advanceSeconds(1);
  EXPECT_EQ(masks(puzzle()->board()), played);

  harness.run(MainGame::createDaily(day + 1));
  harness.advanceSeconds(1);
  EXPECT_NE(masks(puzzle()->board()), played);
  EXPECT_NE(masks(puzzle()->board()), fresh);
}

// A day counts as soon as its board is solved: a game closed on the stars keeps the streak.
TEST_F(DailyTest, ASolvedDayCountsEvenIfTheGameClosesOnTheStars) {
  harness.run(MainGame::createDaily(today()));
  harness.advanceSeconds(2.5);
  solveByTaps();
  harness.advanceSeconds(1);
  const engine::KeyValueStore reread(engine::KeyValueStore::instance().path());
  EXPECT_EQ(reread.getInteger(kDailyLastSolvedKey, -1), today());
  EXPECT_EQ(reread.getInteger(kDailyStreakKey, 0), 1);
}

// The badge shows the streak while it can go on, and nothing at all without one.
TEST_F(DailyTest, TheMenuShowsTheStreakUntilADayIsMissed) {
  struct Case {
    int lastSolvedAgo;
    int streak;
    const char* shown;  // null: no badge
  };
  const Case cases[] = {{0, 5, "5"}, {1, 4, "4"}, {2, 4, nullptr}, {-1, 0, nullptr}};
  for (const Case& c : cases) {
    if (c.streak > 0) saveDailyStreak({today() - c.lastSolvedAgo, c.streak});
    harness.run(MainMenu::createScene());
    harness.advance(2);
    ASSERT_NE(menuScene(), nullptr);
    engine::Label* badge = menuScene()->dailyStreakLabel();
    if (c.shown) {
      ASSERT_NE(badge, nullptr) << c.lastSolvedAgo;
      EXPECT_EQ(badge->getString(), c.shown) << c.lastSolvedAgo;
    } else {
      EXPECT_EQ(badge, nullptr) << c.lastSolvedAgo;
    }
  }
}

// Solved, the daily board says so where a level's stars would be (it pays nothing), with the
// streak; opened again the same day it comes back solved and says so again, untouched.
TEST_F(DailyTest, ASolvedDaySaysSoWithTheStreakAndStaysSolvedTheSameDay) {
  harness.run(MainGame::createDaily(today()));
  harness.advanceSeconds(2.5);
  solveByTaps();
  harness.advanceSeconds(3.5);
  ASSERT_NE(puzzle()->resultsPanel(), nullptr);
  const std::vector<std::string> expected = {"Solved today", "Days in a row: 1"};
  EXPECT_EQ(resultTexts(), expected);
  EXPECT_EQ(resultPictures(), 0) << "no stars for a board that pays nothing";
  const auto solved = masks(puzzle()->board());
  harness.keyBack();
  settledScene();
  ASSERT_NE(menuScene(), nullptr);

  tapNode(menuScene()->dailyButton());
  settledScene();
  ASSERT_NE(puzzle(), nullptr);
  harness.advanceSeconds(2.5);
  EXPECT_TRUE(puzzle()->board().data.solved);
  EXPECT_EQ(masks(puzzle()->board()), solved);
  EXPECT_TRUE(wrongCells(puzzle()->board()).empty());
  EXPECT_EQ(resultTexts(), expected);
}

}  // namespace

namespace {

// The menu with its daily button and the daily board, at a phone, a tall and a 4:3 frame; written
// out for review when FLUMO_SHOTS_DIR is set (scripts/shots_menu_map.sh).
using shots::Frame;

class DailyShots : public ::testing::TestWithParam<Frame> {
 protected:
  void shot(engine::TestHarness& h, const std::string& name) {
    ASSERT_GT(h.renderFrame().width, 0);
    shots::keep(h, name, GetParam());
  }
};

TEST_P(DailyShots, MenuButtonAndBoard) {
  const Frame f = GetParam();
  engine::TestHarness h(scenetest::harnessOptions(f.width, f.height));
  engine::Audio::forceNullBackend(true);
  prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
  saveDailyStreak({dailyDayNumber(engine::wallClockSeconds()) - 1, 6});
  h.run(MainMenu::createScene());
  h.advanceSeconds(3);
  auto* menu = dynamic_cast<MainMenu*>(h.runningScene());
  ASSERT_NE(menu, nullptr);
  // The button, badge included, keeps clear of the gauge and the sound switches, inside the screen.
  engine::Rect button = scenetest::screenBox(menu->dailyButton());
  button.size.height += 10 * menu->dailyButton()->getScaleY();
  for (engine::Node* other : {menu->playItem(), static_cast<engine::Node*>(menu->soundSwitch()),
                              static_cast<engine::Node*>(menu->musicSwitchBox())}) {
    EXPECT_FALSE(scenetest::overlap(button, scenetest::screenBox(other)));
  }
  EXPECT_TRUE(scenetest::inside(button, engine::Rect(0, 0, h.visibleSize().width, h.visibleSize().height)));
  EXPECT_GE(menu->dailyButton()->getScale(), 0.65f);  // still a finger's size
  shot(h, "menu-daily");
  const engine::Vec2 p = menu->dailyButton()->convertToWorldSpaceAR({0, 0});
  h.tap(p.x, p.y);
  h.advanceSeconds(3);
  ASSERT_NE(dynamic_cast<MainGame*>(h.runningScene()), nullptr);
  shot(h, "daily-board");
  prefsCrypted.reset();
}

INSTANTIATE_TEST_SUITE_P(Frames, DailyShots,
                         ::testing::Values(Frame{720, 1280}, Frame{1080, 2340}, Frame{768, 1024}),
                         shots::frameName);

}  // namespace
