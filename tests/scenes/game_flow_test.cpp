// The level flow: solving pays stars as coins and score, skipping pays nothing, the results
// are shown once, a board left through the menu comes back as it was.
#include "engine/text/label.h"
#include "engine/scene/transition.h"
#include "model/level_rules.h"
#include "menu/main_menu.h"
#include "tests/scenes/game_fixture.h"

namespace {

// Turns every wrong piece the fewest taps into place until the level is solved.
void solveByTaps(GameSceneTest& t, MainGame* game, engine::TestHarness& h) {
  for (int guard = 0; guard < 400 && !game->board().data.solved; ++guard) {
    const auto wrong = wrongCells(game->board());
    if (wrong.empty()) break;
    const CellPos p = wrong.front();
    const BoardCell& cell = game->board().cell(p.row, p.column);
    const engine::Vec2 at = game->boardView().cellCentre(p.row, p.column);
    const int taps = tapsToSolve(cell.current, cell.solution);
    for (int i = 0; i < taps && !game->board().data.solved; ++i) h.tap(at.x, at.y);
  }
  (void)t;
}

TEST_F(GameSceneTest, SolvingWithFiveStarsPaysFiveCoinsAndTwelveScore) {
  ASSERT_NE(openAt(0, 0, 3, 0), nullptr);
  closeNotices();
  solveByTaps(*this, scene.get(), *harness);
  ASSERT_TRUE(scene->board().data.solved);
  EXPECT_EQ(scene->board().data.resultsShown, 1);
  EXPECT_EQ(scene->coinsEarned(), 5);
  EXPECT_NE(scene->resultsPanel(), nullptr);
  EXPECT_FALSE(scene->autoHintOn());
  EXPECT_EQ(playCount("sound.ogg/musicwin.ogg"), 1);
  harness->advanceSeconds(3);
  // Coins are paid when the player moves on.
  EXPECT_EQ(prefsCrypted->coins, 0u);
  scene->GameNextLevel();
  EXPECT_EQ(prefsCrypted->coins, 5u);
  EXPECT_EQ(prefsCrypted->score, 12u);
  EXPECT_EQ(prefsCrypted->currentLevel, 4);
  // Saved: the file holds the paid record.
  auto saved = loadCryptedSettings();
  EXPECT_EQ(saved->coins, 5u);
  const auto names = analytics.eventNames();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "earn_virtual_currency");
  EXPECT_EQ(names.back(), "level_end");
  EXPECT_EQ(analytics.events().back().params.at("level_name"), "1-1-4");
}

TEST_F(GameSceneTest, ANightmareLevelScoresThirtyFive) {
  int system = 0;
  const int level = firstNightmareLevel(20, system);
  ASSERT_GE(level, 0);
  ASSERT_NE(openAt(20, system, level, 0), nullptr);
  closeNotices();
  ASSERT_EQ(scene->board().data.nightmare, 1);
  solveByTaps(*this, scene.get(), *harness);
  ASSERT_TRUE(scene->board().data.solved);
  ASSERT_EQ(scene->coinsEarned(), 5);
  scene->GameNextLevel();
  EXPECT_EQ(prefsCrypted->score, 35u);
  EXPECT_EQ(prefsCrypted->nightmareDone, 1);
}

TEST_F(GameSceneTest, SkipPaysNothingAndMovesOn) {
  ASSERT_NE(openAt(0, 0, 2, 3), nullptr);
  closeNotices();
  scene->levelOptionsSkipLevel();
  EXPECT_EQ(prefsCrypted->coins, 3u);
  EXPECT_EQ(prefsCrypted->score, 0u);
  EXPECT_EQ(prefsCrypted->currentLevel, 3);
  for (const auto& name : analytics.eventNames()) {
    EXPECT_NE(name, "level_end");
    EXPECT_NE(name, "earn_virtual_currency");
  }
  harness->advanceSeconds(1);
  EXPECT_NE(harness->runningScene(), scene.get());
}

TEST_F(GameSceneTest, TheTapAfterTheResultsMovesOnInsteadOfShowingThemAgain) {
  ASSERT_NE(openAt(0, 0, 3, 0), nullptr);
  closeNotices();
  solveByTaps(*this, scene.get(), *harness);
  ASSERT_TRUE(scene->board().data.solved);
  engine::Node* panel = scene->resultsPanel();
  ASSERT_NE(panel, nullptr);
  harness->advanceSeconds(2);
  scene->checkWin();
  EXPECT_EQ(scene->resultsPanel(), panel);
  EXPECT_EQ(prefsCrypted->currentLevel, 4);
  EXPECT_EQ(prefsCrypted->coins, 5u);
  // And only once: the level flow does not run twice for one scene.
  scene->checkWin();
  EXPECT_EQ(prefsCrypted->currentLevel, 4);
  EXPECT_EQ(prefsCrypted->coins, 5u);
}

