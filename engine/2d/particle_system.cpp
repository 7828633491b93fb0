// Emission, the per-frame step and the quads of the particle system.
#include "engine/2d/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/director.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/scheduler.h"

namespace engine {
namespace {

std::uint32_t nextSeed() {
  static std::uint32_t counter = 0;
  return 0x9E3779B9u * ++counter | 1u;
}

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }

// The engine's own particle picture: a soft white dot.
Texture* defaultDot() {
  static const char* kKey = "engine/particle-dot";
  TextureCache* cache = Director::getInstance()->getTextureCache();
  if (Texture* t = cache->getTextureForKey(kKey)) return t;
  Image img;
  img.width = img.height = 32;
  img.rgba.resize(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float dx = (x + 0.5f - 16) / 16, dy = (y + 0.5f - 16) / 16;
      float d = std::sqrt(dx * dx + dy * dy);
      float a = d >= 1 ? 0 : (1 - d) * (1 - d) * (3 - 2 * (1 - d)) * 1.0f;
      std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * 32 + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = toByte(a);
    }
  return cache->addImage(img, kKey);
}

}  // namespace

Ref<ParticleSystemQuad> ParticleSystemQuad::create(const ParticleDef& def) {
  return engine::create<ParticleSystemQuad>(def);
}

Ref<ParticleSystemQuad> ParticleSystemQuad::createWithTotalParticles(int count) {
  ParticleDef def;
  def.totalParticles = count;
  return create(def);
}

bool ParticleSystemQuad::init() {
  rng_ = nextSeed();
  if (def_.texture.empty())
    texture_ = defaultDot();
  else
    texture_ = Director::getInstance()->getTextureCache()->addImage(def_.texture);
  reserveBuffers();
  return true;
}

void ParticleSystemQuad::setDef(const ParticleDef& def) {
  std::string oldTexture = def_.texture;
  def_ = def;
  if (def_.texture != oldTexture) setTexture(def_.texture);
  reserveBuffers();
}

void ParticleSystemQuad::reserveBuffers() {
  def_.totalParticles = std::max(0, def_.totalParticles);
  const auto total = static_cast<std::size_t>(def_.totalParticles);
  count_ = std::min(count_, def_.totalParticles);
  if (particles_.size() == total) return;
  particles_.resize(total);
  quadPos_.resize(total * 4);
  quadColor_.resize(total * 4);
  quadUV_.resize(total * 4);
  quadIndex_.resize(total * 6);
  for (std::size_t i = 0; i < total; ++i) {
    quadUV_[4 * i + 0] = {0, 1};
    quadUV_[4 * i + 1] = {1, 1};
    quadUV_[4 * i + 2] = {1, 0};
    quadUV_[4 * i + 3] = {0, 0};
    const int b = static_cast<int>(4 * i);
    const int idx[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(idx, idx + 6, quadIndex_.begin() + static_cast<std::ptrdiff_t>(6 * i));
  }
}

void ParticleSystemQuad::setTotalParticles(int count) {
  def_.totalParticles = count;
  reserveBuffers();
}

void ParticleSystemQuad::setTexture(const std::string& file) {
  def_.texture = file;
  texture_ = file.empty() ? defaultDot() : Director::getInstance()->getTextureCache()->addImage(file);
}

void ParticleSystemQuad::setTexture(Texture* texture) { texture_ = texture; }

float ParticleSystemQuad::getEmissionRate() const {
  if (def_.emissionRate >= 0) return def_.emissionRate;
  if (def_.life <= 0) return std::numeric_limits<float>::infinity();
  return static_cast<float>(def_.totalParticles) / def_.life;
}

void ParticleSystemQuad::onEnter() {
  Node::onEnter();
  getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, kUpdatePriorityParticles, false);
}

void ParticleSystemQuad::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  count_ = 0;
  removalQueued_ = false;
}

void ParticleSystemQuad::stopSystem() {
  active_ = false;
  elapsed_ = def_.duration;
  emitCounter_ = 0;
}

float ParticleSystemQuad::random11() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

void ParticleSystemQuad::addParticles(int count) {
  for (int i = 0; i < count && count_ < def_.totalParticles; ++i) emitOne();
}

