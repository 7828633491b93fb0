// The platform game's characters: the squirrel (a person with animations, a collision box, a
// state and health) and its one physics step per frame against the world bounds, the platform
// lines and the enemies. Every speed is in units per frame, gravity in units per frame squared.
// Nothing here needs a running scene: a test makes a person, sets its box and steps it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/2d/animation.h"
#include "engine/scene/node.h"
#include "engine/2d/sprite.h"
#include "engine/2d/sprite_frame.h"
#include "bonus/platform/tower.h"

enum class PersonState : std::uint8_t { idle = 0, run = 1, jump = 2, fall = 3, confused = 4, down = 5 };

// A moving hazard. position is where its node stood after the previous physics step; size is
// the hit size.
struct Enemy {
  enum : std::uint8_t { kFan = 0, kCockroach = 1 };
  std::uint8_t type = kFan;
  engine::Vec2 position;
  engine::Size size;
  engine::Node* node = nullptr;
};

// The numbered frames format % 0, 1, ... count - 1 found in the sprite-frame cache, up to the
// first missing one.
std::vector<engine::SpriteFrame*> getAnimation(const char* format, int count);

inline constexpr float kGravity = 0.1f;
inline constexpr float kJumpSpeed = 3.5f;
inline constexpr float kRunSpeed = 2.0f;
inline constexpr float kAirSteer = 0.5f;
inline constexpr float kFanKnockBack = 4.0f;
inline constexpr float kConfusedSeconds = 3.0f;
inline constexpr float kDownSeconds = 4.5f;
inline constexpr int kStartHealth = 6;

class PersonType {
 public:
  PersonType();
  virtual ~PersonType();

  // Builds the animations and the sprite, starts idling, puts the container and sprite in the
  // world's camera group, sets health to 6 and the box from the sprite. Returns the container.
  engine::Node* init();
  // Stops the sprite's actions and starts the animation of the current state.
  void changeAnimation();
  // Changes the state and its animation (nothing when it is already the state).
  void setState(PersonState s);
  void setPosition(engine::Vec2 p);
  void stopMoveX() { velocity.x = 0; }
  // 0 faces right, 1 faces left (mirrored sprite).
  void setFacing(std::uint8_t f);
  // One physics step. B = (boundsOrigin, boundsSize); lines ascending by y.
  void updateVelocity(engine::Vec2 boundsOrigin, engine::Size boundsSize, engine::Node* layer,
                      const std::vector<Line>& lines, std::vector<Enemy>& enemies);

  bool inAir() const { return state == PersonState::jump || state == PersonState::fall; }
  bool stunned() const { return state == PersonState::confused || state == PersonState::down; }

  PersonState state = PersonState::idle;
  std::uint8_t facing = 0;
  engine::Ref<engine::Node> container;
  engine::Sprite* sprite = nullptr;
  // Relative to position: (-width/2, -height/2, width, height).
  engine::Rect box;
  engine::Ref<engine::Animation> idleAnimation, runAnimation, jumpAnimation, fallAnimation, confusedAnimation,
      dieAnimation;
  engine::Vec2 position;
  engine::Vec2 velocity;
  float lastGroundY = 0;
  int health = 100;
  bool dead = false;

 protected:
  // Landing on a line or the floor, unless stunned: a hard fall or the end of a jump.
  void land();
  void hardFall();
  // A hit that stuns for seconds, then the state it set goes back to idle.
  void scheduleRecovery(PersonState hitState, float seconds);
  void hurt(int damage, PersonState hitState, float seconds);
};

// The player: a person with the three touch zones of the lower half of the screen (screen
// points) and the touches held in each, kept as their start locations.
class PlayerType : public PersonType {
 public:
  enum Zone { kLeft = 0, kRight = 1, kJump = 2 };
  // vy = 3.5 with the jump sound; the caller sets the state.
  void jump();
  // Lower half of the screen split 3 : 3 : 4 into left, right and jump.
  void initButtons(engine::Size visibleSize);
  bool held(Zone z) const { return !touches[z].empty(); }
  // What the held zones do: steer in the air, jump from the ground, start or stop running.
  void applyButtons(bool left, bool right, bool jumpHeld);

  engine::Rect zones[3];
  std::vector<engine::Vec2> touches[3];
};
