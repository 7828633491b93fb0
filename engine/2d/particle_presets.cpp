// The engine's own particle presets: gently falling snow and a warm, short explosion.
#include "engine/2d/particle_system.h"

namespace engine {

ParticleDef ParticleSystemQuad::snowDef() {
  ParticleDef d;
  d.totalParticles = 700;
  d.duration = kParticleDurationInfinity;
  // Fast enough that flakes living ten seconds cross a phone screen.
  d.gravity = {0, -6};
  d.speed = 40;
  d.speedVar = 10;
  d.radialAccel = 0;
  d.tangentialAccel = 0;
  d.tangentialAccelVar = 2;
  d.angle = -90;
  d.angleVar = 5;
  d.life = 45;
  d.lifeVar = 15;
  d.startSize = 8;
  d.startSizeVar = 4;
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
  // A small life variance keeps a burst a burst when a caller shortens the life.
  d.life = 1;
  d.lifeVar = 0.1f;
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
