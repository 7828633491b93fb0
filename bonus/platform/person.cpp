// The squirrel's animations, states and its frame-based physics step.
#include "bonus/platform/person.h"

#include <algorithm>
#include <cstdio>

#include "core/switches.h"
#include "engine/scene/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/2d/sprite_frames.h"
#include "engine/input/vibration.h"

namespace {

constexpr unsigned short kWorldGroup = 2;

// Frames are numbered from 0 and each is shown for delay seconds, so idle lasts 20 * 0.05 = 1
// second and run 12 / 24 = half a second.
struct AnimationClip {
  const char* format;
  int frames;
  float delay;
};
constexpr AnimationClip kIdle{"squirrel/idle/__brown_squirrel_idle_%03d.png", 20, 0.05f};
constexpr AnimationClip kRun{"squirrel/run/__brown_squirrel_run_%03d.png", 12, 1.0f / 24};
constexpr AnimationClip kJump{"squirrel/jump/__brown_squirrel_jump_%03d.png", 10, 1.0f / 15};
constexpr AnimationClip kConfused{"squirrel/broken/__brown_squirrel_confused_%03d.png", 16, 0.0625f};
constexpr AnimationClip kDie{"squirrel/death/__brown_squirrel_die_%03d.png", 5, 0.2f};

engine::Ref<engine::Animation> makeAnimation(const AnimationClip& clip) {
  return engine::Animation::createWithSpriteFrames(getAnimation(clip.format, clip.frames), clip.delay);
}

void hitFeedback() {
  if (!isSound) return;
  engine::Audio::play("sound.ogg/hit.ogg");
  engine::vibrate(0.05f);
}

}  // namespace

// Stops at the first missing number, so a gap shortens the animation and a missing sheet gives an
// empty list, which changeAnimation() accepts. The frames are not owned by the caller.
std::vector<engine::SpriteFrame*> getAnimation(const char* format, int count) {
  std::vector<engine::SpriteFrame*> frames;
  auto* cache = engine::SpriteFrameCache::getInstance();
  char name[100];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, format, i);
    engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
    if (!frame) break;
    frames.push_back(frame);  // the animation built from the list retains them
  }
  return frames;
}

PersonType::PersonType() : container(engine::Node::create()) {}

// The container may outlive the person on its layer: its recovery call must not.
PersonType::~PersonType() { container->stopAllActions(); }

engine::Node* PersonType::init() {
  idleAnimation = makeAnimation(kIdle);
  runAnimation = makeAnimation(kRun);
  jumpAnimation = makeAnimation(kJump);
  fallAnimation = jumpAnimation;
  confusedAnimation = makeAnimation(kConfused);
  dieAnimation = makeAnimation(kDie);

  char first[100];
  std::snprintf(first, sizeof first, kIdle.format, 0);
  engine::Ref<engine::Sprite> s = engine::createSpriteWithFrameName(first);
  sprite = container->addChild(s);
  sprite->setPosition(0, 0);
  container->setCameraMask(kWorldGroup);
  // Called directly, because setState() does nothing when the state stays the same.
  changeAnimation();
  health = kStartHealth;
  const engine::Size size = sprite->getContentSize();
  const float w = size.width * 0.6f, h = size.height * 0.8f;
  box = engine::Rect(-w / 2, -h / 2, w, h);
  return container.get();
}

// Falling has no motion of its own: it holds the last jump frame. Without frames the sprite keeps
// its present picture.
void PersonType::changeAnimation() {
  if (!sprite) return;
  sprite->stopAllActions();
  engine::Animation* animation = nullptr;
  bool loop = false;
  switch (state) {
    case PersonState::idle: animation = idleAnimation.get(); loop = true; break;
    case PersonState::run: animation = runAnimation.get(); loop = true; break;
    case PersonState::jump: animation = jumpAnimation.get(); break;
    case PersonState::fall:
      if (fallAnimation && !fallAnimation->getFrames().empty()) {
        sprite->setSpriteFrame(fallAnimation->getFrames().back().get());
      }
      return;
    case PersonState::confused: animation = confusedAnimation.get(); loop = true; break;
    case PersonState::down: animation = dieAnimation.get(); break;
  }
  if (!animation || animation->getFrames().empty()) return;
  engine::Ref<engine::ActionInterval> animate = engine::Animate::create(animation);
  if (loop) {
    sprite->runAction(engine::RepeatForever::create(animate));
  } else {
    sprite->runAction(animate);
  }
}

