// The progress card opened from the balance, and the rim marks of a wrapping board.
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/progress_card.h"
#include "game/rim_marks.h"
#include "tests/scenes/game_fixture.h"
#include "tests/scenes/shots.h"

namespace {

engine::Rect worldBox(engine::Node* n) {
  const engine::Size s = n->getContentSize();
  return n->getNodeToWorldTransform().applyRect(engine::Rect(0, 0, s.width, s.height));
}

// The smallest box around the named children of a layer.
engine::Rect unionOfNamed(engine::Node* layer, const std::string& name) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (engine::Node* n : layer->getChildren()) {
    if (n->getName() != name) continue;
    const engine::Rect r = worldBox(n);
    x0 = std::min(x0, r.getMinX()), y0 = std::min(y0, r.getMinY());
    x1 = std::max(x1, r.getMaxX()), y1 = std::max(y1, r.getMaxY());
  }
  return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

void solveByTaps(engine::TestHarness& h, MainGame& game) {
  for (int guard = 0; guard < 400 && !game.board().data.solved; ++guard) {
    const auto left = wrongCells(game.board());
    if (left.empty()) break;
    const BoardCell& c = game.board().cell(left[0].row, left[0].column);
    const int taps = tapsToSolve(c.current, c.solution);
    const engine::Vec2 at = game.boardView().cellCentre(left[0].row, left[0].column);
    for (int i = 0; i < taps && !game.board().data.solved; ++i) h.tap(at.x, at.y);
  }
}

class ProgressCardShapes : public ::testing::TestWithParam<shots::Frame> {};

// The paper fills its rolled edges from top to bottom, and every text of the card sits on the paper.
TEST_P(ProgressCardShapes, EveryTextSitsOnThePaperAndThePaperFillsItsEdges) {
  const shots::Frame f = GetParam();
  engine::HarnessOptions o;
  o.frameWidth = f.width;
  o.frameHeight = f.height;
  o.bucket = f.bucket;
  o.contentScale = f.scale;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  o.clockEpoch = 1'700'000'000;
  engine::TestHarness h(o);
  engine::Audio::forceNullBackend(true);
  prefsCrypted = loadCryptedSettings();
  prefsCrypted->currentPack = 3;
  prefsCrypted->currentSystem = 1;
  prefsCrypted->packOpen[3] = 1;
  prefsCrypted->coins = 57;
  {
    engine::Ref<MainGame> game = MainGame::createScene();
    h.run(game);
    h.advanceSeconds(3);
    if (game->notice().layer()) h.keyBack();
    h.advanceSeconds(1);
    const engine::Vec2 coin = game->actionBar().coinButton()->convertToWorldSpaceAR({0, 0});
    h.tap(coin.x, coin.y);
    h.advanceSeconds(1);
    engine::Layer* card = game->progressCard().layer();
    ASSERT_NE(card, nullptr);
    const engine::Rect paper = unionOfNamed(card, SceneOverlay::kBlueprintPaper);
    const engine::Rect edges = unionOfNamed(card, SceneOverlay::kBlueprintEdge);
    ASSERT_GT(paper.size.height, 100);
    EXPECT_NEAR(paper.getMinY(), edges.getMinY(), 0.5f);
    EXPECT_NEAR(paper.getMaxY(), edges.getMaxY(), 0.5f);
    int texts = 0;
    for (engine::Node* n : card->getChildren()) {
      auto* label = dynamic_cast<engine::Label*>(n);
      if (!label) continue;
      ++texts;
      const engine::Rect r = worldBox(label);
      SCOPED_TRACE(label->getString());
      EXPECT_GE(r.getMinY(), paper.getMinY() + 2);
      EXPECT_LE(r.getMaxY(), paper.getMaxY() - 2);
      EXPECT_GE(r.getMinX(), paper.getMinX());
      EXPECT_LE(r.getMaxX(), paper.getMaxX());
    }
    EXPECT_EQ(texts, 2 + 2 * kProgressRows);
    shots::keep(h, "progress_card", f);
  }
  prefsCrypted.reset();
}

INSTANTIATE_TEST_SUITE_P(Frames, ProgressCardShapes,
                         ::testing::Values(shots::Frame{720, 1280, "72", 2}, shots::Frame{1080, 2340, "108", 3},
                                           shots::Frame{768, 1024, "72", 2}),
                         shots::frameName);

// Opened on the results of a win, the card already counts the level, its score and its stars,
// exactly as the record reads once Next has paid them.
TEST_F(GameSceneTest, OnTheResultsTheCardCountsTheWonLevelAsNextWillPayIt) {
  ASSERT_TRUE(openAt(0, 0, 0, 0));
  closeNotices();
  const ProgressSummary before = summarizeProgress(*prefsCrypted);
  solveByTaps(*harness, *scene);
  ASSERT_TRUE(scene->board().data.solved);
  harness->advanceSeconds(3.5);
  ASSERT_NE(scene->resultsPanel(), nullptr);
  tapNode(scene->actionBar().coinButton());
  harness->advanceSeconds(0.6);
  ASSERT_NE(scene->progressCard().layer(), nullptr);
  const ProgressSummary onResults = scene->progressCard().shown();
  EXPECT_EQ(onResults.levelsDone, before.levelsDone + 1);
  EXPECT_GT(onResults.score, before.score);
  EXPECT_EQ(onResults.coins, before.coins + std::uint32_t(scene->coinsEarned()));
  harness->keyBack();
  harness->advanceSeconds(0.6);

  scene->GameNextLevel();
  const ProgressSummary paid = summarizeProgress(*prefsCrypted);
  EXPECT_EQ(onResults.levelsDone, paid.levelsDone);
  EXPECT_EQ(onResults.housesDone, paid.housesDone);
  EXPECT_EQ(onResults.score, paid.score);
  EXPECT_EQ(onResults.coins, paid.coins);
  EXPECT_EQ(onResults.nightmareDone, paid.nightmareDone);
}

TEST_F(GameSceneTest, TheBalanceOpensTheProgressCardWhichHoldsTheBoardUntilClosed) {
  ASSERT_TRUE(openAt(0, 0, 1, 9));
  closeNotices();
  int row = 0, column = 0;
  ASSERT_TRUE(findCell([](const BoardCell& c) { return c.role == kRolePipe; }, row, column));
  const std::uint8_t before = scene->board().cell(row, column).current;

  tapNode(scene->actionBar().coinButton());
  harness->advanceSeconds(0.5);
  ASSERT_NE(scene->progressCard().layer(), nullptr);
  // A tap on a piece only closes the card.
  tapCellOf(row, column);
  harness->advanceSeconds(0.5);
  EXPECT_EQ(scene->progressCard().layer(), nullptr);
  EXPECT_EQ(scene->board().cell(row, column).current, before);
  EXPECT_EQ(scene->board().data.moves, 0u);

  // The back key closes it too, and the scene stays.
  tapNode(scene->actionBar().coinButton());
  harness->advanceSeconds(0.5);
  ASSERT_NE(scene->progressCard().layer(), nullptr);
  harness->keyBack();
  harness->advanceSeconds(0.8);
  EXPECT_EQ(scene->progressCard().layer(), nullptr);
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene.get());

