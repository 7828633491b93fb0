#include "app/bonus_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bonus/boiler/disaster_boiler.h"
#include "bonus/platform/disaster_platform.h"
#include "bonus/tree/disaster_tree.h"
#include "bonus/watermain/disasters.h"

using engine::Vec2;

namespace {

// How fast a finger sweeps across the glass, in points per second.
constexpr float kFingerSpeed = 1300;
constexpr float kBallGravity = -98;  // the tree's ball falls as everything there does
constexpr float kBallRadius = 10;
constexpr double kTreePatience = 600;  // seconds

// A valve handle stands across its pipe (about -90 degrees) when open.
bool handleOpen(const engine::Node* handle) { return handle->getRotation() < -45; }

}  // namespace

double BonusBot::reaction(double low, double high) {
  std::uniform_real_distribution<double> d(low, high);
  return d(rng_);
}

void BonusBot::reset() {
  finger_.forget();
  wait_ = 0;
  aim_ = 0;
  finishDelay_ = -1;
  finishTapped_ = false;
  ballSeen_ = false;
  ballVelocity_ = {};
  treeTarget_ = nullptr;
  climber_.reset();
}

bool BonusBot::liftTap() { return finger_.step(); }

void BonusBot::step(BonusScene& scene, double inScene, double dt) {
  inScene_ = inScene;
  if (finishTapped_ || inScene < 1) return;
  if (auto* water = dynamic_cast<Disasters*>(&scene)) {
    playWaterMain(*water, dt);
  } else if (auto* boiler = dynamic_cast<DisasterBoiler*>(&scene)) {
    playBoiler(*boiler, dt);
  } else if (auto* tree = dynamic_cast<DisasterTree*>(&scene)) {
    playTree(*tree, dt);
  } else if (auto* platform = dynamic_cast<DisasterPlatform*>(&scene)) {
    playPlatform(*platform, dt);
  } else {
    finishWhenShown(scene, dt);
  }
}

bool BonusBot::finishWhenShown(BonusScene& scene, double dt) {
  if (finishTapped_) return true;
  const engine::Label* label = scene.tapToContinueLabel();
  if (!label || !scene.finishListening() || label->getOpacity() < 200) return false;
  if (finishDelay_ < 0) finishDelay_ = reaction(0.4, 1.2);
  finishDelay_ -= dt;
  if (finishDelay_ > 0) return false;
  finger_.tap(label->convertToWorldSpaceAR({0, 0}));
  finishTapped_ = true;
  return true;
}

// --- Water main: the bucket under the drops that will arrive first ------------------------------

void BonusBot::playWaterMain(Disasters& game, double dt) {
  if (game.ended()) {
    finger_.lift();
    finishWhenShown(game, dt);
    return;
  }
  engine::ui::Slider* slider = game.slider;
  const float width = slider->getContentSize().width;
  const float bucketX = game.sliderLeft + float(slider->getPercent()) * width / float(std::max(1, slider->getMaxPercent()));
  const float y = slider->getPositionY();
  if (!finger_.isDown()) {
    finger_.press({bucketX, y});
    aim_ = bucketX;
    return;
  }
  wait_ -= dt;
  if (wait_ <= 0) {
    wait_ = reaction(0.08, 0.16);
    // The lowest drop still above the bucket's mouth, and the drops falling close behind it.
    const float mouth = y + game.basket.height / 4;
    float lowest = std::numeric_limits<float>::max();
    for (const ParticleSystemQuadM* drips : game.emitters)
      for (int i = 0; i < drips->getParticleCount(); ++i) {
        const Vec2 p = drips->getParticleWorldPosition(i);
        if (p.y > mouth) lowest = std::min(lowest, p.y);
      }
    if (lowest < std::numeric_limits<float>::max()) {
      float sum = 0;
      int n = 0;
      for (const ParticleSystemQuadM* drips : game.emitters)
        for (int i = 0; i < drips->getParticleCount(); ++i) {
          const Vec2 p = drips->getParticleWorldPosition(i);
          if (p.y > mouth && p.y < lowest + 40) sum += p.x, ++n;
        }
      aim_ = sum / float(n);
    } else {
      // Nothing in the air: be under the tap that is turning open.
      float most = -20;
      for (const engine::Sprite* handle : game.tapHandles)
        if (handle->getRotation() < most) {
          most = handle->getRotation();
          aim_ = handle->convertToWorldSpaceAR({0, 0}).x;
        }
    }
  }
  finger_.dragToward({float(aim_), y}, kFingerSpeed * float(dt));
}

// --- Boiler: every burner lit, the tank between a third and two thirds ----------------------------

