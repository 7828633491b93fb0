// A rigid body of the physics world: its type, mass, moment, velocity limit, damping, collision
// bits and the shapes it is made of (circles, boxes, edge boxes). It is configured off the world
// and comes alive when PhysicsWorld::addBody ties it to a node; setters work before and after.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"

struct cpBody;
struct cpShape;

namespace engine {

class Node;
class PhysicsWorld;

struct PhysicsMaterial {
  float density = 0.1f;      // kept with the shape; bodies take explicit masses instead
  float restitution = 0.5f;  // multiplied with the other shape's on contact
  float friction = 0.5f;     // likewise
};

enum class PhysicsBodyType {
  Dynamic,    // moved by the world; its node follows it
  Kinematic,  // follows its node before every step and pushes dynamic bodies without being pushed
  Static,     // follows its node too (re-indexed only when the node moved)
};

inline constexpr std::uint32_t kPhysicsAllBits = 0xFFFFFFFFu;

class PhysicsBody : public RefCounted {
 public:
  // One shape centred on the node's anchor (offset moves it off the centre). Circles and boxes
  // make dynamic bodies, an edge box a static one.
  static Ref<PhysicsBody> createCircle(float radius, const PhysicsMaterial& material = {}, Vec2 offset = {});
  static Ref<PhysicsBody> createBox(Size size, const PhysicsMaterial& material = {}, Vec2 offset = {});
  // Four segments along the rectangle's edges, each borderWidth thick.
  static Ref<PhysicsBody> createEdgeBox(Size size, const PhysicsMaterial& material = {},
                                        float borderWidth = 1, Vec2 offset = {});
  ~PhysicsBody() override;

  // The type is fixed once the body is in a world (a change then is logged and ignored).
  void setType(PhysicsBodyType type);
  PhysicsBodyType getType() const { return type_; }
  void setDynamic(bool dynamic) { setType(dynamic ? PhysicsBodyType::Dynamic : PhysicsBodyType::Static); }
  bool isDynamic() const { return type_ == PhysicsBodyType::Dynamic; }

  void setMass(float mass);
  float getMass() const { return mass_; }
  // 0 (the default) computes the moment from the mass and the shapes (mass shared out equally).
  void setMoment(float moment);
  float getMoment() const;
  // After each step's velocity update, and again after its contact impulses, the speed is
  // clamped to this (0: no limit).
  void setVelocityLimit(float limit);
  float getVelocityLimit() const { return velocityLimit_; }
  // Each step the velocity keeps (1 - damping * dt) of itself: 0.05 loses about 5 % a second.
  void setLinearDamping(float damping);
  float getLinearDamping() const { return linearDamping_; }
  void setVelocity(Vec2 v);
  Vec2 getVelocity() const;
  void setAngularVelocity(float radiansPerSecond);
  float getAngularVelocity() const;
  // The body's centre in the world (the scene's points).
  Vec2 getPosition() const;

  // Shapes collide when each one's category meets the other's collision mask; a contact reaches
  // the contact listeners when either category meets the other's contact-test mask.
  void setCategoryBitmask(std::uint32_t bits);
  void setCollisionBitmask(std::uint32_t bits);
  void setContactTestBitmask(std::uint32_t bits) { contactTest_ = bits; }
  std::uint32_t getCategoryBitmask() const { return category_; }
  std::uint32_t getCollisionBitmask() const { return collision_; }
  std::uint32_t getContactTestBitmask() const { return contactTest_; }

  // The node it moves or follows, and its world (both null off a world and once removed).
  Node* getNode() const { return node_; }
  PhysicsWorld* getWorld() const { return world_; }

 private:
  friend class PhysicsWorld;
  friend class PhysicsJointLimit;
  enum class ShapeKind { Circle, Box, Segment };
  struct ShapeDef {
    ShapeKind kind;
    Vec2 a, b;       // circle centre / box centre / segment ends, in body coordinates
    Size size;       // box
    float radius;    // circle radius, segment half thickness
    PhysicsMaterial material;
  };
  PhysicsBody() = default;
  float computedMoment() const;
  void applyFilter();
  void applyVelocityFunc();

  std::vector<ShapeDef> defs_;
  std::vector<cpShape*> shapes_;
  cpBody* body_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  Node* node_ = nullptr;  // retained by the world while the body is in it
  PhysicsBodyType type_ = PhysicsBodyType::Dynamic;
  float mass_ = 1, moment_ = 0;
  float velocityLimit_ = 0, linearDamping_ = 0;
  Vec2 velocity_;
  float angularVelocity_ = 0;
  std::uint32_t category_ = kPhysicsAllBits, collision_ = kPhysicsAllBits, contactTest_ = 0;
  Vec2 followed_{-1e30f, -1e30f};  // the node position the world last set or followed
  float followedRotation_ = 0;
  bool removing_ = false;  // removed inside a step; its shapes leave after the step
};

}  // namespace engine
