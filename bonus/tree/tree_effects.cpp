// The tree game's particles: the snow, the burst when a lamp lights (or the ball goes), the
// flakes where the ball bounces, and the win's splash of fan rotors. The bursts come from two
// small pools made on first use and then reused in turn.
#include <array>

#include "bonus/tree/disaster_tree.h"
#include "engine/scene/actions/actions.h"

using namespace engine;

namespace {
constexpr Color4F kWhite{1, 1, 1, 1};
constexpr Color4F kGrayVar{kBonusGray.r / 255.f, kBonusGray.g / 255.f, kBonusGray.b / 255.f, 1};
constexpr Color4F kGrayVarClear{kBonusGray.r / 255.f, kBonusGray.g / 255.f, kBonusGray.b / 255.f, 0};

// The next slot of a pool, made with def the first time it comes round; then moved and restarted.
template <std::size_t N>
void burst(DisasterTree* scene, std::array<ParticleSystemQuad*, N>& pool, int& next, const ParticleDef& def,
           Vec2 point) {
  ParticleSystemQuad*& slot = pool[std::size_t(next)];
  next = (next + 1) % int(N);
  if (!slot) slot = scene->addChild(ParticleSystemQuad::create(def), 1);
  slot->setPosition(point);
  slot->resetSystem();
}
}  // namespace

void DisasterTree::createSnowEffect() {
  const float w = visibleSize.width, h = visibleSize.height;
  ParticleDef d = ParticleSystemQuad::snowDef();
  d.totalParticles = 100;
  d.life = 5;
  d.lifeVar = 1;
  d.posVar = Vec2(w / 2, h / 2);
  d.startColor = kWhite;
  d.startColorVar = kGrayVar;
  d.endColor = kWhite;
  d.endColorVar = kGrayVarClear;
  snow_ = addChild(ParticleSystemQuad::create(d), 1);
  snow_->setPosition(w / 2, h / 2);
  // From then on the snow falls from the top edge, after one more fall over the whole screen.
  snow_->runAction(Sequence::create({DelayTime::create(2), CallFunc::create([this, w, h] {
                                       snow_->resetSystem();
                                       snow_->addParticles(50);
                                       snow_->setPosition(w / 2, h);
                                       snow_->setPosVar(Vec2(w / 2, 0));
                                       snow_->setLife(10);
                                       snow_->setLifeVar(1);
                                     })}));
}

void DisasterTree::createConvertEffect(Vec2 point) {
  ParticleDef d = ParticleSystemQuad::explosionDef();
  d.totalParticles = 30;
  d.mode = ParticleEmitterMode::Radius;
  d.positionType = ParticlePositionType::Relative;
  d.life = 0.2f;
  d.endRadius = 72;
  d.endRadiusVar = 5;
  burst(this, convertPool, convertNext_, d, point);
}

void DisasterTree::createClashEffect(Vec2 point) {
  ParticleDef d = ParticleSystemQuad::explosionDef();
  d.totalParticles = 20;
  d.mode = ParticleEmitterMode::Radius;
  d.positionType = ParticlePositionType::Relative;
  d.texture = "snowflake.png";
  d.duration = 0.1f;
  d.life = 0.1f;
  d.startSize = float(cellSize) / 2;
  d.startSizeVar = float(cellSize) / 8;
  d.endSize = float(cellSize) / 8;
  d.endSizeVar = 0;
  d.endRadius = 36;
  d.endRadiusVar = 6;
  d.startColor = kWhite;
  d.startColorVar = kGrayVar;
  d.endColor = kWhite;
  d.endColorVar = kGrayVarClear;
  d.additive = true;
  burst(this, clashPool, clashNext_, d, point);
}

void DisasterTree::snowFlash() { waterFlash(0.75f * float(cellSize), "fan.png"); }