void BonusBot::playBoiler(DisasterBoiler& game, double dt) {
  if (game.tapToContinueLabel()) {
    finishWhenShown(game, dt);
    return;
  }
  if (!game.playing()) return;
  wait_ -= dt;
  if (wait_ > 0) return;
  wait_ = reaction(0.15, 0.3);  // the next look at the gauges
  for (int i = 0; i < boiler::kBurners; ++i) {
    if (game.flame(i)->isActive()) continue;
    finger_.tap(game.burnerValve(i)->convertToWorldSpaceAR({0, 0}));
    wait_ = reaction(0.35, 0.7);
    return;
  }
  const float tank = game.waterBar()->getPercentage();
  const bool filling = handleOpen(game.waterValve());
  if ((tank < 40 && !filling) || (tank > 65 && filling)) {
    finger_.tap(game.waterValve()->convertToWorldSpaceAR({0, 0}));
    wait_ = reaction(0.4, 0.8);
  }
}

// --- Tree: the paddle where the ball will come down -----------------------------------------------

void BonusBot::playTree(DisasterTree& game, double dt) {
  if (game.isFinished()) {
    finger_.lift();
    finishWhenShown(game, dt);
    return;
  }
  const engine::Sprite* ball = game.ball();
  const engine::Sprite* paddle = game.paddle();
  if (!ball || !paddle) return;
  const Vec2 b = ball->getPosition();
  if (ballSeen_ && dt > 0) ballVelocity_ = (b - lastBall_) / float(dt);
  lastBall_ = b;
  ballSeen_ = true;
  const float y = paddle->getPositionY();
  if (!finger_.isDown()) {
    finger_.press(paddle->getPosition());
    aim_ = paddle->getPositionX();
    return;
  }
  wait_ -= dt;
  if (wait_ <= 0) {
    wait_ = reaction(0.05, 0.1);
    // Follow the ball's flight down to the paddle's top, off the side walls and the ceiling.
    const float w = game.getVisibleSize().width, h = game.getVisibleSize().height;
    const float meet = y + paddle->getBoundingBox().size.height / 2 + kBallRadius;
    Vec2 p = b, v = ballVelocity_;
    const float step = 1.0f / 60;
    for (int i = 0; i < 240 && !(p.y <= meet && v.y < 0); ++i) {
      v.y += kBallGravity * step;
      p += v * step;
      if (p.x < kBallRadius) p.x = 2 * kBallRadius - p.x, v.x = -v.x;
      if (p.x > w - kBallRadius) p.x = 2 * (w - kBallRadius) - p.x, v.x = -v.x;
      if (p.y > h - kBallRadius) p.y = 2 * (h - kBallRadius) - p.y, v.y = -v.y;
    }
    // The paddle is flat: a ball met square keeps its way across. To send it toward an unlit lamp
    // the bot meets it nearer the paddle's end, which throws it to that side.
    const float half = paddle->getBoundingBox().size.width / 2;
    // One lamp at a time, kept until it lights.
    const engine::Sprite* target = treeTarget_;
    if (!target || !target->getParent() || target->getTag() != DisasterTree::kUnlitLampTag) {
      // The least hidden behind other lamps from below, then the nearest.
      target = nullptr;
      float best = std::numeric_limits<float>::max();
      for (const engine::Sprite* lamp : game.lamps()) {
        if (!lamp->getParent() || lamp->getTag() != DisasterTree::kUnlitLampTag) continue;
        const Vec2 at = lamp->convertToWorldSpaceAR({0, 0});
        int below = 0;
        for (const engine::Sprite* other : game.lamps()) {
          if (other == lamp || !other->getParent()) continue;
          const Vec2 o = other->convertToWorldSpaceAR({0, 0});
          if (o.y < at.y && std::fabs(o.x - at.x) < 3 * kBallRadius) ++below;
        }
        const float score = float(below) * 1000 + std::fabs(at.x - p.x);
        if (score < best) best = score, target = lamp;
      }
      treeTarget_ = target;
    }
    float offset = 0;
    if (target) {
      const Vec2 lamp = target->convertToWorldSpaceAR({0, 0});
      const float up = std::min(500.f, std::max(150.f, std::fabs(v.y) * 1.5f));
      const float rise = std::max(0.2f, (lamp.y - p.y) / up);
      const float wanted = (lamp.x - p.x) / rise;  // across speed that meets the lamp
      const float miss = wanted - v.x;
      if (std::fabs(miss) > 30) {
        const float share = std::min(1.f, std::fabs(miss) / 300);
        offset = (miss > 0 ? -1.f : 1.f) * (half + kBallRadius * (0.15f + 0.45f * share));
      }
    }
    aim_ = p.x + offset;
    // The tree has no clock: after a few minutes a player who cannot reach the last lamps gives
    // up and lets the ball go by.
    if (inScene_ > kTreePatience) aim_ = p.x + (p.x < w / 2 ? 1 : -1) * (3 * half + 2 * kBallRadius);
  }
  finger_.dragToward({float(aim_), y}, kFingerSpeed * float(dt));
}

// --- Platform: the climber's moves through the zone keys ----------------------------------------

void BonusBot::playPlatform(DisasterPlatform& game, double dt) {
  if (game.isFinished()) {
    climber_.releaseAll();
    finishWhenShown(game, dt);
    return;
  }
  climber_.step(game);
}