  // Afterwards the board answers again.
  tapCellOf(row, column);
  harness->advanceSeconds(0.5);
  EXPECT_NE(scene->board().cell(row, column).current, before);
}

TEST_F(GameSceneTest, RimMarksFollowTheBoardOnNightmareLevelsOnly) {
  ASSERT_TRUE(openAt(6, 0, 2));
  EXPECT_EQ(scene->boardView().rimMarks(), nullptr);
  scene = nullptr;

  int system = -1;
  const int level = firstNightmareLevel(12, system);
  ASSERT_GE(level, 0);
  ASSERT_TRUE(openAt(12, system, level));
  closeNotices();
  ASSERT_NE(scene->boardView().rimMarks(), nullptr);
  EXPECT_GT(scene->boardView().rimMarkCount(), 0);
  EXPECT_GT(scene->boardView().rimMarks()->getTriangleCount(), 0u);
  EXPECT_EQ(scene->boardView().rimMarkCount(), findRimLinks(scene->board()).count);

  // Turning every piece of the left column once changes which of them point across; the marks follow.
  const int beforeCount = findRimLinks(scene->board()).count;
  bool changed = false;
  for (int r = 0; r < kBoardRows; ++r) {
    if (scene->board().cell(r, 0).role == kRoleEmpty) continue;
    tapCellOf(r, 0);
    harness->advanceSeconds(0.3);
    EXPECT_EQ(scene->boardView().rimMarkCount(), findRimLinks(scene->board()).count);
    changed = changed || findRimLinks(scene->board()).count != beforeCount;
  }
  EXPECT_TRUE(changed);
}

}  // namespace
