// The emitters' settings, as the game has always tuned them.
#include "game/game_effects.h"

#include "core/settings.h"
#include "engine/2d/particle_system.h"

using engine::Ref;

Ref<engine::Node> makeRingBurst(int cell) {
  engine::ParticleDef d;
  d.totalParticles = 300;
  d.texture = "stars.png";
  d.duration = 0.2f;
  d.life = 0;
  d.lifeVar = 1.5f;
  d.angle = 360;
  d.angleVar = 360;
  d.gravity = {27, 25};
  d.speed = 250;
  d.speedVar = 60;
  d.posVar = {static_cast<float>(cell / 8), 0};
  d.startSize = 40;
  d.startSizeVar = 30;
  d.endSize = 25;
  d.startColor = engine::Color4F(206 / 255.f, 139 / 255.f, 104 / 255.f, 0.8f);
  d.startColorVar = engine::Color4F(56 / 255.f, 59 / 255.f, 61 / 255.f, 0.2f);
  d.endColor = engine::Color4F(0, 0, 0, 1);
  d.endColorVar = engine::Color4F(0.3f, 0.3f, 0.3f, 0.2f);
  d.additive = true;
  if (reduceMotion()) {
    // The win still shows at the source, as a few slow stars rather than a ring across the board.
    d.totalParticles = 24;
    d.speed = 40;
    d.speedVar = 10;
  }
  d.emissionRate = d.totalParticles / d.life;  // a life of 0: the whole count at once
  auto ring = engine::ParticleSystemQuad::create(d);
  ring->stopSystem();
  return ring;
}

Ref<engine::Node> makeSparkEmitter(int cell) {
  engine::ParticleDef d;
  d.totalParticles = 50;
  d.texture = "spark.png";
  d.duration = engine::kParticleDurationInfinity;
  d.life = 0.8f;
  d.lifeVar = 0.4f;
  d.angle = 0;
  d.angleVar = 360;
  d.startSize = static_cast<float>(cell);
  d.startSizeVar = cell / 4.0f;
  d.endSize = cell / 4.0f;
  d.startSpinVar = 45;
  d.speed = 20;
  d.speedVar = 5;
  d.startColor = engine::Color4F(200 / 255.f, 200 / 255.f, 200 / 255.f, 1);
  d.endColor = engine::Color4F(0, 0, 0, 1);
  d.emissionRate = 50 / 0.8f;
  // Added light: the sparks fade out through black instead of leaving soot on the board.
  d.additive = true;
  auto spark = engine::ParticleSystemQuad::create(d);
  spark->stopSystem();
  return spark;
}

void startEmitter(engine::Node* emitter, bool removeWhenDone) {
  auto* system = static_cast<engine::ParticleSystemQuad*>(emitter);
  // Set only now: an idle emitter that is still waiting for its start counts as finished.
  if (removeWhenDone) system->setAutoRemoveOnFinish(true);
  system->resetSystem();
}

void stopEmitter(engine::Node* emitter) { static_cast<engine::ParticleSystemQuad*>(emitter)->stopSystem(); }
