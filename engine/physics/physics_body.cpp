// Bodies: the shape definitions kept until the world makes the Chipmunk objects, and setters
// that reach the live body once there is one.
#include "engine/physics/physics_body.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Holds a physics body's settings both before and after its Chipmunk objects exist. The factories
// only record shape definitions, and setters store their value and pass it on once there is a live
// body. Velocity, spin and position are then read from that body, not from the stored values. Mass
// and shape definitions together give the moment of inertia, while damping and the speed limit
// work through a velocity callback.
cpVect cp(Vec2 v) { return cpv(v.x, v.y); }

// Gravity, then the body's own damping and speed limit.
void limitedVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
  cpBodyUpdateVelocity(body, gravity, damping, dt);
  auto* owner = static_cast<PhysicsBody*>(cpBodyGetUserData(body));
  if (!owner) return;
  cpVect v = cpBodyGetVelocity(body);
  // The factor stops at 0 so that strong damping over a long step halts the body instead of
  // reversing it: damping 3 with dt 0.5 would otherwise give -0.5. The limit comes after, so it
  // applies to the damped speed.
  if (owner->getLinearDamping() > 0) v = cpvmult(v, std::fmax(0.0, 1.0 - owner->getLinearDamping() * dt));
  if (owner->getVelocityLimit() > 0) v = cpvclamp(v, owner->getVelocityLimit());
  cpBodySetVelocity(body, v);
}
}  // namespace

Ref<PhysicsBody> PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, Vec2 offset) {
  Ref<PhysicsBody> b(new PhysicsBody());
  b->defs_.push_back({ShapeKind::Circle, offset, offset, {}, radius, material});
  return b;
}

Ref<PhysicsBody> PhysicsBody::createBox(Size size, const PhysicsMaterial& material, Vec2 offset) {
  Ref<PhysicsBody> b(new PhysicsBody());
  b->defs_.push_back({ShapeKind::Box, offset, offset, size, 0, material});
  return b;
}

Ref<PhysicsBody> PhysicsBody::createEdgeBox(Size size, const PhysicsMaterial& material, float borderWidth,
                                            Vec2 offset) {
  Ref<PhysicsBody> b(new PhysicsBody());
  b->type_ = PhysicsBodyType::Static;
  const float hw = size.width / 2, hh = size.height / 2, r = borderWidth / 2;
  const Vec2 corners[4] = {offset + Vec2(-hw, -hh), offset + Vec2(hw, -hh), offset + Vec2(hw, hh),
                           offset + Vec2(-hw, hh)};
  for (int i = 0; i < 4; ++i) {
    // The border is the segment's radius, half on either side of the edge. The modulo joins corner
    // 3 back to corner 0 and closes the frame.
    b->defs_.push_back({ShapeKind::Segment, corners[i], corners[(i + 1) % 4], {}, r, material});
  }
  return b;
}

PhysicsBody::~PhysicsBody() {
  // The world frees the Chipmunk objects when it lets a body go; this is only a safety net.
  for (cpShape* s : shapes_) cpShapeFree(s);
  // Shapes refer to their body, so they are freed before it.
  if (body_) cpBodyFree(body_);
}

void PhysicsBody::setType(PhysicsBodyType type) {
  if (body_) {
    FLUMO_LOGW("physics: the type of a body in a world cannot change; kept as it was");
    return;
  }
  type_ = type;
}

void PhysicsBody::setMass(float mass) {
  // Written as a negation so that NaN is rejected along with zero and negative values.
  if (!(mass > 0)) {
    FLUMO_LOGW("physics: mass %g is not positive; kept %g", mass, mass_);
    return;
  }
  mass_ = mass;
  if (body_ && type_ == PhysicsBodyType::Dynamic) {
    cpBodySetMass(body_, mass_);
    // A computed moment scales with the mass, so it has to be refreshed too; an explicitly set one
    // comes back unchanged.
    cpBodySetMoment(body_, getMoment());
  }
}

void PhysicsBody::setMoment(float moment) {
  moment_ = moment;
  if (body_ && type_ == PhysicsBodyType::Dynamic) cpBodySetMoment(body_, getMoment());
}

// Setting a moment of 0 or less returns to the computed value.
float PhysicsBody::getMoment() const { return moment_ > 0 ? moment_ : computedMoment(); }

// Splits the mass equally between the shapes, whatever their areas, and sums their moments about
// the body's origin. Without a positive result the moment is infinite, which means that torque
// cannot turn the body.
float PhysicsBody::computedMoment() const {
  if (defs_.empty()) return INFINITY;
  const double share = mass_ / static_cast<double>(defs_.size());
  double moment = 0;
  for (const ShapeDef& d : defs_) {
    switch (d.kind) {
      case ShapeKind::Circle: moment += cpMomentForCircle(share, 0, d.radius, cp(d.a)); break;
      case ShapeKind::Box:
        // The box formula is about the box's own centre, so the offset adds mass times distance
        // squared: a 2 by 2 box of share 3 at (2, 0) gives 2 + 12 = 14.
        moment += cpMomentForBox(share, d.size.width, d.size.height) + share * cpvlengthsq(cp(d.a));
        break;
      case ShapeKind::Segment: moment += cpMomentForSegment(share, cp(d.a), cp(d.b), d.radius); break;
    }
  }
  return moment > 0 ? static_cast<float>(moment) : INFINITY;
}

void PhysicsBody::setVelocityLimit(float limit) {
  velocityLimit_ = limit > 0 ? limit : 0;
  applyVelocityFunc();
}

void PhysicsBody::setLinearDamping(float damping) {
  linearDamping_ = damping > 0 ? damping : 0;
  applyVelocityFunc();
}

void PhysicsBody::applyVelocityFunc() {
  if (!body_) return;
  const bool own = velocityLimit_ > 0 || linearDamping_ > 0;
  // Chipmunk's own function is put back once neither setting is in use.
  cpBodySetVelocityUpdateFunc(body_, own ? limitedVelocity : cpBodyUpdateVelocity);
}

void PhysicsBody::setVelocity(Vec2 v) {
  velocity_ = v;
  if (body_ && type_ != PhysicsBodyType::Static) cpBodySetVelocity(body_, cp(v));
}

Vec2 PhysicsBody::getVelocity() const {
  if (!body_) return velocity_;
  cpVect v = cpBodyGetVelocity(body_);
  return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

void PhysicsBody::setAngularVelocity(float w) {
  angularVelocity_ = w;
  if (body_ && type_ != PhysicsBodyType::Static) cpBodySetAngularVelocity(body_, w);
}

float PhysicsBody::getAngularVelocity() const {
  return body_ ? static_cast<float>(cpBodyGetAngularVelocity(body_)) : angularVelocity_;
}

Vec2 PhysicsBody::getPosition() const {
  if (!body_) return {};
  cpVect p = cpBodyGetPosition(body_);
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

void PhysicsBody::setCategoryBitmask(std::uint32_t bits) {
  category_ = bits;
  applyFilter();
}

void PhysicsBody::setCollisionBitmask(std::uint32_t bits) {
  collision_ = bits;
  applyFilter();
}

void PhysicsBody::applyFilter() {
  // With no group set, the masks decide: two shapes collide only if each one's category bits
  // overlap the other's collision bits.
  for (cpShape* s : shapes_) cpShapeSetFilter(s, cpShapeFilterNew(CP_NO_GROUP, category_, collision_));
}

}  // namespace engine
