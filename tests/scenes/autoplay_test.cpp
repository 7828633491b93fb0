// The player bot, stepped in the scene harness like the app shell steps it: it gets through a
// fresh installation's first house, solves a level of every system and a wrapping one, and its
// taps come from the board as drawn (the stored solution can be anything).
#include <random>

#include "app/autoplay.h"
#include "menu/main_menu.h"
#include "tests/scenes/game_fixture.h"

namespace {

class AutoplayTest : public GameSceneTest {
 protected:
  // Steps the bot and the game together until done() or the frames run out.
  template <class Done>
  bool play(Autoplay& bot, Done done, int maxFrames) {
    for (int f = 0; f < maxFrames; ++f) {
      if (done()) return true;
      bot.beforeUpdate(1.0 / 60);
      harness->advance(1);
    }
    return done();
  }
  MainGame* puzzle() const { return dynamic_cast<MainGame*>(harness->runningScene()); }
};

TEST_F(AutoplayTest, FromAFreshInstallationTheBotSolvesTheFirstHouseOfSevenLevels) {
  harness->run(MainMenu::createScene());
  Autoplay bot(7);
  // The bonus games that come between levels are played out too (a tree game can take minutes).
  ASSERT_TRUE(play(bot, [&] { return bot.finished(); }, 60 * 60 * 40));
  EXPECT_EQ(bot.levelsSolved(), 7);
  EXPECT_EQ(prefsCrypted->currentSystem, 0);
  EXPECT_EQ(prefsCrypted->currentLevel, 7);  // the map moves on from here
  EXPECT_GT(prefsCrypted->coins, 0u);
  EXPECT_GT(prefsCrypted->score, 7u * 4);
}

TEST_F(AutoplayTest, SolvesALevelOfEverySystemAndAWrappingOne) {
  struct Case {
    int pack, system, level;
  };
  std::vector<Case> cases;
  for (int s = 0; s < 7; ++s) cases.push_back({6, s, 3});
  int system = -1;
  const int level = firstNightmareLevel(12, system);
  ASSERT_GE(level, 0);
  cases.push_back({12, system, level});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pack " << c.pack << " system " << c.system << " level " << c.level);
    prefsCrypted = loadCryptedSettings();
    ASSERT_TRUE(openAt(c.pack, c.system, c.level, 0));
    Autoplay bot(0);
    EXPECT_TRUE(play(bot, [&] { return scene->board().data.solved != 0; }, 60 * 60 * 5));
    EXPECT_EQ(scene->board().wraps(), c.pack == 12);
    scene = nullptr;
  }
}

TEST_F(AutoplayTest, TheBotTapsWhatIsDrawnWhateverTheStoredSolutionSays) {
  int system = -1;
  const int level = firstNightmareLevel(12, system);
  ASSERT_GE(level, 0);
  std::uint64_t digest[2] = {};
  int taps[2] = {};
  for (int run = 0; run < 2; ++run) {
    prefsCrypted = loadCryptedSettings();
    prefsCrypted->levelStarted[level] = 0;  // a fresh board each run, not the first run's win
    std::srand(3);
    ASSERT_TRUE(openAt(12, system, level, 0));
    if (run == 1) {
      std::mt19937 noise(99);
      for (BoardCell& cell : scene->board().data.cells) cell.solution = std::uint8_t(noise() & 15);
    }
    Autoplay bot(0);
    bot.setHintEvery(0);
    ASSERT_TRUE(play(bot, [&] {
      int ends = 0, powered = 0;
      for (const BoardCell& cell : scene->board().data.cells)
        if (cell.role == kRoleEnd) ++ends, powered += cell.powered;
      return ends > 0 && ends == powered;
    }, 60 * 60 * 5));
    digest[run] = bot.tapDigest();
    taps[run] = bot.tapsMade();
    scene = nullptr;
  }
  EXPECT_GT(taps[0], 5);
  EXPECT_EQ(taps[0], taps[1]);
  EXPECT_EQ(digest[0], digest[1]);
}

}  // namespace
