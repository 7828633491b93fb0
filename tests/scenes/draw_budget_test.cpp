// How many submissions a steady frame costs: pictures drawn together come from one atlas, so a
// full 10 x 12 board of any system draws in at most 16 submissions, the menu and a seven-system
// house map in at most 24 (labels and backgrounds are textures of their own).
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "packs/pack_record.h"
#include "tests/scenes/game_fixture.h"

namespace {

class DrawBudget : public GameSceneTest {};

TEST_F(DrawBudget, FullBoardOfEverySystemIsAtMostSixteenSubmissions) {
  // Pack 6 has all seven systems; level 3 of each becomes a full board.
  auto pack = generatePack(6);
  for (int system = 0; system < 7; ++system) {
    LevelEntry& e = pack->levels[system][3];
    e.seed = 20201 + static_cast<std::uint32_t>(system);
    e.columns = 10;
    e.rows = 12;
    e.ends = 60;
    e.nightmare = 0;
  }
  ASSERT_TRUE(engine::writeFileAtomically(packFilePath(6), pack.get(), sizeof(PackRecord)));
  for (int system = 0; system < 7; ++system) {
    ASSERT_TRUE(openAt(6, system, 3, 10)) << system;
    harness->advanceSeconds(6);
    harness->renderFrame();
    EXPECT_LE(harness->lastSubmissions(), 16) << "system " << system;
    EXPECT_GE(harness->lastSubmissions(), 3) << "system " << system;
  }
}

TEST_F(DrawBudget, MenuAndSevenSystemMapAreAtMostTwentyFourSubmissions) {
  harness->run(MainMenu::createScene());
  harness->advanceSeconds(8);
  harness->renderFrame();
  EXPECT_LE(harness->lastSubmissions(), 24) << "menu";

  prefsCrypted->currentPack = 9;  // seven systems
  prefsCrypted->currentSystem = 6;
  prefsCrypted->currentLevel = 3;
  prefsCrypted->packOpen[9] = 1;
  harness->run(MainPack::createScene());
  harness->advanceSeconds(8);
  harness->renderFrame();
  EXPECT_LE(harness->lastSubmissions(), 24) << "map";
}

}  // namespace
