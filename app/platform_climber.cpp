#include "app/platform_climber.h"

#include <cmath>

#include "bonus/platform/disaster_platform.h"
#include "core/switches.h"
#include "engine/scene/director.h"

namespace climb {
namespace {

// The sound switch held off while moves are tried on the copy: its jumps and hard falls are the
// plan's, not the squirrel's, and must not be heard (or felt) a thousand times a second.
class Silence {
 public:
  Silence() : was_(isSound) { isSound = false; }
  // Restores the earlier value on every way out of a trial, early returns included.
  ~Silence() { isSound = was_; }
  Silence(const Silence&) = delete;
  Silence& operator=(const Silence&) = delete;

 private:
  bool was_;
};

}  // namespace

// With walkFrames 8 and airFrames 12, frames 0 to 7 run, frame 8 jumps, frames 9 to 20 steer, and
// from 21 on nothing is held.
void Move::buttons(int f, bool landed, bool& left, bool& right, bool& jump) const {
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

engine::Vec2 Hazard::after(int frames) const {
  engine::Vec2 p = at + step * float(frames);
  if (type != Enemy::kFan || maxX <= minX) return p;
  // Back and forth between the turning points.
  const float span = maxX - minX;
  float x = std::fmod(p.x - minX, 2 * span);
  if (x < 0) x += 2 * span;
  p.x = minX + (x <= span ? x : 2 * span - x);
  return p;
}

Body bodyOf(const PlayerType& p) { return {p.position, p.velocity, p.state, p.lastGroundY}; }

int lineUnder(const std::vector<Line>& lines, const Body& b, float boxHeight) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    // The position is the box's centre, so a box 20 high on a line at y 100 stands at 110. The
    // centre may overhang either end by 2.1.
    if (std::fabs(b.position.y - (l.y + boxHeight / 2)) < 0.01f && b.position.x >= l.left - 2.1f &&
        b.position.x <= l.right + 2.1f) {
      return int(i);
    }
  }
  return -1;
}

Climber::Climber(const PlayerType& real, engine::Size world) : world_(world) {
  sim_.box = real.box;
  sim_.health = real.health;
}

namespace {
// Points of room kept from a blade and a cockroach: what they do next is not quite certain.
constexpr float kFanRoom = 4;
constexpr float kRoachRoom = 5;
// Frames a landing spot must stay clear after a move, for the next one to be planned there.
constexpr int kStandClear = 30;
}  // namespace

bool Climber::meetsHazard(engine::Vec2 p, int frames) const {
  const float bw = sim_.box.size.width, bh = sim_.box.size.height;
  for (const Hazard& h : hazards_) {
    const engine::Vec2 e = h.after(frames);
    if (h.type == Enemy::kFan) {
      if (e.distance(p) < h.size.width / 2 + bw / 2 + kFanRoom) return true;
    } else {
      const bool apartX = std::fabs(e.x - p.x) > (h.size.width + bw) / 2 + kRoachRoom;
      const bool apartY = std::fabs(e.y - p.y) > (h.size.height + bh) / 2 + kRoachRoom;
      if (!apartX && !apartY) return true;
    }
  }
  return false;
}

bool Climber::safeToStand(engine::Vec2 p, int frames) const {
  for (int f = 0; f <= frames; f += 2)
    if (meetsHazard(p, f)) return false;
  return true;
}

void Climber::frame(PlayerType& p, const std::vector<Line>& lines, bool held[3], const bool now[3]) {
  for (int k = 0; k < 3; ++k) {
    // Keys change one at a time, so going from left to right calls applyButtons first with neither
    // held, then with right.
    if (held[k] == now[k]) continue;
    held[k] = now[k];
    p.applyButtons(held[0], held[1], held[2]);
  }
  if (!p.dead && !p.stunned()) p.applyButtons(held[0], held[1], held[2]);
  p.updateVelocity({0, 0}, world_, nullptr, lines, noEnemies_);
}

std::optional<std::pair<int, Body>> Climber::tryMove(const Body& from, const Move& m, const std::vector<Line>& lines) {
  const Silence quiet;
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
    if (!hazards_.empty() && meetsHazard(sim_.position, f + 1)) return std::nullopt;
    landed = landed || (f > m.walkFrames && !sim_.inAir());
    if (sim_.stunned()) {
      if (sim_.container) sim_.container->stopAllActions();
      return std::nullopt;
    }
    if (f > m.walkFrames + 2 && sim_.state == PersonState::idle && sim_.velocity.x == 0 && sim_.velocity.y == 0) {
      const Body end = bodyOf(sim_);
      for (int k = f + 1; k <= f + kStandClear && !hazards_.empty(); k += 3)
        if (meetsHazard(end.position, k)) return std::nullopt;
      return std::make_pair(lineUnder(lines, end, sim_.box.size.height), end);
    }
  }
  return std::nullopt;
}

