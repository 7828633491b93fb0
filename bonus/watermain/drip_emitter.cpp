// The drop test of a tap's drip emitter: bucket first, then the transformer, no allocation.
#include "bonus/watermain/drip_emitter.h"

#include "bonus/watermain/transformator.h"

using namespace engine;

// Tests each drop against the bucket and the transformer, then lets the base class advance the
// particles. Drops that land get a life of 0, and a frame's transformer hits go out as one hit()
// call with their sum.
Ref<ParticleSystemQuadM> ParticleSystemQuadM::create(const ParticleDef& def) {
  return engine::create<ParticleSystemQuadM>(def);
}

void ParticleSystemQuadM::update(float dt) {
  int hits = 0;
  const int count = getParticleCount();
  for (int j = 0; j < count; ++j) {
    const Vec2 p = getParticlePosition(j);
    if (p.y == 0) continue;
    const float X = p.x + reference_.x, Y = p.y + reference_.y;
    if (basket_) {
      const BasketRect& b = *basket_;
      // Only the upper three quarters catch: with y = 100 and height 40, Y must lie between 110
      // and 140.
      if (b.y + b.height > Y && Y > b.y + b.height / 4 && b.x - b.width / 2 < X && X < b.x + b.width / 2) {
        setParticleLife(j, 0);
      }
    }
    if (transformator_) {
      const Vec2 at = transformator_->position();
      const Size s = transformator_->size();
      if (at.y - s.height / 2 < Y && Y < at.y + s.height / 2 && at.x - 0.4f * s.width < X && X < at.x + 0.4f * s.width) {
        setParticleLife(j, 0);
        ++hits;
      }
    }
  }
  if (hits > 0 && transformator_) transformator_->hit(hits);
  ParticleSystemQuad::update(dt);
}
