// A climbing bot for the platform game: it reads the tower's lines and, standing on one, tries the
// moves a player has (run left or right for a while, jump, steer or let go in the air) on a copy of
// the squirrel's physics, then plays the move that gets it highest. First on the tower alone, to
// its very top with no clock; then in the real scene through the keys, against the 45 seconds and
// the cut at 9 seconds left. FLUMO_BOT_SEEDS sets how many towers (default 100 and 12).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "bonus/platform/disaster_platform.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

// One move from a standing start: run for walkFrames, jump, steer airDir for airFrames (-1: until
// landing), then let go and wait until the squirrel stands still.
struct Move {
  int walkDir = 0;  // -1 left, 0 none, 1 right
  int walkFrames = 0;
  int airDir = 0;
  int airFrames = -1;
  // The buttons held in frame f of the move; nothing once it has landed.
  void buttons(int f, bool landed, bool& left, bool& right, bool& jump) const {
    int dir = 0;
    jump = false;
    if (landed) {
    } else if (f < walkFrames) {
      dir = walkDir;
    } else if (f == walkFrames) {
      jump = true;
      dir = airDir;
    } else if (airFrames < 0 || f - walkFrames <= airFrames) {
      dir = airDir;
    }
    left = dir < 0;
    right = dir > 0;
  }
};

struct Body {
  engine::Vec2 position, velocity;
  PersonState state = PersonState::idle;
  float lastGroundY = 0;
};

Body bodyOf(const PlayerType& p) { return {p.position, p.velocity, p.state, p.lastGroundY}; }

// The index of the line the body stands on, or -1.
int lineUnder(const std::vector<Line>& lines, const Body& b, float boxHeight) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (std::fabs(b.position.y - (l.y + boxHeight / 2)) < 0.01f && b.position.x >= l.left - 2.1f &&
        b.position.x <= l.right + 2.1f) {
      return int(i);
    }
  }
  return -1;
}

class Climber {
 public:
  Climber(const PlayerType& real, engine::Size world) : world_(world) {
    sim_.box = real.box;
    sim_.health = real.health;
  }

  // The squirrel's physics for one frame as the scene runs it: each key that changes acts at once,
  // in the order the keys are sent (left, right, jump), then the held keys act again.
  void frame(PlayerType& p, const std::vector<Line>& lines, bool held[3], const bool now[3]) {
    for (int k = 0; k < 3; ++k) {
      if (held[k] == now[k]) continue;
      held[k] = now[k];
      p.applyButtons(held[0], held[1], held[2]);
    }
    if (!p.dead && !p.stunned()) p.applyButtons(held[0], held[1], held[2]);
    p.updateVelocity({0, 0}, world_, nullptr, lines, noEnemies_);
  }

  // Where the move ends: the line stood on (or -1) and the body then; nothing if it stuns or never settles.
  std::optional<std::pair<int, Body>> tryMove(const Body& from, const Move& m, const std::vector<Line>& lines) {
    sim_.position = from.position;
    sim_.velocity = from.velocity;
    sim_.state = from.state;
    sim_.lastGroundY = from.lastGroundY;
    bool held[3] = {false, false, false};
    bool landed = false;
    for (int f = 0; f < 400; ++f) {
      bool now[3];
      m.buttons(f, landed, now[0], now[1], now[2]);
      frame(sim_, lines, held, now);
      landed = landed || (f > m.walkFrames && !sim_.inAir());
      if (sim_.stunned()) {
        sim_.container->stopAllActions();
        return std::nullopt;
      }
      if (f > m.walkFrames + 2 && sim_.state == PersonState::idle && sim_.velocity.x == 0 && sim_.velocity.y == 0) {
        const Body end = bodyOf(sim_);
        return std::make_pair(lineUnder(lines, end, sim_.box.size.height), end);
      }
    }
    return std::nullopt;
  }

  // The move that ends highest (lowest line index among equal heights last visited least), or nothing.
  std::optional<Move> plan(const Body& from, const std::vector<Line>& lines, const std::vector<int>& visits, int goalLine) {
    std::optional<Move> best;
    float bestScore = -1e9f;
    const int here = lineUnder(lines, from, sim_.box.size.height);
    for (int walk = 0; walk <= 120; walk += 4) {
      for (int walkDir : {1, -1}) {
        if (walk == 0 && walkDir < 0) continue;
        for (int airDir : {walkDir, 0, -walkDir}) {
          for (int air : {-1, 12}) {
            const Move m{walk == 0 ? 0 : walkDir, walk, airDir, air};
            const auto end = tryMove(from, m, lines);
            if (!end || end->first < 0 || end->first == here) continue;
            const Line& l = lines[size_t(end->first)];
            float score = l.y - 20.0f * float(visits[size_t(end->first)]) - 0.01f * float(walk);
            if (end->first == goalLine) score += 1e6f;
            if (score > bestScore) {
              bestScore = score;
              best = m;
            }
          }
        }
      }
      if (best && bestScore > from.position.y + 40) break;  // a row up found: take the shortest run
    }
    return best;
  }

 private:
  PlayerType sim_;
  engine::Size world_;
  std::vector<Enemy> noEnemies_;
};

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
    if (s->reward == 1) {
      ++wins;
    } else {
      std::printf("seed %d: no win (%d s left, line y %.0f)\n", seed, s->countdown, p.position.y);
    }
  }
  std::printf("platform bot: won %d of %d games by keys\n", wins, seeds);
  RecordProperty("wins", wins);
  EXPECT_GE(wins * 4, seeds * 3) << "the bot wins fewer than 3 games in 4";
}

}  // namespace