void ParticleSystemQuad::emitOne() {
  Particle& p = particles_[static_cast<std::size_t>(count_++)];
  const ParticleDef& d = def_;
  p.timeToLive = std::max(0.0f, d.life + d.lifeVar * random11());
  const float ttl = p.timeToLive;
  const float inv = ttl > 0 ? 1 / ttl : 0;

  p.pos.x = d.sourcePosition.x + d.posVar.x * random11();
  p.pos.y = d.sourcePosition.y + d.posVar.y * random11();

  Color4F s{clamp01(d.startColor.r + d.startColorVar.r * random11()), clamp01(d.startColor.g + d.startColorVar.g * random11()),
            clamp01(d.startColor.b + d.startColorVar.b * random11()), clamp01(d.startColor.a + d.startColorVar.a * random11())};
  Color4F e{clamp01(d.endColor.r + d.endColorVar.r * random11()), clamp01(d.endColor.g + d.endColorVar.g * random11()),
            clamp01(d.endColor.b + d.endColorVar.b * random11()), clamp01(d.endColor.a + d.endColorVar.a * random11())};
  p.color = s;
  p.deltaColor = {(e.r - s.r) * inv, (e.g - s.g) * inv, (e.b - s.b) * inv, (e.a - s.a) * inv};

  float startSize = std::max(0.0f, d.startSize + d.startSizeVar * random11());
  p.size = startSize;
  if (d.endSize == kParticleStartSizeEqualToEndSize) {
    p.deltaSize = 0;
  } else {
    float endSize = std::max(0.0f, d.endSize + d.endSizeVar * random11());
    p.deltaSize = (endSize - startSize) * inv;
  }

  float startSpin = d.startSpin + d.startSpinVar * random11();
  float endSpin = d.endSpin + d.endSpinVar * random11();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) * inv;

  switch (d.positionType) {
    case ParticlePositionType::Free: p.start = getNodeToWorldTransform().apply({0, 0}); break;
    case ParticlePositionType::Relative: p.start = getNodeToParentTransform().apply({0, 0}); break;
    case ParticlePositionType::Grouped: p.start = {0, 0}; break;
  }

  const float a = degreesToRadians(d.angle + d.angleVar * random11());
  if (d.mode == ParticleEmitterMode::Gravity) {
    const float speed = d.speed + d.speedVar * random11();
    p.dir = {std::cos(a) * speed, std::sin(a) * speed};
    p.radialAccel = d.radialAccel + d.radialAccelVar * random11();
    p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVar * random11();
  } else {
    const float startRadius = d.startRadius + d.startRadiusVar * random11();
    const float endRadius = d.endRadius == kParticleStartRadiusEqualToEndRadius ? startRadius
                                                                                 : d.endRadius + d.endRadiusVar * random11();
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) * inv;
    p.angle = a;
    p.degreesPerSecond = degreesToRadians(d.rotatePerSecond + d.rotatePerSecondVar * random11());
    p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
  }
}

void ParticleSystemQuad::update(float dt) {
  // Age first, so that a particle whose life a subclass set to 0 is gone before it is drawn.
  for (int i = 0; i < count_;) {
    Particle& p = particles_[static_cast<std::size_t>(i)];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      p = particles_[static_cast<std::size_t>(--count_)];
    } else {
      ++i;
    }
  }

  if (active_) {
    const float rate = getEmissionRate();
    if (rate > 0) {
      const float interval = 1 / rate;
      if (count_ < def_.totalParticles) emitCounter_ += dt;
      while (count_ < def_.totalParticles && emitCounter_ > interval) {
        emitOne();
        emitCounter_ -= interval;
      }
      if (count_ >= def_.totalParticles && interval == 0) emitCounter_ = 0;
    }
    elapsed_ += dt;
    if (def_.duration >= 0 && def_.duration < elapsed_) stopSystem();
  }

  const bool gravityMode = def_.mode == ParticleEmitterMode::Gravity;
  for (int i = 0; i < count_; ++i) {
    Particle& p = particles_[static_cast<std::size_t>(i)];
    if (gravityMode) {
      Vec2 radial;
      if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos.normalized();
      Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
      radial *= p.radialAccel;
      p.dir += (radial + tangential + def_.gravity) * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
  }

  if (!active_ && count_ == 0 && def_.autoRemoveOnFinish && !removalQueued_ && getParent()) {
    // Not from inside this update: the scheduler is still walking its handlers.
    removalQueued_ = true;
    Ref<Node> self(this);
    Director::getInstance()->runOnMainThread([self] { self->removeFromParent(); });
  }
}

AffineTransform ParticleSystemQuad::drawSpace(const AffineTransform& toWorld) const {
  switch (def_.positionType) {
    case ParticlePositionType::Grouped: return toWorld;
    case ParticlePositionType::Relative: return toWorld * getNodeToParentTransform().inverse();
    case ParticlePositionType::Free: break;
  }
  return AffineTransform::identity();
}

Vec2 ParticleSystemQuad::getParticleWorldPosition(int i) const {
  const Particle& p = particles_[static_cast<std::size_t>(i)];
  return drawSpace(getNodeToWorldTransform()).apply(p.start + p.pos);
}

void ParticleSystemQuad::draw(RenderContext& ctx, const AffineTransform& toWorld) {
  if (count_ == 0 || !texture_) return;
  const AffineTransform space = drawSpace(toWorld);

  for (int i = 0; i < count_; ++i) {
    const Particle& p = particles_[static_cast<std::size_t>(i)];
    const Vec2 c = p.start + p.pos;
    const float h = p.size * 0.5f;
    Vec2* q = &quadPos_[static_cast<std::size_t>(4 * i)];
    if (p.rotation == 0) {
      q[0] = {c.x - h, c.y - h};
      q[1] = {c.x + h, c.y - h};
      q[2] = {c.x + h, c.y + h};
      q[3] = {c.x - h, c.y + h};
    } else {
      // Positive spin turns clockwise on screen.
      const float r = -degreesToRadians(p.rotation);
      const float cs = std::cos(r) * h, sn = std::sin(r) * h;
      q[0] = {c.x - cs + sn, c.y - sn - cs};
      q[1] = {c.x + cs + sn, c.y + sn - cs};
      q[2] = {c.x + cs - sn, c.y + sn + cs};
      q[3] = {c.x - cs - sn, c.y - sn + cs};
    }
    const Color4B col{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a)};
    Color4B* cq = &quadColor_[static_cast<std::size_t>(4 * i)];
    cq[0] = cq[1] = cq[2] = cq[3] = col;
  }
  const Color4B modulate(displayedColor_, displayedOpacity_);
  ctx.addTriangles(texture_.get(), def_.additive ? BlendMode::Additive : BlendMode::Normal, space, quadPos_.data(),
                   quadColor_.data(), quadUV_.data(), count_ * 4, quadIndex_.data(), count_ * 6, modulate);
}

}  // namespace engine
