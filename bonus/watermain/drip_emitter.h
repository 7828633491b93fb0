// The drip emitter of a water-main tap: a quad particle system that, every frame before its own
// update, takes the drops the bucket catches and counts those that reach the transformer.
#pragma once

#include "engine/2d/particle_system.h"

class Transformator;

// The bucket's catch zone: x is the bucket's centre, y its bottom.
struct BasketRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class ParticleSystemQuadM : public engine::ParticleSystemQuad {
 public:
  static engine::Ref<ParticleSystemQuadM> create(const engine::ParticleDef& def);
  using ParticleSystemQuad::ParticleSystemQuad;

  // The reference point drops are measured from (the tap pipe's position in the scene).
  void setEmitterPos(engine::Vec2 point) { reference_ = point; }
  void setBasket(const BasketRect* basket) { basket_ = basket; }
  void setTransformator(Transformator* transformator) { transformator_ = transformator; }

  void update(float dt) override;

 private:
  const BasketRect* basket_ = nullptr;
  engine::Vec2 reference_;
  Transformator* transformator_ = nullptr;
};