// Leaving while the stars show still pays the level, then goes where the player asked.
class LeavingTheResults : public GameSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeavingTheResults, CreditsTheLevelFirst) {
  const bool byMenuButton = GetParam();
  ASSERT_NE(openAt(0, 0, 3, 0), nullptr);
  closeNotices();
  solveByTaps(*this, scene.get(), *harness);
  ASSERT_NE(scene->resultsPanel(), nullptr);
  harness->advanceSeconds(1.5);
  if (byMenuButton) {
    tapNode(scene->actionBar().menuButton());
  } else {
    harness->keyBack();
  }
  harness->advanceSeconds(1);
  EXPECT_NE(harness->runningScene(), scene.get());
  EXPECT_NE(dynamic_cast<MainMenu*>(harness->runningScene()), nullptr);
  EXPECT_EQ(prefsCrypted->coins, 5u);
  EXPECT_EQ(prefsCrypted->score, 12u);
  EXPECT_EQ(prefsCrypted->currentLevel, 4);
  auto saved = loadCryptedSettings();
  EXPECT_EQ(saved->coins, 5u);
  EXPECT_EQ(saved->currentLevel, 4);
  EXPECT_EQ(analytics.eventNames().back(), "level_end");
}

INSTANTIATE_TEST_SUITE_P(BackKeyAndMenuButton, LeavingTheResults, ::testing::Bool());

// The game closed (or killed) while the stars show: the next launch brings the results back on that
// board, without the lesson of its level, and Next pays the level once; the level after it opens
// on a board of its own.
bool showsColourLesson(engine::Node* scene) {
  for (engine::Node* child : scene->getChildren())
    if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == "Tap LEVEL to change background")
      return true;
  return false;
}

