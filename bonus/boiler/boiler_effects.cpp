// The boiler game's particle effects: the burner flames, the smoke of a burst tank, and the two
// jets of an overflowing one, which start fast and settle into a steady gush.
#include "bonus/boiler/disaster_boiler.h"

using namespace engine;

namespace {

constexpr const char* kJetRamp = "jetRamp";

Color4F rgb(int r, int g, int b, float a) { return Color4F(float(r) / 255, float(g) / 255, float(b) / 255, a); }

ParticleDef smokeDef(int particles) {
  ParticleDef d;
  d.texture = "smoke.png";
  d.totalParticles = particles;
  d.angle = 0;
  d.angleVar = 360;
  d.gravity = Vec2(0, 50);
  d.radialAccel = 7;
  d.radialAccelVar = 3;
  d.posVar = Vec2(15, 15);
  d.positionType = ParticlePositionType::Relative;
  d.startColor = rgb(255, 255, 255, 1);
  d.endColor = rgb(255, 255, 255, 0.2f);
  d.additive = true;
  return d;
}

ParticleDef jetDef(const char* texture, int particles) {
  ParticleDef d;
  d.texture = texture;
  d.totalParticles = particles;
  d.life = 1.6f;
  d.lifeVar = 0.25f;
  d.angle = 90;
  d.angleVar = 25;
  d.speed = 500;
  d.speedVar = 75;
  d.gravity = Vec2(0, -1200);
  d.tangentialAccel = 30;
  d.tangentialAccelVar = 10;
  d.posVar = Vec2(28.8f, 0);
  d.startColor = rgb(51, 204, 255, 1);
  d.endColor = rgb(140, 140, 153, 0.7f);
  d.additive = true;
  return d;
}

}  // namespace

ParticleSystemQuad* DisasterBoiler::createGas(Vec2 position, int z) {
  ParticleDef d;
  d.texture = "water.png";
  d.totalParticles = 50;
  d.life = 0.35f;
  d.lifeVar = 0.08f;
  d.startSize = 6;
  d.startSizeVar = 2;
  d.endSize = 36;
  d.angle = 90;
  d.angleVar = 8;
  d.speed = 120;
  d.speedVar = 2;
  d.posVar = Vec2(0, float(cellSize / 8));
  d.startColor = rgb(180, 80, 80, 1);
  d.endColor = rgb(0, 0, 180, 0.8f);
  d.additive = true;
  Ref<ParticleSystemQuad> fire = ParticleSystemQuad::create(d);
  fire->setPosition(position);
  return addChild(fire, z);
}

void DisasterBoiler::createWaterBoom() {
  if (waterBoom_) {
    waterBoom_->resetSystem();
    return;
  }
  ParticleDef d = smokeDef(100);
  d.duration = 0.2f;
  d.life = 0;
  d.lifeVar = 0.5f;
  d.startSize = 18;
  d.startSizeVar = 9;
  d.endSize = 144;
  d.endSizeVar = 36;
  d.speed = 400;
  d.speedVar = 100;
  Ref<ParticleSystemQuad> smoke = ParticleSystemQuad::create(d);
  smoke->setPosition(visibleSize.width / 2, visibleSize.height / 2);
  waterBoom_ = addChild(smoke, 602);
}

void DisasterBoiler::createWaterLow() {
  if (waterLow_) {
    waterLow_->resetSystem();
    return;
  }
  ParticleDef d = smokeDef(40);
  d.life = 1.5f;
  d.lifeVar = 0.4f;
  d.startSize = 18;
  d.startSizeVar = 4;
  d.endSize = 54;
  d.endSizeVar = 18;
  d.speed = 20;
  d.speedVar = 3;
  Ref<ParticleSystemQuad> smoke = ParticleSystemQuad::create(d);
  smoke->setPosition(visibleSize.width / 2, visibleSize.height / 2);
  waterLow_ = addChild(smoke, 602);
}

void DisasterBoiler::createWaterHigh() {
  if (waterHigh_) {
    waterHigh_->resetSystem();
    return;
  }
  const float c = float(cellSize);
  ParticleDef d = jetDef("water.png", 150);
  d.startSize = 1.5f * c;
  d.startSizeVar = 0.5f * c;
  d.endSize = 0.5f * c;
  Ref<ParticleSystemQuad> jet = ParticleSystemQuad::create(d);
  jet->setPosition(visibleSize.width / 2, visibleSize.height / 2 + 108);
  waterHigh_ = addChild(jet, 602);
  startJetRamp(waterHigh_, c);
}

void DisasterBoiler::createWaterHigh2() {
  if (waterHigh2_) {
    waterHigh2_->resetSystem();
    return;
  }
  const float c = float(cellSize);
  ParticleDef d = jetDef("drop.png", 100);
  d.startSize = 1.7f * c;
  d.startSizeVar = 1.45f * c;
  d.endSize = 1.45f * c;
  Ref<ParticleSystemQuad> jet = ParticleSystemQuad::create(d);
  jet->setPosition(visibleSize.width / 2, visibleSize.height / 2 + 108);
  waterHigh2_ = addChild(jet, 602);
  startJetRamp(waterHigh2_, 0.2f * c);
}

// Every 0.01 s the jet slows by 10 until it would drop below 200; then it settles: shorter
// lives and its steady end size.
void DisasterBoiler::startJetRamp(ParticleSystemQuad* jet, float settledEndSize) {
  jet->schedule(
      [jet, settledEndSize](float) {
        const float slower = jet->getSpeed() - 10;
        if (slower >= 200) {
          jet->setSpeed(slower);
          return;
        }
        jet->unschedule(kJetRamp);
        jet->setLife(0.8f);
        jet->setEndSize(settledEndSize);
      },
      0.01f, kJetRamp);
}
