// The particle system on the headless director: emission over time, bursts, durations and
// auto-removal, the three position types under a moving emitter, interpolation over a life,
// and a subclass step that removes particles before they are drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/2d/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"
#include "engine/scene/transition.h"

namespace engine {
namespace {

ParticleDef steady(int total, float rate, float life) {
  ParticleDef d;
  d.totalParticles = total;
  d.emissionRate = rate;
  d.life = life;
  return d;
}

struct Stage {
  TestHarness h;
  Ref<Scene> scene = Scene::create();
  Stage() { h.run(scene); }
  ParticleSystemQuad* add(const Ref<ParticleSystemQuad>& p) { return scene->addChild(p); }
};

TEST(Particles, LiveCountFollowsRateAndLife) {
  Stage s;
  ParticleSystemQuad* p = s.add(ParticleSystemQuad::create(steady(500, 60, 1.0f)));
  s.h.advanceSeconds(0.5);
  EXPECT_NEAR(p->getParticleCount(), 30, 1);
  s.h.advanceSeconds(1.5);
  EXPECT_NEAR(p->getParticleCount(), 60, 1);  // as many born as die
  s.h.advanceSeconds(3);
  EXPECT_NEAR(p->getParticleCount(), 60, 1);

  // The total caps the count.
  ParticleSystemQuad* capped = s.add(ParticleSystemQuad::create(steady(20, 60, 1.0f)));
  s.h.advanceSeconds(1);
  EXPECT_EQ(capped->getParticleCount(), 20);
  EXPECT_TRUE(capped->isFull());
}

TEST(Particles, ABurstWithLifeZeroEmitsEverythingAtOnce) {
  Stage s;
  ParticleDef d = steady(300, -1, 0);
  d.lifeVar = 1.5f;
  d.duration = 0.2f;
  ParticleSystemQuad* p = s.add(ParticleSystemQuad::create(d));
  EXPECT_TRUE(std::isinf(p->getEmissionRate()));
  s.h.advance(1);
  EXPECT_EQ(p->getParticleCount(), 300);
  for (int i = 0; i < p->getParticleCount(); ++i) EXPECT_GE(p->getParticleLife(i), 0.0f);
  // While the duration lasts the burst refills; then those born with no life go at the next
  // update, and the rest live up to 1.5 s.
  s.h.advanceSeconds(0.25);
  EXPECT_FALSE(p->isActive());
  s.h.advance(1);
  EXPECT_LT(p->getParticleCount(), 300);
  EXPECT_GT(p->getParticleCount(), 0);
  s.h.advanceSeconds(2);
  EXPECT_FALSE(p->isActive());
  EXPECT_EQ(p->getParticleCount(), 0);
}

TEST(Particles, DurationStopsEmissionAndAutoRemoveTakesTheEmitterAway) {
  Stage s;
  ParticleDef d = steady(100, 50, 0.5f);
  d.duration = 1.0f;
  d.autoRemoveOnFinish = true;
  Ref<ParticleSystemQuad> keep = ParticleSystemQuad::create(d);
  s.add(keep);
  s.h.advanceSeconds(0.9);
  EXPECT_TRUE(keep->isActive());
  s.h.advanceSeconds(0.2);
  EXPECT_FALSE(keep->isActive());
  EXPECT_GT(keep->getParticleCount(), 0);
  s.h.advanceSeconds(0.6);
  EXPECT_EQ(keep->getParticleCount(), 0);
  s.h.advance(2);
  EXPECT_EQ(keep->getParent(), nullptr);

  // Stop and reset by hand.
  ParticleSystemQuad* p = s.add(ParticleSystemQuad::create(steady(100, 50, 0.5f)));
  s.h.advanceSeconds(0.3);
  p->stopSystem();
  int before = p->getParticleCount();
  s.h.advanceSeconds(0.1);
  EXPECT_LE(p->getParticleCount(), before);
  p->resetSystem();
  EXPECT_EQ(p->getParticleCount(), 0);
  EXPECT_TRUE(p->isActive());
  s.h.advanceSeconds(0.2);
  EXPECT_GT(p->getParticleCount(), 0);
  p->addParticles(1000);
  EXPECT_EQ(p->getParticleCount(), 100);
}

TEST(Particles, PositionTypesUnderAMovingEmitter) {
  const struct {
    ParticlePositionType type;
    Vec2 expectedShift;  // how far the drawn particle moves when the parent moves 50 and the emitter 100
  } cases[] = {
      {ParticlePositionType::Free, {0, 0}},
      {ParticlePositionType::Relative, {50, 0}},
      {ParticlePositionType::Grouped, {150, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Stage s;
    Ref<Node> parent = Node::create();
    parent->setPosition(20, 30);
    s.scene->addChild(parent);
    ParticleDef d = steady(1, 1000, 100);
    d.positionType = c.type;
    d.sourcePosition = {5, 7};
    ParticleSystemQuad* p = parent->addChild(ParticleSystemQuad::create(d));
    p->setPosition(100, 200);
    s.h.advance(1);
    ASSERT_EQ(p->getParticleCount(), 1);
    EXPECT_EQ(p->getParticlePosition(0), Vec2(5, 7));
    Vec2 before = p->getParticleWorldPosition(0);
    EXPECT_NEAR(before.x, 125, 1e-3);
    EXPECT_NEAR(before.y, 237, 1e-3);
    p->setPosition(200, 200);
    parent->setPosition(70, 30);
    s.h.advance(1);
    Vec2 after = p->getParticleWorldPosition(0);
    EXPECT_NEAR(after.x - before.x, c.expectedShift.x, 1e-3);
    EXPECT_NEAR(after.y - before.y, c.expectedShift.y, 1e-3);
    // The particle's own position relative to the emitter is the same in every type.
    EXPECT_EQ(p->getParticlePosition(0), Vec2(5, 7));
  }
}

TEST(Particles, GravityRadiusAndInterpolationOverALife) {
  Stage s;
  ParticleDef d = steady(1, 1000, 1.0f);
  d.angle = 0;
  d.speed = 60;
  d.gravity = {0, -120};
  d.startSize = 40;
  d.endSize = 20;
  d.startSpin = 0;
  d.endSpin = 90;
  d.startColor = {1, 0, 0, 1};
  d.endColor = {0, 0, 1, 0};
  ParticleSystemQuad* p = s.add(ParticleSystemQuad::create(d));
  s.h.advance(1);
  s.h.advanceSeconds(0.5);
  const auto& q = p->particleAt(0);
  // Half-way through its life (31 updates of 1/60 s since birth, integrated semi-implicitly).
  const float t = 31.0f / 60;
  EXPECT_NEAR(q.pos.x, 60 * t, 0.5);
  EXPECT_NEAR(q.pos.y, -0.5f * 120 * t * t, 1.5);
  EXPECT_NEAR(q.size, 40 - 20 * t, 0.5);
  EXPECT_NEAR(q.rotation, 90 * t, 1);
  EXPECT_NEAR(q.color.r, 1 - t, 0.02);
  EXPECT_NEAR(q.color.b, t, 0.02);
  EXPECT_NEAR(q.color.a, 1 - t, 0.02);

  // Radius mode: particles orbit out from the start radius to the end radius over their life.
  ParticleDef r = ParticleSystemQuad::explosionDef();
  r.mode = ParticleEmitterMode::Radius;
  r.totalParticles = 30;
  r.life = 0.2f;
  r.lifeVar = 0;
  r.endRadius = 72;
  r.endRadiusVar = 0;
  ParticleSystemQuad* e = s.add(ParticleSystemQuad::create(r));
  s.h.advance(1);
  EXPECT_EQ(e->getParticleCount(), 30);
  s.h.advance(11);  // born and moved in the first update, so 12 steps of the 0.2 s life
  ASSERT_EQ(e->getParticleCount(), 30);
  for (int i = 0; i < e->getParticleCount(); ++i) EXPECT_NEAR(e->getParticlePosition(i).length(), 72.0f, 0.5f);
}

// Drops every particle right of the emitter before the system's own step, as the game's drip
// emitters do with the drops that hit something.
class Catcher : public ParticleSystemQuad {
 public:
  explicit Catcher(const ParticleDef& d) : ParticleSystemQuad(d) {}
  int caught = 0;
  void update(float dt) override {
    for (int i = 0; i < getParticleCount(); ++i) {
      if (getParticlePosition(i).x > 10) {
        setParticleLife(i, 0);
        ++caught;
      }
    }
    ParticleSystemQuad::update(dt);
  }
};

TEST(Particles, ASubclassStepRemovesParticlesBeforeTheyAreDrawn) {
  Stage s;
  ParticleDef d = steady(200, 120, 2.0f);
  d.angle = 0;
  d.angleVar = 180;
  d.speed = 100;
  Ref<Catcher> c = engine::create<Catcher>(d);
  s.scene->addChild(c);
  s.h.advanceSeconds(1);
  EXPECT_GT(c->caught, 20);
  // Nothing the step marked survives into the frame: every live particle is left of the line
  // or crossed it during this very update.
  int right = 0;
  for (int i = 0; i < c->getParticleCount(); ++i)
    if (c->getParticlePosition(i).x > 10 + 100.0f / 60) ++right;
  EXPECT_EQ(right, 0);
  EXPECT_LT(c->getParticleCount(), 120);
}

TEST(Particles, StandStillWhileTheirSceneIsPausedOrLeavingAndRunInTheIncomingOne) {
  Stage s;
  ParticleSystemQuad* p = s.add(ParticleSystemQuad::create(steady(500, 60, 10)));
  s.h.advanceSeconds(0.5);
  const int before = p->getParticleCount();
  EXPECT_NEAR(before, 30, 1);
  s.h.director().pause();
  s.h.advanceSeconds(0.5);
  EXPECT_EQ(p->getParticleCount(), before);
  s.h.director().resume();

  Ref<Scene> next = Scene::create();
  ParticleSystemQuad* incoming = next->addChild(ParticleSystemQuad::create(steady(500, 60, 10)));
  s.h.run(TransitionMoveInL::create(1.0f, next));
  const int leaving = p->getParticleCount();
  s.h.advanceSeconds(0.5);
  EXPECT_EQ(p->getParticleCount(), leaving);  // the outgoing scene is paused for the whole transition
  EXPECT_GT(incoming->getParticleCount(), 20);  // the incoming one runs from its start
}

TEST(Particles, EachEmitterIsOneSubmission) {
  Stage s;
  for (bool additive : {true, false, true}) {
    ParticleDef d = steady(100, 1000, 5);
    d.additive = additive;  // alternating blend modes keep the emitters from merging
    s.add(ParticleSystemQuad::create(d))->setPosition(180, 320);
  }
  s.h.advance(10);
  s.h.renderFrame();
  EXPECT_EQ(s.h.lastSubmissions(), 3);
}

TEST(Particles, PresetsAndTheGeneratorLeaveTheGamesRandomSequenceAlone) {
  Stage s;
  std::srand(77);
  int first = std::rand();
  std::srand(77);
  ParticleSystemQuad* snow = s.add(ParticleSystemQuad::createSnow());
  ParticleSystemQuad* boom = s.add(ParticleSystemQuad::createExplosion());
  s.h.advanceSeconds(0.5);
  EXPECT_EQ(std::rand(), first);
  EXPECT_GT(snow->getParticleCount(), 0);
  EXPECT_EQ(boom->getParticleCount(), boom->getTotalParticles());
  EXPECT_TRUE(boom->isBlendAdditive());
  EXPECT_NE(snow->getTexture(), nullptr);  // the engine's own dot
}

}  // namespace
}  // namespace engine