TEST_F(GameSceneTest, AWinLeftOnTheStarsIsStillPaidAfterARestart) {
  struct Case {
    int pack, system, level;
  };
  // A plain level, the first level (starter lesson) and a colour lesson's level.
  for (const Case& c : {Case{0, 0, 3}, Case{0, 0, 0}, Case{1, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.pack << "-" << c.system << "-" << c.level);
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    ASSERT_NE(openAt(c.pack, c.system, c.level, 0), nullptr);
    EXPECT_EQ(showsColourLesson(scene.get()), c.system == 1);
    closeNotices();
    solveByTaps(*this, scene.get(), *harness);
    ASSERT_NE(scene->resultsPanel(), nullptr);
    const int stars = scene->coinsEarned();
    harness->advanceSeconds(1.5);
    harness->run(engine::Scene::create());  // the process goes; only what is on disk stays
    scene = nullptr;
    prefsCrypted = loadCryptedSettings();
    ASSERT_EQ(prefsCrypted->currentLevel, c.level);
    ASSERT_EQ(prefsCrypted->coins, 0u);

    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(scene->board().data.solved);
    EXPECT_EQ(scene->notice().layer(), nullptr);
    EXPECT_FALSE(showsColourLesson(scene.get()));
    ASSERT_NE(scene->resultsPanel(), nullptr);
    EXPECT_EQ(scene->coinsEarned(), stars);
    scene->GameNextLevel();
    EXPECT_EQ(prefsCrypted->coins, std::uint32_t(stars));
    EXPECT_EQ(prefsCrypted->currentLevel, c.level + 1);
    harness->advanceSeconds(1);

    scene = nullptr;
    prefsCrypted = loadCryptedSettings();
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(scene->board().data.solved);
    EXPECT_EQ(scene->resultsPanel(), nullptr);
    EXPECT_EQ(prefsCrypted->coins, std::uint32_t(stars));
    scene = nullptr;
  }
}

// The game closed (or killed) in the middle of a level: the turns made up to two seconds before,
// and a hint with the coin it cost, are on disk together, and the next launch resumes them.
TEST_F(GameSceneTest, AGameClosedMidLevelKeepsTheBoardAndItsSpending) {
  ASSERT_NE(openAt(1, 0, 2, 3), nullptr);
  closeNotices();
  int turned = 0;
  for (int i = 0; i < kBoardCells && turned < 3; ++i) {
    const int r = i / kBoardColumns, c = i % kBoardColumns;
    const BoardCell& cell = scene->board().cell(r, c);
    if (scene->boardView().pieceSprite(r, c) && cell.current != cell.solution && tapsToSolve(cell.current, cell.solution) > 1) {
      tapCellOf(r, c);
      ++turned;
    }
  }
  ASSERT_EQ(turned, 3);
  tapNode(scene->actionBar().button(ActionBar::Hint));  // a hint: one coin
  ASSERT_EQ(prefsCrypted->coins, 2u);
  ASSERT_FALSE(scene->board().data.solved);
  harness->advanceSeconds(2.1);
  const SavedBoard before = scene->board().data;
  harness->run(engine::Scene::create());  // the process goes; only what is on disk stays
  scene = nullptr;
  prefsCrypted = loadCryptedSettings();
  EXPECT_EQ(prefsCrypted->coins, 2u);
  ASSERT_NE(open(), nullptr);
  for (int i = 0; i < kBoardCells; ++i) EXPECT_EQ(scene->board().data.cells[i].current, before.cells[i].current) << i;
  EXPECT_EQ(scene->board().data.moves, before.moves);
}

TEST_F(GameSceneTest, LeavingThroughTheMenuAndComingBackShowsTheSameBoard) {
  ASSERT_NE(openAt(1, 0, 2), nullptr);
  closeNotices();
  int turned = 0;
  for (int r = 0; r < kBoardRows && turned < 3; ++r)
    for (int c = 0; c < kBoardColumns && turned < 3; ++c) {
      const auto m = scene->board().cell(r, c).current;
      if (m != 0 && m != 15 && scene->board().cell(r, c).current != scene->board().cell(r, c).solution) {
        tapCellOf(r, c);
        ++turned;
      }
    }
  ASSERT_FALSE(scene->board().data.solved);
  const SavedBoard before = scene->board().data;
  tapNode(scene->actionBar().menuButton());
  harness->advanceSeconds(1);
  EXPECT_NE(harness->runningScene(), scene.get());
  scene = nullptr;
  // The progress record is the saved one, as a new launch would read it.
  prefsCrypted = loadCryptedSettings();
  ASSERT_NE(open(), nullptr);
  for (int i = 0; i < kBoardCells; ++i) {
    EXPECT_EQ(scene->board().data.cells[i].current, before.cells[i].current) << i;
    EXPECT_EQ(scene->board().data.cells[i].taps, before.cells[i].taps) << i;
  }
  EXPECT_EQ(scene->board().data.moves, before.moves);
}

TEST_F(GameSceneTest, EndsPulseAfterTheirDistanceDelay) {
  ASSERT_NE(openAt(0, 0, 5, 0), nullptr);
  closeNotices();
  solveByTaps(*this, scene.get(), *harness);
  ASSERT_TRUE(scene->board().data.solved);
  std::vector<std::pair<engine::Sprite*, double>> ends;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardColumns; ++c)
      if (scene->board().cell(r, c).role == kRoleEnd) {
        ASSERT_NE(scene->boardView().fixtureSprite(r, c), nullptr);
        ends.push_back({scene->boardView().fixtureSprite(r, c), flow::endPulseDelay(scene->board().flowDistance(r, c))});
      }
  ASSERT_FALSE(ends.empty());
  double now = 1.0 / 60;
  for (double t = 0.1; t < 4.5; t += 0.1) {
    harness->advanceSeconds(t - now);
    now = t;
    for (const auto& [sprite, delay] : ends) {
      const bool squashed = sprite->getScaleX() != sprite->getScaleY();
      if (t < delay - 0.05) {
        EXPECT_FALSE(squashed) << "at " << t << " of " << delay;
      }
      if (t > delay + 0.1 && t < delay + 0.2) {
        EXPECT_GT(sprite->getScaleX(), sprite->getScaleY()) << t;
      }
    }
  }
}

}  // namespace

