// The player bot's hands in the bonus games. Each game is played from what it draws: the drops,
// the taps and the bucket of the water main; the gauge arrow, the water bar, the flames and the
// valve handles of the boiler; the ball and the paddle of the tree; the tower's platforms and the
// squirrel of the platform game. One finger (or the zone keys) moves at a hand's speed with a
// human's reaction time, and the finish tap comes once "Tap to continue" has faded in.
#pragma once
#include <map>
#include <random>

#include "engine/2d/sprite.h"

#include "app/bot_finger.h"
#include "app/platform_climber.h"

class BonusScene;
class Disasters;
class DisasterBoiler;
class DisasterTree;
class DisasterPlatform;

class BonusBot {
 public:
  explicit BonusBot(std::mt19937& rng) : rng_(rng) {}

  // A new bonus scene appeared: forget the last one.
  void reset();
  // One update in a running bonus scene, inScene seconds after it appeared.
  void step(BonusScene& scene, double inScene, double dt);
  // First in every update, in any scene: lifts the finish tap's finger. True when it did.
  bool liftTap();
  bool finishTapped() const { return finishTapped_; }

 private:
  void playWaterMain(Disasters& game, double dt);
  void playBoiler(DisasterBoiler& game, double dt);
  void playTree(DisasterTree& game, double dt);
  // How good it is to meet the ball (at p, moving v) with the paddle's centre d to its left
  // (negative: to its right) on a paddle of half width `half`: the sooner its flight lights a
  // lamp, the better.
  float treeShotScore(DisasterTree& game, engine::Vec2 p, engine::Vec2 v, float d, float half) const;
  void playPlatform(DisasterPlatform& game, double dt);
  // Taps "Tap to continue" a moment after it has faded in; true once the game is over for the bot.
  bool finishWhenShown(BonusScene& scene, double dt);
  double reaction(double low, double high);

  std::mt19937& rng_;
  BotFinger finger_;
  double inScene_ = 0;
  double wait_ = 0;       // seconds until the bot looks again
  double aim_ = 0;        // where the finger is heading (x)
  double finishDelay_ = -1;
  bool finishTapped_ = false;
  // The tree: the ball as last seen, for its speed.
  engine::Vec2 lastBall_{};
  bool ballSeen_ = false;
  engine::Vec2 ballVelocity_{};
  std::map<const engine::Sprite*, engine::Vec2> lampLast_, lampSpeed_;  // the tree's lamps as last seen
  // The platform game.
  PlatformClimber climber_;
};
