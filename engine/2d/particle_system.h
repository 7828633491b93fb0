// The quad particle system: an emitter node whose particles are textured quads that are born
// with randomised properties (life, size, spin, direction, speed, colour), move by gravity and
// radial/tangential acceleration (gravity mode) or orbit the emitter (radius mode), and fade
// from their start to their end colour over their life. All particles of an emitter go to the
// renderer as one draw command; the buffers are sized once, so a frame allocates nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/render/texture.h"

namespace engine {

// Particle data hold each particle's offset from the emitter at emission; the position type
// decides only how that is drawn when the emitter or its parents move.
enum class ParticlePositionType {
  Free,      // stays where it was emitted in the world
  Relative,  // follows the emitter's parent
  Grouped,   // follows the emitter
};

enum class ParticleEmitterMode { Gravity, Radius };

inline constexpr float kParticleDurationInfinity = -1;
inline constexpr float kParticleStartSizeEqualToEndSize = -1;
inline constexpr float kParticleStartRadiusEqualToEndRadius = -1;

// Everything an emitter is made of, with defaults; angles in degrees (0 = right, 90 = up),
// sizes in points, colours 0..1, a variance v gives a value uniformly within +-v.
struct ParticleDef {
  int totalParticles = 100;
  std::string texture;  // picture name; "" = the engine's soft dot
  float duration = kParticleDurationInfinity;
  float life = 1, lifeVar = 0;
  float startSize = 10, startSizeVar = 0;
  float endSize = kParticleStartSizeEqualToEndSize, endSizeVar = 0;
  float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
  float angle = 90, angleVar = 0;
  ParticleEmitterMode mode = ParticleEmitterMode::Gravity;
  // Gravity mode.
  Vec2 gravity;
  float speed = 0, speedVar = 0;
  float radialAccel = 0, radialAccelVar = 0;
  float tangentialAccel = 0, tangentialAccelVar = 0;
  // Radius mode.
  float startRadius = 0, startRadiusVar = 0;
  float endRadius = kParticleStartRadiusEqualToEndRadius, endRadiusVar = 0;
  float rotatePerSecond = 0, rotatePerSecondVar = 0;
  Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
  Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
  // Particles per second; a negative value means totalParticles / life.
  float emissionRate = -1;
  Vec2 sourcePosition;  // where particles start, in the emitter's coordinates
  Vec2 posVar;
  ParticlePositionType positionType = ParticlePositionType::Free;
  bool additive = false;
  bool autoRemoveOnFinish = false;
};

class ParticleSystemQuad : public Node {
 public:
  struct Particle {
    Vec2 pos;    // offset from the emitter's origin at emission
    Vec2 start;  // that origin: world point (free) or position in the parent (relative)
    Color4F color, deltaColor;
    float size, deltaSize;
    float rotation, deltaRotation;
    float timeToLive;
    // Gravity mode.
    Vec2 dir;
    float radialAccel, tangentialAccel;
    // Radius mode.
    float angle, degreesPerSecond, radius, deltaRadius;
  };

  static Ref<ParticleSystemQuad> create(const ParticleDef& def = {});
  static Ref<ParticleSystemQuad> createWithTotalParticles(int count);
  // The engine's presets; the game overrides what it needs afterwards.
  static Ref<ParticleSystemQuad> createSnow();
  static Ref<ParticleSystemQuad> createExplosion();
  static ParticleDef snowDef();
  static ParticleDef explosionDef();

  explicit ParticleSystemQuad(const ParticleDef& def) : def_(def) {}
  bool init() override;

  // --- Running ------------------------------------------------------------------------------
  // Clears the live particles and starts emitting again from the beginning.
  void resetSystem();
  // Stops emitting; live particles run out their life.
  void stopSystem();
  bool isActive() const { return active_; }
  // Emits count particles now (within the total).
  void addParticles(int count);
  int getParticleCount() const { return count_; }
  bool isFull() const { return count_ >= def_.totalParticles; }

  // Subclasses that step the live particles themselves override update, walk the particles
  // (position relative to the emitter, remaining life) and then call this. Ages particles and
  // drops those whose life is <= 0, then emits, then moves them.
  void update(float dt) override;
  Particle& particleAt(int i) { return particles_[static_cast<std::size_t>(i)]; }
  Vec2 getParticlePosition(int i) const { return particles_[static_cast<std::size_t>(i)].pos; }
  float getParticleLife(int i) const { return particles_[static_cast<std::size_t>(i)].timeToLive; }
  void setParticleLife(int i, float life) { particles_[static_cast<std::size_t>(i)].timeToLive = life; }
  // Where particle i is drawn, in world points (its position type applied).
  Vec2 getParticleWorldPosition(int i) const;

