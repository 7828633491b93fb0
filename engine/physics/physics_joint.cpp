// Limit joints: the description the world turns into a Chipmunk slide joint.
#include "engine/physics/physics_joint.h"

#include <chipmunk/chipmunk.h>

namespace engine {

Ref<PhysicsJointLimit> PhysicsJointLimit::create(PhysicsBody* a, PhysicsBody* b, Vec2 anchorA, Vec2 anchorB,
                                                 float minLength, float maxLength) {
  Ref<PhysicsJointLimit> j(new PhysicsJointLimit());
  j->a_ = a;
  j->b_ = b;
  j->anchorA_ = anchorA;
  j->anchorB_ = anchorB;
  j->min_ = minLength;
  j->max_ = maxLength;
  return j;
}

PhysicsJointLimit::~PhysicsJointLimit() {
  if (constraint_) cpConstraintFree(constraint_);
}

}  // namespace engine
