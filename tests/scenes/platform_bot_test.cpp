// The platform game's climbing bot (app/platform_climber.h): standing on a line it tries the
// moves a player has on a copy of the squirrel's physics, then plays the move that gets it
// highest. First on the tower alone, to its very top with no clock; then in the real scene
// through the keys, against the 45 seconds and the cut at 9 seconds left. FLUMO_BOT_SEEDS sets how many towers (default 100 and 12).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/platform_climber.h"
#include "bonus/platform/disaster_platform.h"
#include "engine/audio/audio.h"
#include "engine/input/vibration.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using climb::Body;
using climb::bodyOf;
using climb::Climber;
using climb::lineUnder;
using climb::Move;

int seedsFromEnvironment(int fallback) {
  const char* text = std::getenv("FLUMO_BOT_SEEDS");
  return text ? std::max(1, std::atoi(text)) : fallback;
}

class PlatformBot : public scenetest::SceneTest {
 protected:
  DisasterPlatform* open(unsigned seed) {
    std::srand(seed);
    prefsCrypted->pendingBonus = 4;
    scene = DisasterPlatform::createScene();
    harness.run(scene);
    scene->getEnemies().clear();  // the tower is what is measured
    isSound = isMusic = false;
    return scene.get();
  }
  engine::Ref<DisasterPlatform> scene;
};

// Planning is silent: the moves tried on the copy neither play the squirrel's jump and hit sounds
// nor vibrate, and the sound switch is as it was afterwards.
TEST_F(PlatformBot, TryingMovesMakesNoSound) {
  DisasterPlatform* s = open(3);
  isSound = true;
  const std::vector<Line> lines = s->getLines();
  Climber bot(s->getPlayer(), s->getWorldSize());
  Body at = bodyOf(s->getPlayer());
  at.lastGroundY = 400;  // every landing of a tried move counts as a hard fall
  engine::Audio::clearRequests();
  engine::resetVibrationRecord();
  std::vector<int> visits(lines.size(), 0);
  bot.plan(at, lines, visits, int(lines.size()) - 1);
  EXPECT_TRUE(isSound);
  int plays = 0;
  for (const auto& r : engine::Audio::requests()) plays += r.op == engine::AudioOp::Play;
  EXPECT_EQ(plays, 0);
  EXPECT_EQ(engine::vibrationCount(), 0);
}

// The whole tower, no clock: from the start line to the top line by moves alone.
TEST_F(PlatformBot, ClimbsTheGeneratedTowerToItsTop) {
  const int seeds = seedsFromEnvironment(100);
  int climbed = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    DisasterPlatform* s = open(unsigned(seed));
    const std::vector<Line> lines = s->getLines();
    Climber bot(s->getPlayer(), s->getWorldSize());
    PlayerType& p = s->getPlayer();
    // Let it land on its start line first.
    bool held[3] = {false, false, false};
    const bool none[3] = {false, false, false};
    for (int f = 0; f < 60; ++f) bot.frame(p, lines, held, none);
    Body at = bodyOf(p);
    std::vector<int> visits(lines.size(), 0);
    const int top = int(lines.size()) - 1;
    int line = lineUnder(lines, at, p.box.size.height);
    for (int step = 0; step < 400 && line != top && line >= 0; ++step) {
      ++visits[size_t(line)];
      const auto move = bot.plan(at, lines, visits, top);
      if (!move) break;
      const auto end = bot.tryMove(at, *move, lines);
      if (!end) break;
      line = end->first;
      at = end->second;
    }
    if (line == top) {
      ++climbed;
    } else {
      std::printf("seed %d: stuck on line %d of %d (row %d)\n", seed, line, top, line >= 0 ? lines[size_t(line)].row : -1);
    }
  }
  std::printf("platform bot: climbed %d of %d towers to the top\n", climbed, seeds);
  RecordProperty("climbed", climbed);
  EXPECT_GE(climbed * 10, seeds * 9) << "fewer than 9 towers in 10 can be climbed";
}