  // --- Properties -------------------------------------------------------------------------------
  const ParticleDef& getDef() const { return def_; }
  // Replaces every property at once (the live particles stay; the buffers follow the total).
  void setDef(const ParticleDef& def);
  void setTotalParticles(int count);
  int getTotalParticles() const { return def_.totalParticles; }
  void setTexture(const std::string& file);
  void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_.get(); }
  void setDuration(float d) { def_.duration = d; }
  float getDuration() const { return def_.duration; }
  void setLife(float v) { def_.life = v; }
  void setLifeVar(float v) { def_.lifeVar = v; }
  float getLife() const { return def_.life; }
  void setStartSize(float v) { def_.startSize = v; }
  void setStartSizeVar(float v) { def_.startSizeVar = v; }
  void setEndSize(float v) { def_.endSize = v; }
  void setEndSizeVar(float v) { def_.endSizeVar = v; }
  void setStartSpin(float v) { def_.startSpin = v; }
  void setStartSpinVar(float v) { def_.startSpinVar = v; }
  void setEndSpin(float v) { def_.endSpin = v; }
  void setEndSpinVar(float v) { def_.endSpinVar = v; }
  void setAngle(float v) { def_.angle = v; }
  void setAngleVar(float v) { def_.angleVar = v; }
  void setEmitterMode(ParticleEmitterMode m) { def_.mode = m; }
  void setGravity(Vec2 g) { def_.gravity = g; }
  void setSpeed(float v) { def_.speed = v; }
  void setSpeedVar(float v) { def_.speedVar = v; }
  float getSpeed() const { return def_.speed; }
  void setRadialAccel(float v) { def_.radialAccel = v; }
  void setRadialAccelVar(float v) { def_.radialAccelVar = v; }
  void setTangentialAccel(float v) { def_.tangentialAccel = v; }
  void setTangentialAccelVar(float v) { def_.tangentialAccelVar = v; }
  void setStartRadius(float v) { def_.startRadius = v; }
  void setStartRadiusVar(float v) { def_.startRadiusVar = v; }
  void setEndRadius(float v) { def_.endRadius = v; }
  void setEndRadiusVar(float v) { def_.endRadiusVar = v; }
  void setRotatePerSecond(float v) { def_.rotatePerSecond = v; }
  void setRotatePerSecondVar(float v) { def_.rotatePerSecondVar = v; }
  void setStartColor(const Color4F& c) { def_.startColor = c; }
  void setStartColorVar(const Color4F& c) { def_.startColorVar = c; }
  void setEndColor(const Color4F& c) { def_.endColor = c; }
  void setEndColorVar(const Color4F& c) { def_.endColorVar = c; }
  const Color4F& getEndColor() const { return def_.endColor; }
  void setEmissionRate(float r) { def_.emissionRate = r; }
  float getEmissionRate() const;
  void setSourcePosition(Vec2 p) { def_.sourcePosition = p; }
  void setPosVar(Vec2 v) { def_.posVar = v; }
  Vec2 getPosVar() const { return def_.posVar; }
  void setPositionType(ParticlePositionType t) { def_.positionType = t; }
  ParticlePositionType getPositionType() const { return def_.positionType; }
  void setBlendAdditive(bool a) { def_.additive = a; }
  bool isBlendAdditive() const { return def_.additive; }
  void setAutoRemoveOnFinish(bool r) { def_.autoRemoveOnFinish = r; }
  // Seeds the emitter's own random generator (the game's rand() is never touched).
  void setRandomSeed(std::uint32_t seed) { rng_ = seed ? seed : 1; }

  void onEnter() override;
  void draw(RenderContext& ctx, const AffineTransform& toWorld) override;

 private:
  float random11();  // uniform in [-1, 1]
  // The space the particles' points are drawn in, given the emitter's content-to-world transform.
  AffineTransform drawSpace(const AffineTransform& toWorld) const;
  void emitOne();
  void reserveBuffers();

  ParticleDef def_;
  Ref<Texture> texture_;
  std::vector<Particle> particles_;
  int count_ = 0;
  bool active_ = true;
  float elapsed_ = 0;
  float emitCounter_ = 0;
  std::uint32_t rng_ = 1;
  bool removalQueued_ = false;
  // Draw buffers, sized to the total once.
  std::vector<Vec2> quadPos_;
  std::vector<Vec2> quadUV_;
  std::vector<Color4B> quadColor_;
  std::vector<int> quadIndex_;
};

}  // namespace engine
