// The platform game's climber: standing on a platform it tries the moves a player has (run left
// or right for a while, jump, steer with, against or not at all in the air) on a copy of the
// squirrel's physics, and plays the one that ends highest, through the zone keys. A careful
// player: it sees the fan blades and cockroaches where they are and where they are heading, drops
// every move that would meet one, and waits where it stands (a row below a blade, say) until a
// safe one comes up. What it reads is what the screen shows: the tower's platforms, the squirrel,
// the enemies and the star.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "bonus/platform/person.h"
#include "bonus/platform/tower.h"

class DisasterPlatform;

namespace climb {

// One move from a standing start: run for walkFrames, jump, steer airDir for airFrames (-1: until
// landing), then let go and wait until the squirrel stands still.
struct Move {
  int walkDir = 0;  // -1 left, 0 none, 1 right
  int walkFrames = 0;
  int airDir = 0;
  int airFrames = -1;
  // The buttons held in frame f of the move; nothing once it has landed.
  void buttons(int f, bool landed, bool& left, bool& right, bool& jump) const;
};

struct Body {
  engine::Vec2 position, velocity;
  PersonState state = PersonState::idle;
  float lastGroundY = 0;
};
Body bodyOf(const PlayerType& p);

// The index of the line the body stands on, or -1.
int lineUnder(const std::vector<Line>& lines, const Body& b, float boxHeight);

// An enemy as the climber foresees it: a blade flies across its row and back at a steady speed,
// a cockroach keeps its way for the moment.
struct Hazard {
  std::uint8_t type = Enemy::kFan;
  engine::Vec2 at;    // now
  engine::Vec2 step;  // per frame
  engine::Size size;  // hit size
  float minX = 0, maxX = 0;  // a blade's turning points
  // Where it is `frames` from now.
  engine::Vec2 after(int frames) const;
};

// Tries moves on its own copy of the squirrel, against the hazards it was given.
class Climber {
 public:
  Climber(const PlayerType& real, engine::Size world);
  void setHazards(std::vector<Hazard> hazards) { hazards_ = std::move(hazards); }
  // True when a body at p, `frames` from now, meets a hazard (with a margin for what it cannot see coming).
  bool meetsHazard(engine::Vec2 p, int frames) const;
  // True when standing at p stays clear for the next `frames`.
  bool safeToStand(engine::Vec2 p, int frames) const;
  // The squirrel's physics for one frame as the scene runs it: each key that changes acts at once,
  // in the order the keys are sent (left, right, jump), then the held keys act again.
  void frame(PlayerType& p, const std::vector<Line>& lines, bool held[3], const bool now[3]);
  // Where the move ends: the line stood on (or -1) and the body then; nothing if it stuns or never
  // settles.
  std::optional<std::pair<int, Body>> tryMove(const Body& from, const Move& m, const std::vector<Line>& lines);
  // The move that ends highest (lines visited often count less), or nothing.
  std::optional<Move> plan(const Body& from, const std::vector<Line>& lines, const std::vector<int>& visits,
                           int goalLine);

 private:
  PlayerType sim_;
  engine::Size world_;
  std::vector<Enemy> noEnemies_;
  std::vector<Hazard> hazards_;
};

}  // namespace climb

// Plays the platform game in real time: each update it holds or lets go the zone keys (Left,
// Right, Space) through the director's key queue.
class PlatformClimber {
 public:
  void reset();
  void step(DisasterPlatform& game);
  // Lets go of every key.
  void releaseAll();

 private:
  void hold(bool left, bool right, bool jump);

  // The enemies as seen this frame, with their way from the last frame.
  std::vector<climb::Hazard> seeHazards(DisasterPlatform& game);

  std::optional<climb::Climber> climber_;
  std::optional<climb::Move> move_;
  std::map<const engine::Node*, engine::Vec2> lastSeen_;
  int waitFrames_ = 0;
  std::vector<int> visits_;
  int frame_ = 0;
  bool landed_ = false;
  bool held_[3] = {false, false, false};
};
