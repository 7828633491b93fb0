// The boiler game's particle effects: the burner flames, the smoke of a burst tank, and the two
// jets of an overflowing one, which start fast and settle into a steady gush.
#include "bonus/boiler/disaster_boiler.h"

using namespace engine;

namespace {

// Both jets can use this one key, because each schedules its ramp on its own node.
constexpr const char* kJetRamp = "jetRamp";
// One above the 601 that boiler_play.cpp gives the tank hole, so the effects draw over it.
constexpr int kTankEffectsZ = 602;

// Colour channels come in as 0 to 255 and alpha as 0 to 1: rgb(51, 204, 255, 1) gives 0.2, 0.8, 1,
// 1.
Color4F rgb(int r, int g, int b, float a) { return Color4F(float(r) / 255, float(g) / 255, float(b) / 255, a); }

// Holds what the two smokes share; life, sizes and speed are left to the caller. The angle
// variance of 360 sends particles out in every direction.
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

// Launches upwards at about 500 and lets the strong downward gravity bend the spray back. Sizes
// are left to the caller, and startJetRamp later changes the speed, life and end size set here.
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

// The pointer is taken by reference, so the first call stores the new node in the scene's member.
// Later calls only restart that node and ignore d and position. The result is true just when the
// node was made.
bool DisasterBoiler::restartOrAdd(ParticleSystemQuad*& effect, const ParticleDef& d, Vec2 position) {
  if (effect) {
    effect->resetSystem();
    return false;
  }
  effect = addChild(ParticleSystemQuad::create(d), kTankEffectsZ);
  effect->setPosition(position);
  return true;
}

void DisasterBoiler::createWaterBoom() {
  ParticleDef d = smokeDef(100);
  // Emission lasts 0.2 s, which makes this a single puff.
  d.duration = 0.2f;
  d.life = 0;
  d.lifeVar = 0.5f;
  d.startSize = 18;
  d.startSizeVar = 9;
  d.endSize = 144;
  d.endSizeVar = 36;
  d.speed = 400;
  d.speedVar = 100;
  restartOrAdd(waterBoom_, d, Vec2(visibleSize.width / 2, visibleSize.height / 2));
}

void DisasterBoiler::createWaterLow() {
  ParticleDef d = smokeDef(40);
  d.life = 1.5f;
  d.lifeVar = 0.4f;
  d.startSize = 18;
  d.startSizeVar = 4;
  d.endSize = 54;
  d.endSizeVar = 18;
  d.speed = 20;
  d.speedVar = 3;
  restartOrAdd(waterLow_, d, Vec2(visibleSize.width / 2, visibleSize.height / 2));
}

void DisasterBoiler::createWaterHigh() {
  const float c = float(cellSize);
  ParticleDef d = jetDef("water.png", 150);
  d.startSize = 1.5f * c;
  d.startSizeVar = 0.5f * c;
  d.endSize = 0.5f * c;
  // The ramp starts only with a new jet, so a repeated call can't put a second one on the same
  // node. Here the end size grows from half a cell to a whole one on settling.
  if (restartOrAdd(waterHigh_, d, Vec2(visibleSize.width / 2, visibleSize.height / 2 + 108)))
    startJetRamp(waterHigh_, c);
}

void DisasterBoiler::createWaterHigh2() {
  const float c = float(cellSize);
  ParticleDef d = jetDef("drop.png", 100);
  d.startSize = 1.7f * c;
  d.startSizeVar = 1.45f * c;
  d.endSize = 1.45f * c;
  // These drops go the other way: their end size falls from 1.45 cells to 0.2 on settling.
  if (restartOrAdd(waterHigh2_, d, Vec2(visibleSize.width / 2, visibleSize.height / 2 + 108)))
    startJetRamp(waterHigh2_, 0.2f * c);
}

// Every 0.01 s the jet slows by 10 until it would drop below 200; then it settles: shorter
// lives and its steady end size.
void DisasterBoiler::startJetRamp(ParticleSystemQuad* jet, float settledEndSize) {
  jet->schedule(
      [jet, settledEndSize](float) {
        // From 500, the 30th call reaches exactly 200, which is still allowed; the 31st would give
        // 190 and settles the jet instead.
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
