// The engine's own particle presets: gently falling snow and a warm, short explosion.
#include "engine/particle_system.h"

namespace engine {

ParticleDef ParticleSystemQuad::snowDef() {
  ParticleDef d;
  d.totalParticles = 700;
  d.duration = kParticleDurationInfinity;
  d.gravity = {0, -1};
  d.speed = 5;
  d.speedVar = 1;
  d.radialAccel = 0;
  d.tangentialAccel = 0;
  d.tangentialAccelVar = 1;
  d.angle = -90;
  d.angleVar = 5;
  d.life = 45;
  d.lifeVar = 15;
  d.startSize = 10;
  d.startSizeVar = 5;
  d.endSize = kParticleStartSizeEqualToEndSize;
  d.startColor = {1, 1, 1, 1};
  d.startColorVar = {0, 0, 0, 0};
  d.endColor = {1, 1, 1, 0};
  d.endColorVar = {0, 0, 0, 0};
  d.emissionRate = 10;
  d.positionType = ParticlePositionType::Free;
  return d;
}

ParticleDef ParticleSystemQuad::explosionDef() {
  ParticleDef d;
  d.totalParticles = 300;
  d.duration = 0.1f;
  d.gravity = {0, 0};
  d.speed = 120;
  d.speedVar = 40;
  d.angle = 90;
  d.angleVar = 360;
  d.life = 1;
  d.lifeVar = 0.5f;
  d.startSize = 12;
  d.startSizeVar = 6;
  d.endSize = 4;
  d.startColor = {1, 0.75f, 0.3f, 1};
  d.startColorVar = {0, 0.2f, 0.2f, 0};
  d.endColor = {1, 0.2f, 0.1f, 0};
  d.endColorVar = {0, 0.1f, 0.1f, 0};
  d.emissionRate = 300 / 0.1f;
  d.additive = true;
  d.positionType = ParticlePositionType::Free;
  return d;
}

Ref<ParticleSystemQuad> ParticleSystemQuad::createSnow() { return create(snowDef()); }
Ref<ParticleSystemQuad> ParticleSystemQuad::createExplosion() { return create(explosionDef()); }

}  // namespace engine
