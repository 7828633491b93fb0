// The top bars' slide-ins, the board background chosen by system, and update mode redrawing
// only what changed.
#include "core/screen_furniture.h"
#include "tests/scenes/game_fixture.h"

namespace {

// Compares what the scene shows with values worked out beside it. The first test builds both bars
// in an empty scene and reads their positions before and after the slide; the other two open a
// real level. The background test reseeds to draw the same random number as the scene, and the
// redraw test turns pieces on a copy of the board to predict a tap. Order matters in both: the
// seed is set right before each draw, and the prediction is made before the tap changes the board.
TEST_F(GameSceneTest, TopBarsSlideInFromOutsideTheScreen) {
  auto root = engine::Scene::create();
  harness->run(root);
  const engine::Size size = harness->visibleSize();
  const engine::Vec2 origin = harness->visibleOrigin();
  GameButton *menu = nullptr, *coins = nullptr;
  engine::Label *menuLabel = nullptr, *coinLabel = nullptr;
  createTopMenu(root.get(), size, origin, menu, menuLabel, nullptr);
  createTopBonus(root.get(), size, origin, coins, coinLabel, nullptr);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(coins, nullptr);
  EXPECT_FLOAT_EQ(menu->getPositionX(), origin.x - 54);
  EXPECT_FLOAT_EQ(coins->getPositionX(), origin.x + size.width + 54);
  EXPECT_EQ(menuLabel->getString(), "MENU");
  EXPECT_EQ(coinLabel->getString(), "");
  EXPECT_EQ(menu->getLocalZOrder(), 1010);
  EXPECT_EQ(coinLabel->getParent(), root.get()) << "the balance label travels beside the button, not in it";
  harness->advanceSeconds(1.05);
  EXPECT_FLOAT_EQ(menu->getPositionX(), origin.x + 54);
  EXPECT_FLOAT_EQ(coins->getPositionX(), origin.x + size.width - 54);
  EXPECT_FLOAT_EQ(coinLabel->getPositionX(), origin.x + size.width - 36);
  EXPECT_FLOAT_EQ(menu->getPositionY(), origin.y + size.height - 22.5f);
  EXPECT_LT(coins->getScaleX(), 0) << "the balance button is the menu button's mirror image";
}

TEST_F(GameSceneTest, TheBackgroundFollowsTheSystem) {
  ASSERT_NE(openAt(6, 0, 3), nullptr);
  const int W = static_cast<int>(scene->layout().width), H = static_cast<int>(scene->layout().height);
  // The scene's choice of background written out a second time: 1, 4 and 6 share buildRandomHexBG,
  // 2 and 3 have their own calls, and the rest, here 0, 5 and 9, take the default.
  auto expected = [&](int system, int draw) -> BgShapes {
    switch (system) {
      case 1: case 4: case 6: return buildRandomHexBG(W, H, draw % 329);
      case 2: return buildBG(W, H, draw % 353, 3, 0.7f, 1.0f, 1, 0.5);
      case 3: return buildHexBG(W, H, draw % 353, 6, 0.8f, 0.8f);
      default: return buildBG(W, H, draw % 353, 6, 0.8f, 1.0f, 3, 0.5);
    }
  };
  for (int system : {0, 1, 2, 3, 4, 5, 6, 9}) {
    prefsCrypted->currentSystem = static_cast<std::uint16_t>(system);
    std::srand(11);
    auto node = scene->refreshBG();
    // Seeding again replays the sequence, so this draw equals the first one refreshBG made.
    // Another std::rand() ahead of it in refreshBG would shift the two apart.
    std::srand(11);
    const int draw = std::rand();
    const BgShapes want = expected(system, draw);
    auto reference = drawShapes(want, W, H);
    EXPECT_EQ(node->getTriangleCount(), reference->getTriangleCount()) << "system " << system;
    EXPECT_EQ(node->getChildrenCount(), want.shading ? 1u : 0u) << "system " << system;
  }
}

TEST_F(GameSceneTest, ATapThatChangesNoPowerRedrawsNothing) {
  ASSERT_NE(openAt(6, 0, 3), nullptr);
  closeNotices();
  // A piece whose quarter turn leaves every cell's power as it is.
  int row = -1, column = -1;
  for (int i = 0; i < kBoardCells && row < 0; ++i) {
    const int r = i / kBoardColumns, c = i % kBoardColumns;
    if (!scene->boardView().pieceSprite(r, c)) continue;
    Board trial = scene->board();
    trial.cell(r, c).current = rotateClockwise(trial.cell(r, c).current);
    trial.TraceOn();
    bool same = true;
    for (int k = 0; k < kBoardCells; ++k) same &= trial.data.cells[k].powered == scene->board().data.cells[k].powered;
    if (same) row = r, column = c;
  }
  ASSERT_GE(row, 0);
  tapCellOf(row, column);
  EXPECT_EQ(scene->boardView().lastRedrawCount(), 0);
  // One that does change it redraws exactly the changed cells.
  for (int i = 0; i < kBoardCells; ++i) {
    const int r = i / kBoardColumns, c = i % kBoardColumns;
    if (!scene->boardView().pieceSprite(r, c)) continue;
    Board trial = scene->board();
    trial.cell(r, c).current = rotateClockwise(trial.cell(r, c).current);
    trial.TraceOn();
    int changed = 0;
    for (int k = 0; k < kBoardCells; ++k) changed += trial.data.cells[k].powered != scene->board().data.cells[k].powered;
    if (changed == 0 || trial.testCompletion()) continue;
    tapCellOf(r, c);
    EXPECT_EQ(scene->boardView().lastRedrawCount(), changed);
    return;
  }
  ADD_FAILURE() << "no piece changes the flow";
}

}  // namespace
