// The player bot in the bonus games: each game played from its first frame to its end by what it
// draws, through queued touches (or the zone keys), and the finish tap reaching the house map,
// paid for a win and unpaid for a loss. Over a run of seeds the bot wins the water main and the
// boiler nearly always and the tree most of the time (FLUMO_BOT_SEEDS sets how many; the rates are
// printed, with the seconds left on the clock at a win, and for the tree the time a win took).
// The platform game counts too: the climber dodges its fans and cockroaches.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <vector>

#include "app/autoplay.h"
#include "bonus/boiler/disaster_boiler.h"
#include "bonus/platform/disaster_platform.h"
#include "bonus/tree/disaster_tree.h"
#include "bonus/watermain/disasters.h"
#include "packmap/main_pack.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

struct Game {
  const char* name;
  int pending;
  std::function<engine::Ref<BonusScene>()> make;
};

const Game kGames[] = {
    {"water main", 1, [] { return engine::Ref<BonusScene>(Disasters::createScene()); }},
    {"boiler", 2, [] { return engine::Ref<BonusScene>(DisasterBoiler::createScene()); }},
    {"tree", 3, [] { return engine::Ref<BonusScene>(DisasterTree::createScene()); }},
    {"platform", 4, [] { return engine::Ref<BonusScene>(DisasterPlatform::createScene()); }},
};

int seedsFromEnvironment(int fallback) {
  const char* text = std::getenv("FLUMO_BOT_SEEDS");
  return text ? std::max(1, std::atoi(text)) : fallback;
}

class AutoplayBonus : public scenetest::SceneTest {
 protected:
  struct Outcome {
    bool reachedMap = false;
    bool won = false;
    std::uint32_t coinsPaid = 0;
    int pendingAfter = -1;
    int secondsLeft = 0;    // on the game's clock at the end
    double seconds = 0;     // from the first frame to the end of play
  };
  // One game from its first frame, the bot alone at the controls, until the map has settled.
  Outcome play(const Game& game, unsigned seed) {
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    prefsCrypted->pendingBonus = std::uint8_t(game.pending);
    const std::uint32_t coins = prefsCrypted->coins;
    std::srand(seed);
    engine::Ref<BonusScene> scene = game.make();
    EXPECT_TRUE(scene) << game.name;
    Outcome out;
    if (!scene) return out;
    harness.run(scene);
    Autoplay bot(0, seed);
    for (int f = 0; f < 60 * 700; ++f) {
      if (out.seconds == 0 && (scene->tapToContinueLabel() || scene->getReward() > 0)) {
        out.seconds = f / 60.0;
        out.secondsLeft = scene->getCountdown();
      }
      engine::Scene* now = harness.runningScene();
      if (now && now->getTag() == MainPack::kSceneTag && !harness.director().isInTransition()) {
        out.reachedMap = true;
        break;
      }
      bot.beforeUpdate(1.0 / 60);
      harness.advance(1);
    }
    out.won = scene->getReward() > 0;
    out.coinsPaid = prefsCrypted->coins - coins;
    out.pendingAfter = prefsCrypted->pendingBonus;
    if (out.reachedMap) {
      EXPECT_EQ(bot.bonusGamesFinished(), 1) << game.name;
    }
    return out;
  }
};

TEST_F(AutoplayBonus, EveryGamePlayedToItsEndAndTheFinishTapReachesTheMap) {
  for (const Game& game : kGames) {
    SCOPED_TRACE(game.name);
    const Outcome o = play(game, 7);
    EXPECT_TRUE(o.reachedMap);
    EXPECT_EQ(o.pendingAfter, 0);
    EXPECT_EQ(o.coinsPaid, o.won ? 1u : 0u);
  }
}

TEST_F(AutoplayBonus, WinsTheWaterMainTheBoilerAndTheTreeMostOfTheTime) {
  const int seeds = seedsFromEnvironment(8);
  for (const Game& game : kGames) {
    int wins = 0, finished = 0, left = 0;
    std::vector<double> winTimes;
    for (int seed = 1; seed <= seeds; ++seed) {
      const Outcome o = play(game, unsigned(100 + seed));
      finished += o.reachedMap;
      wins += o.won;
      if (o.won) {
        left += o.secondsLeft;
        winTimes.push_back(o.seconds);
      }
    }
    std::sort(winTimes.begin(), winTimes.end());
    std::printf("autoplay bonus: %s won %d of %d, %.1f s left on a win, a win in %.0f s (median)\n", game.name, wins,
                seeds, wins ? double(left) / wins : 0.0, winTimes.empty() ? 0.0 : winTimes[winTimes.size() / 2]);
    RecordProperty(std::string(game.name) + " wins", wins);
    EXPECT_EQ(finished, seeds) << game.name;
    // The tree has no clock: the bot, aiming each bounce at a lamp, lights them all nearly always
    // (it would let the ball go after ten minutes). The platform game is tight: the climber, a
    // second late to the keys as a player is, wins about half (PlatformBot measures the climber
    // itself).
    if (game.pending == 3) {
      EXPECT_GE(wins * 8, seeds * 7) << game.name << " won fewer than 7 in 8";
    } else if (game.pending == 4) {
      EXPECT_GE(wins * 3, seeds) << game.name << " won fewer than 1 in 3";
    } else {
      EXPECT_GE(wins * 4, seeds * 3) << game.name << " won fewer than 3 in 4";
    }
  }
}

}  // namespace