// The real game through its keys: the star within the 45 seconds, the cut at 9 s included.
TEST_F(PlatformBot, WinsTheGameByKeys) {
  const int seeds = seedsFromEnvironment(12);
  int wins = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    DisasterPlatform* s = open(unsigned(seed));
    PlayerType& p = s->getPlayer();
    Climber bot(p, s->getWorldSize());
    std::vector<int> visits(s->getLines().size() + 1, 0);
    bool held[3] = {false, false, false};
    int frames = 0;
    const engine::KeyCode keys[3] = {engine::KeyCode::LeftArrow, engine::KeyCode::RightArrow, engine::KeyCode::Space};
    auto press = [&](bool l, bool r, bool j) {
      const bool want[3] = {l, r, j};
      for (int k = 0; k < 3; ++k) {
        if (want[k] != held[k]) harness.director().queueKey(keys[k], want[k]);
        held[k] = want[k];
      }
      harness.advance(1);
      ++frames;
    };
    harness.advance(60);
    while (!s->isFinished() && frames < 60 * 60) {
      const std::vector<Line> lines = s->getLines();  // the cut changes them
      if (visits.size() < lines.size()) visits.resize(lines.size(), 0);
      const int top = int(lines.size()) - 1;
      const Body at = bodyOf(p);
      const int line = lineUnder(lines, at, p.box.size.height);
      if (line == top) {  // on the star's platform: run to it
        const float dx = s->getGoal()->getPositionX() - p.position.x;
        press(dx < 0, dx > 0, false);
        continue;
      }
      std::optional<Move> move;
      if (line >= 0 && p.state == PersonState::idle) {
        ++visits[size_t(line)];
        move = bot.plan(at, lines, visits, top);
      }
      if (!move) {
        press(false, false, false);
        continue;
      }
      bool landed = false;
      for (int f = 0; f < 400 && !s->isFinished(); ++f) {
        bool l, r, j;
        move->buttons(f, landed, l, r, j);
        press(l, r, j);
        landed = landed || (f > move->walkFrames && !p.inAir());
        if (f > move->walkFrames + 2 && p.state == PersonState::idle && p.velocity.x == 0 && p.velocity.y == 0) break;
      }
    }
    if (s->getReward() == 1) {
      ++wins;
    } else {
      std::printf("seed %d: no win (%d s left, line y %.0f)\n", seed, s->getCountdown(), p.position.y);
    }
  }
  std::printf("platform bot: won %d of %d games by keys\n", wins, seeds);
  RecordProperty("wins", wins);
  EXPECT_GE(wins * 4, seeds * 3) << "the bot wins fewer than 3 games in 4";
}

// The real game with its fan blades and cockroaches, through the climber the autoplay uses: a
// careful player who foresees them and waits for a blade to pass. How often it wins is how fair
// the game is (FLUMO_BOT_SEEDS sets how many towers, default 20; the rates are printed).
TEST_F(PlatformBot, DodgesTheEnemiesAndWinsMostGames) {
  const int seeds = seedsFromEnvironment(20);
  int wins = 0, deaths = 0, hits = 0, spare = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    std::srand(unsigned(seed));
    prefsCrypted->pendingBonus = 4;
    scene = DisasterPlatform::createScene();
    harness.run(scene);
    isSound = isMusic = false;
    DisasterPlatform* s = scene.get();
    PlayerType& p = s->getPlayer();
    PlatformClimber bot;
    bot.reset();
    int health = p.health;
    for (int f = 0; f < 60 * 55 && !s->isFinished(); ++f) {
      bot.step(*s);
      harness.advance(1);
      if (p.health < health) ++hits;
      health = p.health;
    }
    deaths += p.dead;
    if (s->getReward() == 1) {
      ++wins;
      spare += s->getCountdown();
    } else {
      std::printf("seed %d: no win (%s, %d s left, y %.0f of %.0f)\n", seed, p.dead ? "dead" : "alive",
                  s->getCountdown(), p.position.y, s->getGoal()->getPositionY());
    }
  }
  std::printf("platform bot with enemies: won %d of %d, %d deaths, %d hits, %.1f s to spare on a win\n", wins, seeds,
              deaths, hits, wins ? double(spare) / wins : 0.0);
  RecordProperty("wins", wins);
  EXPECT_GE(wins * 4, seeds * 3) << "a careful player wins fewer than 3 games in 4";
}

}  // namespace
