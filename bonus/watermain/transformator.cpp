// Hits, flashes, breaking and smoke of the water-main game's transformer.
#include "bonus/watermain/transformator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "bonus/bonus_frame.h"
#include "core/switches.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"

using namespace engine;

// Keeps the transformer's remaining health and shows the damage. setSprite has to come before
// loadLightnings, which attaches its flashes to the sprite and does nothing without one. Each
// hit() lowers the health and then starts a flash, plays a sound or breaks the box; flashes are
// only tweens, so they show through the per-frame update(). Once broken_ is set nothing here
// clears it, and later hits are ignored.
void Transformator::setMaxHealth(int n) {
  maxHealth_ = n;
  health_ = n;
}

// Position and size are taken once, and the drop test uses these copies; if the sprite moves or
// changes size, this must be called again.
void Transformator::setSprite(Sprite* sprite) {
  sprite_ = sprite;
  position_ = sprite->getPosition();
  size_ = sprite->getContentSize();
}

void Transformator::loadLightnings(const char* file) {
  if (!sprite_) return;
  const Size s = sprite_->getContentSize();
  for (int i = 0; i < 4; ++i) {
    Ref<Sprite> flash = Sprite::create(file);
    flash->setPosition(s.width / 2, s.height / 2);
    flash->setOpacity(0);
    flash->setFlippedX(i == 1 || i == 3);
    flash->setFlippedY(i == 2 || i == 3);
    lightnings_[std::size_t(i)] = sprite_->addChild(flash);
  }
}

void Transformator::hit(int n) {
  if (broken_ || hitsStopped_ || n < 1 || health_ < 1) return;
  const int before = health_;
  health_ = std::max(health_ - n, 0);
  // Compares with the health before the hit, so overshooting counts as breaking: 5 drops on a
  // health of 3 store 0 and break it. A hit during a flash costs health but does not restart the
  // flash.
  if (n >= before) {
    breakDown();
  } else if (sprite_ && !flash_.running()) {
    flash();
  } else if (n == 2) {
    playEffect("sound.ogg/trans_hit.ogg");
  }
  if (healthBar_) {
    healthBar_->stopAllActions();
    // The product is widened to 64 bits so that a large health times 100 cannot overflow, and a
    // maximum of 0 gives 0 instead of a division by zero. The division truncates: 7 of 30 shows
    // 23.
    healthBar_->setPercentage(float(maxHealth_ > 0 ? std::int64_t{health_} * 100 / maxHealth_ : 0));
  }
}

// A flash tints the box red and back in 0.2 s, and fades the next lightning in and out in 0.6 s.
void Transformator::flash() {
  flash_.start(0, 1, 0.2f);
  if (lightnings_[std::size_t(lightningIndex_)]) lightningFades_[std::size_t(lightningIndex_)].start(0, 1, 0.6f);
  // The index moves on even when no lightning is loaded, and wraps from 3 to 0.
  lightningIndex_ = (lightningIndex_ + 1) % 4;
  playEffect("sound.ogg/trans_hit.ogg");
}

namespace {
// Up and down again: 0 at both ends of the progress, 1 half-way.
float peak(float progress) { return progress < 0.5f ? 2 * progress : 2 * (1 - progress); }
}  // namespace

void Transformator::update(float dt) {
  if (flash_.step(dt) && sprite_) {
    // Green and blue drop from 255 to 128 half-way and return to 255, so a finished flash leaves
    // no tint.
    const auto gb = static_cast<std::uint8_t>(std::lround(255 - 127 * peak(flash_.value())));
    sprite_->setColor(Color3B(255, gb, gb));
  }
  for (std::size_t i = 0; i < lightnings_.size(); ++i) {
    if (lightningFades_[i].step(dt) && lightnings_[i])
      lightnings_[i]->setOpacity(static_cast<std::uint8_t>(std::lround(255 * peak(lightningFades_[i].value()))));
  }
}

void Transformator::breakDown() {
  // The flash must stop before the box turns grey, or the next update() would paint its tint over
  // it.
  flash_.stop();
  if (sprite_) {
    sprite_->stopAllActions();
    sprite_->setColor(kBonusGray);
  }
  broken_ = true;
  if (star_) {
    const float angle = float(std::rand() % 720 - 360);
    star_->setGlobalZOrder(1000);
    const Vec2 to(star_->getPositionX(), -3 * star_->getContentSize().height);
    star_->runAction(Sequence::create(
        TintTo::create(0.5f, kBonusGray),
        Spawn::create(RotateBy::create(1, angle), EaseQuadraticActionIn::create(MoveTo::create(1, to))),
        RemoveSelf::create()));
    // The falling star removes itself at the end of its sequence, so the pointer is dropped now.
    star_ = nullptr;
  }
  smokeStart();
}

void Transformator::smokeStart() {
  if (smoke_ || !sprite_) return;
  const Size s = sprite_->getContentSize();
  ParticleDef d;
  d.texture = "smoke.png";
  d.totalParticles = 30;
  d.duration = kParticleDurationInfinity;
  d.positionType = ParticlePositionType::Relative;
  d.life = 4;
  d.lifeVar = 1.5f;
  d.startSize = 60;
  d.startSizeVar = 10;
  d.endSize = 30;
  d.endSizeVar = 5;
  d.gravity = Vec2(7, 0);
  d.angle = 90;
  d.angleVar = 5;
  d.speed = 25;
  d.speedVar = 10;
  // The spread goes both ways from the centre: on a box 90 wide, smoke rises from the middle 60.
  d.posVar = Vec2(s.width / 3, s.height / 3);
  d.startColor = Color4F(0.8f, 0.8f, 0.8f, 0.5f);
  d.endColor = Color4F(0, 0, 0, 0.1f);
  d.emissionRate = -1;
  d.additive = false;
  Ref<ParticleSystemQuad> smoke = ParticleSystemQuad::create(d);
  smoke->setPosition(s.width / 2, s.height / 2);
  smoke_ = sprite_->addChild(smoke);
  smoke_->resetSystem();
}