// Ignoring an unchanged state keeps a loop from restarting, as updateVelocity() asks for fall on
// every falling frame.
void PersonType::setState(PersonState s) {
  if (s == state) return;
  state = s;
  changeAnimation();
}

void PersonType::setPosition(engine::Vec2 p) {
  position = p;
  container->setPosition(p);
}

void PersonType::setFacing(std::uint8_t f) {
  facing = f;
  if (sprite) sprite->setFlippedX(f == 1);
}

// Only a person still in hitState returns to idle; a state entered meanwhile is kept.
void PersonType::scheduleRecovery(PersonState hitState, float seconds) {
  container->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create([this, hitState] {
    if (state == hitState) state = PersonState::idle;
    changeAnimation();
  })));
}

void PersonType::hardFall() {
  if (isSound) engine::Audio::play("sound.ogg/hit.ogg");
  setState(PersonState::confused);
  scheduleRecovery(PersonState::confused, kConfusedSeconds);
}

// Compares with the last ground, so callers must update lastGroundY afterwards. With a box 40
// high, a drop of more than 320 points stuns.
void PersonType::land() {
  if (stunned()) return;
  if (position.y < lastGroundY - 8 * box.size.height) {
    hardFall();
  } else if (inAir()) {
    setState(PersonState::idle);
  }
}

// Damage equal to the health kills: 2 from 2 is death, 2 from 3 leaves 1. A kill schedules no
// recovery, so the body stays down.
void PersonType::hurt(int damage, PersonState hitState, float seconds) {
  const bool kills = health <= damage;
  health = std::max(0, health - damage);
  if (kills) {
    dead = true;
    setState(PersonState::down);
  }
  hitFeedback();
  if (!kills) {
    setState(hitState);
    scheduleRecovery(hitState, seconds);
  }
}