std::optional<Move> Climber::plan(const Body& from, const std::vector<Line>& lines, const std::vector<int>& visits,
                                  int goalLine) {
  std::optional<Move> best;
  float bestScore = -1e9f;
  const int here = lineUnder(lines, from, sim_.box.size.height);
  // Where it stands is about to be swept: any safe spot will do, this line's included.
  const bool mustLeave = !hazards_.empty() && !safeToStand(from.position, 60);
  for (int walk = 0; walk <= 120; walk += 4) {
    for (int walkDir : {1, -1}) {
      if (walk == 0 && walkDir < 0) continue;
      for (int airDir : {walkDir, 0, -walkDir}) {
        for (int air : {-1, 12}) {
          const Move m{walk == 0 ? 0 : walkDir, walk, airDir, air};
          const auto end = tryMove(from, m, lines);
          if (!end || end->first < 0 || (end->first == here && !mustLeave)) continue;
          const Line& l = lines[size_t(end->first)];
          float score = l.y - 20.0f * float(visits[size_t(end->first)]) - 0.01f * float(walk);
          if (end->first == here) score -= 30;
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

}  // namespace climb

void PlatformClimber::reset() {
  climber_.reset();
  lastSeen_.clear();
  waitFrames_ = 0;
  move_.reset();
  visits_.clear();
  frame_ = 0;
  landed_ = false;
  for (bool& h : held_) h = false;
}

void PlatformClimber::hold(bool left, bool right, bool jump) {
  static constexpr engine::KeyCode kKeys[3] = {engine::KeyCode::LeftArrow, engine::KeyCode::RightArrow,
                                               engine::KeyCode::Space};
  const bool want[3] = {left, right, jump};
  for (int k = 0; k < 3; ++k) {
    // Only changes are queued, in the order Climber::frame() applies them.
    if (want[k] != held_[k]) engine::Director::getInstance()->queueKey(kKeys[k], want[k]);
    held_[k] = want[k];
  }
}

void PlatformClimber::releaseAll() { hold(false, false, false); }

std::vector<climb::Hazard> PlatformClimber::seeHazards(DisasterPlatform& game) {
  std::vector<climb::Hazard> seen;
  const float w = game.getVisibleSize().width, cs = float(game.getCellSize());
  // A blade crosses the tower, a cell beyond each side, in 3 seconds each way.
  const float bladeStep = (w + 2 * cs) / 180;
  for (const Enemy& e : game.getEnemies()) {
    if (!e.node) continue;
    const engine::Vec2 now = e.node->getPosition();
    const auto last = lastSeen_.find(e.node);
    const engine::Vec2 moved = last == lastSeen_.end() ? engine::Vec2() : now - last->second;
    lastSeen_[e.node] = now;
    climb::Hazard h;
    h.type = e.type;
    h.at = now;
    h.size = e.size;
    if (e.type == Enemy::kFan) {
      h.minX = -cs;
      h.maxX = w + cs;
      // Not moving yet (waiting at its start) or turning: it is about to come in.
      const float way = std::fabs(moved.x) > 0.01f ? (moved.x > 0 ? 1.f : -1.f) : (now.x < w / 2 ? 1.f : -1.f);
      h.step = engine::Vec2(way * bladeStep, 0);
    } else {
      h.step = moved;
    }
    seen.push_back(h);
  }
  return seen;
}

void PlatformClimber::step(DisasterPlatform& game) {
  PlayerType& p = game.getPlayer();
  if (game.isFinished()) {
    releaseAll();
    return;
  }
  std::vector<climb::Hazard> hazards = seeHazards(game);
  if (!climber_) climber_.emplace(p, game.getWorldSize());
  const std::vector<Line>& lines = game.getLines();  // the cut at 9 s changes them
  if (visits_.size() < lines.size()) visits_.resize(lines.size(), 0);
  if (move_) {
    // The last frame of the move has run: did it land, has it come to rest?
    if (frame_ > 0) {
      landed_ = landed_ || (frame_ - 1 > move_->walkFrames && !p.inAir());
      if ((frame_ - 1 > move_->walkFrames + 2 && p.state == PersonState::idle && p.velocity.x == 0 &&
           p.velocity.y == 0) ||
          frame_ >= 400) {
        move_.reset();
      }
    }
    if (move_) {
      bool l, r, j;
      move_->buttons(frame_++, landed_, l, r, j);
      hold(l, r, j);
      return;
    }
  }
  const int top = int(lines.size()) - 1;
  const climb::Body at = climb::bodyOf(p);
  const int line = climb::lineUnder(lines, at, p.box.size.height);
  if (line == top && top >= 0) {  // on the star's platform: run to it
    const float dx = game.getGoal()->getPositionX() - p.position.x;
    hold(dx < 0, dx > 0, false);
    return;
  }
  if (waitFrames_ > 0) --waitFrames_;
  if (line >= 0 && p.state == PersonState::idle && waitFrames_ == 0) {
    climber_->setHazards(std::move(hazards));
    move_ = climber_->plan(at, lines, visits_, top);
    // Nothing safe now: stand still a moment (a blade passing above, say) and look again.
    if (move_) {
      ++visits_[size_t(line)];
    } else {
      waitFrames_ = 6;
    }
    frame_ = 0;
    landed_ = false;
    if (move_) {
      bool l, r, j;
      move_->buttons(frame_++, landed_, l, r, j);
      hold(l, r, j);
      return;
    }
  }
  hold(false, false, false);
}
