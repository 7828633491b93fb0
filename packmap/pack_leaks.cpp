// Leak styles by system. Sizes follow the cell so that the effects fit the house on any screen.
#include "packmap/pack_leaks.h"

using engine::Color4F;
using engine::Vec2;

namespace {

// Describes the particle effect and looping sound for each system as plain values, without
// creating anything. leakStyleFor fills in what the styles share, then a switch sets the rest and
// may replace those shared values, so the defaults have to come first. Each case sets its particle
// count and life through setLife, which also derives the emission rate.
constexpr float k255 = 255.0f;

// The rate replaces particles as fast as they expire: 220 particles living 0.5 seconds need 440 a
// second. life must not be 0, because it is the divisor.
void setLife(engine::ParticleDef& d, int particles, float life, float lifeVar) {
  d.totalParticles = particles;
  d.life = life;
  d.lifeVar = lifeVar;
  d.emissionRate = float(particles) / life;
}

}  // namespace

LeakStyle leakStyleFor(int system, int c) {
  const float cf = float(c);
  // Integer division comes first, so a cell of 43 gives 10 and not 10.75.
  const float q = float(c / 4);
  LeakStyle s;
  engine::ParticleDef& d = s.def;
  d.duration = engine::kParticleDurationInfinity;
  d.posVar = Vec2(0, cf / 8);
  d.texture = "water.png";
  switch (system) {
    case 2:  // sparks
      d.texture = "spark.png";
      setLife(d, 30, 0.2f, 0.1f);
      d.startSize = cf / 2, d.startSizeVar = cf / 8, d.endSize = cf / 6;
      d.angle = 0, d.angleVar = 180;
      d.speed = 180, d.speedVar = 18;
      d.gravity = Vec2(0, -200);
      d.endSpinVar = 180;
      d.startColor = Color4F(1, 1, 1, 1);
      d.endColor = Color4F(80 / k255, 120 / k255, 1, 0.7f);
      d.additive = false;
      s.yOffset = q;
      s.sound = "sound.ogg/sparks.ogg";
      break;
    case 3:  // green drip
      setLife(d, 100, 0.4f, 0.25f);
      d.startSize = cf / 2, d.startSizeVar = cf / 10;
      // Copies the start values set just above, so the drops keep their size range; the order of
      // these two lines matters.
      d.endSize = d.startSize, d.endSizeVar = d.startSizeVar;
      d.angle = 90, d.angleVar = 10;
      d.speed = 200, d.speedVar = 30;
      d.gravity = Vec2(0, -1200);
      d.tangentialAccel = 7;
      // Widens the shared spread, which is vertical only, to a quarter cell sideways.
      d.posVar = Vec2(q, cf / 8);
      d.startColor = Color4F(50 / k255, 1, 50 / k255, 0.5f);
      d.endColor = Color4F(120 / k255, 153 / k255, 120 / k255, 0.4f);
      d.additive = false;
      s.zExtra = 1000;
      s.sound = "sound.ogg/water.ogg";
      break;
    case 4:  // binary digits
      d.texture = "binary.png";
      setLife(d, 40, 0.8f, 0.1f);
      d.startSize = cf / 6, d.startSizeVar = cf / 16, d.endSize = cf / 1.5f;
      d.angle = 0, d.angleVar = 180;
      d.speed = 50, d.speedVar = 18;
      d.gravity = Vec2(0, 0);
      d.endSpinVar = 180;
      d.startColor = Color4F(1, 1, 1, 1);
      d.endColor = Color4F(80 / k255, 1, 125 / k255, 0.1f);
      d.additive = false;
      s.yOffset = q;
      s.zExtra = 1000;
      s.sound = "sound.ogg/sparks.ogg";
      break;
    case 5:  // smoke
      setLife(d, 25, 1.5f, 0.4f);
      d.startSize = cf / 2, d.startSizeVar = cf / 8, d.endSize = cf, d.endSizeVar = q;
      d.angle = 0, d.angleVar = 360;
      d.speed = 10, d.speedVar = 3;
      d.gravity = Vec2(0, 50);
      d.radialAccel = 5, d.radialAccelVar = 3;
      // Differs from the other styles, which leave the position type at its default.
      d.positionType = engine::ParticlePositionType::Grouped;
      d.posVar = Vec2(cf / 8, cf / 8);
      d.startColor = Color4F(1, 1, 1, 0.9f);
      d.endColor = Color4F(1, 1, 1, 0.2f);
      d.additive = true;
      s.yOffset = q;
      s.sound = "sound.ogg/flame.ogg";
      break;
    case 6:  // flame
      setLife(d, 150, 0.7f, 0.15f);
      d.startSize = cf / 5, d.startSizeVar = cf / 10, d.endSize = 45;
      d.angle = 90, d.angleVar = 10;
      d.speed = 120, d.speedVar = 2;
      d.gravity = Vec2(0, 0);
      d.startColor = Color4F(180 / k255, 80 / k255, 80 / k255, 1);
      d.endColor = Color4F(0, 0, 180 / k255, 0.8f);
      d.additive = true;
      s.sound = "sound.ogg/flame.ogg";
      break;
    // Also catches a number outside 0..6, so a style with texture and sound is returned for each
    // input.
    default:  // 0 and 1: water jet
      setLife(d, 220, 0.5f, 0.25f);
      d.startSize = cf / 2, d.startSizeVar = cf / 10;
      d.endSize = d.startSize, d.endSizeVar = d.startSizeVar;
      d.angle = 90, d.angleVar = 10;
      d.speed = 540, d.speedVar = 30;
      d.gravity = Vec2(0, -1500);
      d.tangentialAccel = 7;
      d.startColor = Color4F(51 / k255, 204 / k255, 1, 1);
      d.endColor = Color4F(140 / k255, 140 / k255, 153 / k255, 1);
      d.additive = true;
      s.sound = "sound.ogg/water.ogg";
      break;
  }
  return s;
}