// Speeds are points per call, with no time step. The order is gravity, friction, bounds, enemies,
// platforms, then the move, so the earlier tests look ahead by adding the velocity.
void PersonType::updateVelocity(engine::Vec2 boundsOrigin, engine::Size boundsSize, engine::Node* /*layer*/,
                                const std::vector<Line>& lines, std::vector<Enemy>& enemies) {
  const engine::Rect bounds(boundsOrigin, boundsSize);
  const float bw = box.size.width, bh = box.size.height;
  const float bx = -bw / 2, by = -bh / 2;
  float& px = position.x;
  float& py = position.y;
  float& vx = velocity.x;
  float& vy = velocity.y;

  // Applied even when standing; the platform test below sets it back to 0 each frame.
  vy -= kGravity;
  if (state != PersonState::run && !inAir()) {
    // Ground friction: 0.25 goes to 0.15, 0.05, then 0. The last branch stops the speed from
    // swinging around zero.
    if (vx < -0.1f) {
      vx += 0.1f;
    } else if (vx > 0.1f) {
      vx -= 0.1f;
    } else {
      vx = 0;
    }
  }

  if (px + bx + vx < bounds.getMinX()) {
    px = bounds.getMinX() + bw / 2;
    vx = 0;
  }
  if (px + bx + bw + vx > bounds.getMaxX()) {
    px = bounds.getMaxX() - bw / 2;
    vx = 0;
  }
  if (py + by + vy < bounds.getMinY()) {
    vy = 0;
    py = bounds.getMinY() + bh / 2;
    land();
    lastGroundY = 0;
  }
  if (py + by + bh + vy > bounds.getMaxY()) {
    vy = 0;
    py = bounds.getMaxY() - bh / 2;
  }

  if (!dead) {
    const engine::Rect predicted(px + vx + bx, py + vy + by, bw, bh);
    for (Enemy& e : enemies) {
      if (e.type == Enemy::kCockroach) {
        const engine::Rect body(e.position.x - e.size.width / 2, e.position.y - e.size.height / 2, e.size.width,
                                e.size.height);
        if (predicted.intersectsRect(body) && !stunned()) hurt(2, PersonState::down, kDownSeconds);
      } else if (e.type == Enemy::kFan) {
        if (e.position.distance(position) < e.size.width / 2 + bw / 2 && !stunned()) {
          // The stored position is one step behind the node until the end of this loop body, so
          // the difference gives the blade's direction: stored 100, node 104 throws the squirrel
          // right.
          const float nodeX = e.node ? e.node->getPositionX() : e.position.x;
          if (nodeX != e.position.x) {
            vx = nodeX > e.position.x ? kFanKnockBack : -kFanKnockBack;  // thrown the way the blade flies
            if (vy > 0) vy = 0;
          }
          hurt(1, PersonState::confused, kConfusedSeconds);
        }
      } else {
        continue;
      }
      if (e.node) e.position = e.node->getPosition();
    }
  }

  if (vy <= 0) {
    // Tested only when not rising, so a jump passes up through platforms. With a box 40 high,
    // centre 105 and speed -10, the feet span 75 to 95; a line at 80 catches them and the centre
    // becomes 100.
    const engine::Rect feet(px + vx + bx, py + vy + by, bw, bh / 2);
    for (const Line& line : lines) {
      // Relies on the lines being sorted by rising y.
      if (line.y > py) break;
      if (feet.getMinY() <= line.y && line.y <= feet.getMaxY() && line.left <= px && px <= line.right) {
        vy = 0;
        py = line.y + bh / 2;
        if (!dead) land();
        lastGroundY = py;
      }
    }
  }

  // A caught fall has speed 0 by now, so this means nothing is underfoot, as after walking off an
  // edge.
  if (vy < 0 && !stunned()) setState(PersonState::fall);

  position += velocity;
  container->setPosition(position);
}

void PlayerType::jump() {
  velocity.y = kJumpSpeed;
  if (isSound) {
    engine::Audio::play("sound.ogg/jump.ogg");
    engine::vibrate(0.01f);
  }
}

// The zones split the lower half 30, 30 and 40 percent: at a width of 360 they meet at 108 and
// 216.
void PlayerType::initButtons(engine::Size visibleSize) {
  const float a = visibleSize.width / 10, h = visibleSize.height;
  zones[kLeft] = engine::Rect(0, 0, 3 * a, h / 2);
  zones[kRight] = engine::Rect(3 * a, 0, 3 * a, h / 2);
  zones[kJump] = engine::Rect(6 * a, 0, 4 * a, h / 2);
}

void PlayerType::applyButtons(bool left, bool right, bool jumpHeld) {
  if (stunned()) return;
  float& vx = velocity.x;
  if (inAir()) {
    // In the air, releasing both directions stops sideways motion at once, while holding both
    // leaves it unchanged.
    if (!left && !right) {
      vx = 0;
    } else if (left && !right) {
      setFacing(1);
      // Keeps a faster run-up: with a steer of 2, a speed of -4 stays, but +4 turns to -2 at once.
      vx = std::min(vx, -kAirSteer);
    } else if (right && !left) {
      setFacing(0);
      vx = std::max(vx, kAirSteer);
    }
    return;
  }
  // Checked before running, so a jump keeps the run's sideways speed, and a button still held
  // jumps again after landing.
  if (jumpHeld) {
    jump();
    state = PersonState::jump;
    changeAnimation();
    return;
  }
  if (state == PersonState::run) {
    if (!left && !right) {
      vx = 0;
      setState(PersonState::idle);
    }
    return;
  }
  if (state == PersonState::idle && left != right) {
    setFacing(left ? 1 : 0);
    vx = left ? -kRunSpeed : kRunSpeed;
    setState(PersonState::run);
  }
}
