// A limit joint: keeps the distance between two anchor points of two bodies within [min, max]
// (a string that can go slack). Collisions between the joined bodies are off unless asked for.
#pragma once
#include "engine/base/ref.h"
#include "engine/base/types.h"

struct cpConstraint;

namespace engine {

class PhysicsBody;

class PhysicsJointLimit : public RefCounted {
 public:
  // Anchors in each body's own coordinates ((0, 0) is the centre).
  static Ref<PhysicsJointLimit> create(PhysicsBody* a, PhysicsBody* b, Vec2 anchorA, Vec2 anchorB,
                                       float minLength, float maxLength);
  ~PhysicsJointLimit() override;

  // Before the joint is added to the world.
  void setCollisionEnable(bool enable) { collide_ = enable; }
  bool isCollisionEnabled() const { return collide_; }
  PhysicsBody* getBodyA() const { return a_; }
  PhysicsBody* getBodyB() const { return b_; }
  Vec2 getAnchorA() const { return anchorA_; }
  Vec2 getAnchorB() const { return anchorB_; }
  float getMin() const { return min_; }
  float getMax() const { return max_; }
  // In a world (both bodies still there).
  bool isLive() const { return constraint_ != nullptr; }

 private:
  friend class PhysicsWorld;
  PhysicsJointLimit() = default;
  PhysicsBody* a_ = nullptr;
  PhysicsBody* b_ = nullptr;
  Vec2 anchorA_, anchorB_;
  float min_ = 0, max_ = 0;
  bool collide_ = false;
  cpConstraint* constraint_ = nullptr;
};

}  // namespace engine