namespace {

TEST_F(GameSceneTest, TheBonusChoiceRunsInTheLevelFlow) {
  // Levels 0 and 1 never bring one, however long since the last.
  prefsCrypted->lastBonusTime = 0;
  ASSERT_NE(openAt(1, 0, 1), nullptr);
  closeNotices();
  scene->levelOptionsSkipLevel();
  EXPECT_EQ(prefsCrypted->pendingBonus, 0);
  EXPECT_EQ(prefsCrypted->lastBonusTime, 0u);
  harness->advanceSeconds(1);

  // Eight hours and more since the last one: level 2 brings one, never the last game again.
  prefsCrypted->lastBonus = 2;
  prefsCrypted->lastBonusTime = static_cast<std::uint32_t>(kEpoch - 28801);
  ASSERT_NE(openAt(1, 0, 2), nullptr);
  closeNotices();
  const auto now = static_cast<std::uint32_t>(engine::wallClockSeconds());
  scene->levelOptionsSkipLevel();
  EXPECT_NE(prefsCrypted->pendingBonus, 0);
  EXPECT_NE(prefsCrypted->pendingBonus, 2);
  EXPECT_EQ(prefsCrypted->lastBonus, prefsCrypted->pendingBonus);
  EXPECT_EQ(prefsCrypted->lastBonusTime, now);
  // Saved with the record.
  EXPECT_EQ(loadCryptedSettings()->pendingBonus, prefsCrypted->pendingBonus);
}

TEST_F(GameSceneTest, AFinishedLevelOpensThePendingGame) {
  // Pending number -> the scene after the level, and whether it slides in from below (or from
  // the top) for 2 s.
  const struct {
    int pending, sceneTag;
    bool slidesInFromBelow, slidesInFromAbove;
  } rows[] = {{0, 2, false, false}, {1, 5, true, false}, {2, 6, true, false}, {3, 7, false, true}, {4, 8, true, false}};
  for (const auto& row : rows) {
    prefsCrypted->pendingBonus = std::uint8_t(row.pending);
    ASSERT_NE(openAt(1, 0, 0), nullptr);
    closeNotices();
    scene->levelOptionsSkipLevel();
    harness->advance(1);
    auto* slide = dynamic_cast<engine::TransitionSlideInB*>(harness->runningScene());
    EXPECT_EQ(slide != nullptr, row.slidesInFromBelow) << row.pending;
    if (slide) {
      EXPECT_FLOAT_EQ(slide->getDuration(), 2) << row.pending;
    }
    auto* fromAbove = dynamic_cast<engine::TransitionSlideInT*>(harness->runningScene());
    EXPECT_EQ(fromAbove != nullptr, row.slidesInFromAbove) << row.pending;
    if (fromAbove) {
      EXPECT_FLOAT_EQ(fromAbove->getDuration(), 2) << row.pending;
    }
    harness->advanceUntil([&] { return !harness->director().isInTransition(); }, 200);
    harness->advance(1);
    EXPECT_EQ(harness->runningScene()->getTag(), row.sceneTag) << row.pending;
    prefsCrypted->currentLevel = 0;
  }
}

TEST_F(GameSceneTest, SwitchesOffMeansNoMusicNoSoundNoVibration) {
  isSound = isMusic = false;
  scene = MainGame::createScene();
  ASSERT_TRUE(scene);
  harness->run(scene);
  harness->advanceSeconds(2.5);
  harness->keyBack();  // closes the starter notice, which clicks when sound is on
  harness->advanceSeconds(0.6);
  int r, c;
  ASSERT_TRUE(findCell([](const BoardCell& b) { return b.current != 0 && b.current != 15; }, r, c));
  tapCellOf(r, c);
  tapNode(scene->actionBar().button(ActionBar::Undo));
  for (const auto& req : engine::Audio::requests()) EXPECT_NE(req.op, engine::AudioOp::Play) << req.file;
  EXPECT_EQ(engine::vibrationCount(), 0);
}

}  // namespace

namespace {

TEST_F(GameSceneTest, FiveStarsStayWholeOnTheResultsPanel) {
  ASSERT_NE(openAt(0, 0, 3, 0), nullptr);
  closeNotices();
  solveByTaps(*this, scene.get(), *harness);
  ASSERT_EQ(scene->coinsEarned(), 5);
  harness->advanceSeconds(4);
  engine::Node* panel = scene->resultsPanel();
  ASSERT_NE(panel, nullptr);
  int stars = 0;
  for (engine::Node* child : panel->getChildren()) {
    if (child->getLocalZOrder() != 100 && child->getLocalZOrder() != 101) continue;
    ++stars;
    const engine::Rect box = child->getBoundingBox();
    EXPECT_GE(box.getMinY(), 0) << "a star hangs below the screen";
    EXPECT_LE(box.getMaxY(), panel->getContentSize().height);
  }
  EXPECT_EQ(stars, 10);
  EXPECT_FLOAT_EQ(panel->getPositionY(), 0);
}

TEST_F(GameSceneTest, AHiddenUndoButtonStaysHiddenThroughRestart) {
  ASSERT_NE(openAt(1, 0, 2), nullptr);
  closeNotices();
  int r, c;
  ASSERT_TRUE(findCell([](const BoardCell& b) { return b.current != 0 && b.current != 15; }, r, c));
  tapCellOf(r, c);
  harness->advanceSeconds(0.6);
  tapNode(scene->actionBar().button(ActionBar::Undo));
  harness->advanceSeconds(0.6);
  ASSERT_FALSE(scene->actionBar().shown(ActionBar::Undo));
  scene->levelRebuild();
  harness->advanceSeconds(0.6);
  EXPECT_FALSE(scene->actionBar().shown(ActionBar::Undo));
  EXPECT_EQ(scene->actionBar().button(ActionBar::Undo)->getOpacity(), 0);
}

}  // namespace
