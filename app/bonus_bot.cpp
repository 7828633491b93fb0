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
  lampLast_.clear();
  lampSpeed_.clear();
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

namespace {
constexpr float kLampRadius = 12;
constexpr float kPaddleBounce = 1.5f;  // the ball's restitution against the paddle's
constexpr float kBorderBounce = 0.8f;
constexpr float kSpeedLimit = 500;
// Corner landings tried, in tenths of the ball's radius beyond the paddle's end: further out a
// small error in the guess of where it comes down lets it by.
constexpr int kCornerSteps = 7;
}  // namespace

float BonusBot::treeShotScore(DisasterTree& game, Vec2 p, Vec2 v, float d, float half) const {
  // The way out: square on the top, or off the corner at the contact point.
  const float u = std::fabs(d) - half;
  Vec2 out;
  if (u <= 0) {
    out = Vec2(v.x, -kPaddleBounce * v.y);
  } else if (u < kBallRadius) {
    const Vec2 n = Vec2((d < 0 ? -1.f : 1.f) * u, std::sqrt(kBallRadius * kBallRadius - u * u)) * (1 / kBallRadius);
    const float vn = v.x * n.x + v.y * n.y;
    out = vn < 0 ? v - n * ((1 + kPaddleBounce) * vn) : v;
  } else {
    return -1e9f;  // missed
  }
  const float speed = out.length();
  if (speed > kSpeedLimit) out = out * (kSpeedLimit / speed);
  if (out.y <= 0) return -1e9f;
  // The flight, until it comes back down to where it started.
  const float w = game.getVisibleSize().width, h = game.getVisibleSize().height;
  const float step = 1.0f / 60, hit = kBallRadius + kLampRadius;
  float nearest = std::numeric_limits<float>::max();
  Vec2 q = p;
  for (int i = 1; i < 300; ++i) {
    out.y += kBallGravity * step;
    q += out * step;
    if (q.x < kBallRadius) q.x = 2 * kBallRadius - q.x, out.x = -kBorderBounce * out.x;
    if (q.x > w - kBallRadius) q.x = 2 * (w - kBallRadius) - q.x, out.x = -kBorderBounce * out.x;
    if (q.y > h - kBallRadius) q.y = 2 * (h - kBallRadius) - q.y, out.y = -kBorderBounce * out.y;
    if (q.y < p.y && out.y < 0) break;
    if (i % 2) continue;
    // Where each lamp will be by then, as it swings now (for a second at most: its string turns it).
    const float ahead = std::min(1.f, float(i) * step);
    for (const engine::Sprite* lamp : game.lamps()) {
      if (!lamp->getParent()) continue;
      const auto seen = lampSpeed_.find(lamp);
      const Vec2 at = lamp->getPosition() + (seen == lampSpeed_.end() ? Vec2() : seen->second * ahead);
      const float dist = at.distance(q);
      if (lamp->getTag() == DisasterTree::kUnlitLampTag) {
        if (dist < hit) return 1000 - float(i);  // lit on the way: sooner is better
        nearest = std::min(nearest, dist);
      } else if (dist < hit) {
        return -nearest - 50;  // a lit lamp turns it aside first: beyond that, no telling
      }
    }
  }
  // No lamp on the way: as near as it passes to one, and a square bounce is the safe default.
  return -nearest - (u > 0 ? 5 : 0);
}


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
  // The lamps' swing, frame to frame.
  for (const engine::Sprite* lamp : game.lamps()) {
    const Vec2 at = lamp->getPosition();
    const auto last = lampLast_.find(lamp);
    if (last != lampLast_.end() && dt > 0) lampSpeed_[lamp] = (at - last->second) / float(dt);
    lampLast_[lamp] = at;
  }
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
    float arrive = 0;  // seconds until it comes down to the paddle
    for (int i = 0; i < 240 && !(p.y <= meet && v.y < 0); ++i, arrive += step) {
      v.y += kBallGravity * step;
      p += v * step;
      if (p.x < kBallRadius) p.x = 2 * kBallRadius - p.x, v.x = -v.x;
      if (p.x > w - kBallRadius) p.x = 2 * (w - kBallRadius) - p.x, v.x = -v.x;
      if (p.y > h - kBallRadius) p.y = 2 * (h - kBallRadius) - p.y, v.y = -v.y;
    }
    // The paddle is a flat box: met on its top the ball keeps its way across; met on a corner it
    // leaves along the line from the corner to its centre. So where on the paddle it lands picks
    // its new way: each reachable landing is tried on the ball's flight (walls and ceiling
    // included), and the one whose flight meets an unlit lamp soonest is taken.
    const float half = paddle->getBoundingBox().size.width / 2;
    const float reach = kFingerSpeed * std::max(0.f, arrive - 0.05f);
    const float now = paddle->getPositionX();
    float bestOffset = 0, bestScore = -std::numeric_limits<float>::max();
    for (int k = -kCornerSteps; k <= kCornerSteps; ++k) {
      // k = 0: square on the top; otherwise a corner, |k| tenths of the radius beyond the end.
      const float offset = k == 0 ? 0 : (k < 0 ? -1.f : 1.f) * (half + kBallRadius * float(std::abs(k)) / 10.5f);
      const float centre = std::clamp(p.x - offset, half, std::max(half, w - half));
      if (std::fabs(centre - now) > reach + 2) continue;
      const float score = treeShotScore(game, p, v, p.x - centre, half);
      if (score > bestScore) bestScore = score, bestOffset = p.x - centre;
    }
    // None within reach yet: under the ball, as fast as the finger goes.
    aim_ = bestScore > -std::numeric_limits<float>::max() ? p.x - bestOffset : p.x;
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
