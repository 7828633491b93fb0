// Opening the puzzle scene: the first launch, resuming a saved board, music and copies.
#include "game/main_game.h"
#include "tests/scenes/game_fixture.h"

namespace {

TEST_F(GameSceneTest, FirstLaunchGeneratesLevel111AndShowsTheStarterNotice) {
  MainGame* game = open();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->getTag(), MainGame::kSceneTag);
  EXPECT_EQ(game->actionBar().levelLabel()->getString(), "Level 1-1-1");
  EXPECT_EQ(prefsCrypted->levelStarted[0], 1);
  EXPECT_EQ(game->board().cell(kSourceRow, kSourceColumn).role, kRoleSource);
  EXPECT_NE(game->notice().layer(), nullptr);
  // tutorial_begin, then level_start of 1-1-1.
  const auto names = analytics.eventNames();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "tutorial_begin");
  EXPECT_EQ(names[1], "level_start");
  EXPECT_EQ(playCount("sound.ogg/music1.ogg"), 1);
  // The generated board was saved under "prefs", and the position copied.
  auto& store = engine::KeyValueStore::instance();
  ASSERT_TRUE(store.getData("prefs").has_value());
  EXPECT_EQ(store.getData("prefs")->size(), sizeof(SavedBoard));
  EXPECT_EQ(store.getInteger("currentPack", -1), 0);
  // The board is drawn: every shaped cell has a piece sprite at its centre.
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardColumns; ++c) {
      const auto m = game->board().cell(r, c).current;
      EXPECT_EQ(game->boardView().pieceSprite(r, c) != nullptr, m != 0 && m != 15) << r << "," << c;
    }
}

}  // namespace
