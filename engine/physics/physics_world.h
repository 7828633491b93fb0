// The physics world of a scene, over Chipmunk2D: gravity, the bodies tied to the scene's nodes,
// limit joints, contact-begin reports through the event dispatcher, and debug lines for the
// joints. One unit is one point of the scene; the world steps 1/60 s once per update, after the
// update handlers and the particle systems, and pauses with its scene.
//
//   Scene::initWithPhysics() makes one; getPhysicsWorld() reaches it.
//   world->addBody(ball, PhysicsBody::createCircle(10, {0.1f, 1, 0.5f}));
#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/physics_body.h"
#include "engine/physics/physics_contact.h"
#include "engine/physics/physics_joint.h"
#include "engine/base/ref.h"
#include "engine/base/types.h"

struct cpSpace;
struct cpArbiter;

namespace engine {

class DrawNode;
class Node;
class Scene;

inline constexpr float kPhysicsStep = 1.0f / 60;
inline constexpr int kPhysicsDebugDrawNone = 0;
inline constexpr int kPhysicsDebugDrawJoints = 1;

class PhysicsWorld {
 public:
  // Gravity (0, -98), 10 solver iterations, no sleeping, joint lines shown.
  explicit PhysicsWorld(Scene* scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void setGravity(Vec2 g);
  Vec2 getGravity() const { return gravity_; }

  // --- Bodies and joints ----------------------------------------------------------------------
  // Ties the body to the node (which should be in the scene): the body starts at the node's
  // position and rotation, and the world holds both. A body already in a world, or a node that
  // has a body, is logged and left as it is. Inside a contact callback the body joins after the
  // step.
  void addBody(Node* node, const Ref<PhysicsBody>& body);
  // Lets the node go and takes the body out; its joints go with it. Safe inside a contact
  // callback: from then on no contact of this step reports the body, and its shapes leave the
  // world right after the step.
  void removeBody(PhysicsBody* body);
  PhysicsBody* getBody(const Node* node) const;
  std::size_t getBodyCount() const;
  // Both bodies must be in this world (else logged and ignored).
  void addJoint(const Ref<PhysicsJointLimit>& joint);
  void removeJoint(PhysicsJointLimit* joint);
  const std::vector<Ref<PhysicsJointLimit>>& getJoints() const { return joints_; }

  // --- Stepping -------------------------------------------------------------------------------
  // Static and kinematic bodies to their nodes (and a dynamic body to its node when the game
  // moved the node), one Chipmunk step, nodes to their dynamic bodies, debug lines. The scheduler calls this once per update; tests may call it directly.
  void step(float dt = kPhysicsStep);
  // While false the scheduler's updates do not step the world (step() still does).
  void setAutoStep(bool on) { autoStep_ = on; }
  bool isAutoStep() const { return autoStep_; }
  std::uint64_t getStepCount() const { return steps_; }

  // --- Debug drawing --------------------------------------------------------------------------
  // kPhysicsDebugDrawJoints draws every joint as a line between its anchors; None hides them.
  void setDebugDrawMask(int mask);
  int getDebugDrawMask() const { return debugMask_; }
  void setDebugJointColor(const Color4F& c) { jointColor_ = c; }
  // The node the lines are drawn into, a child of the scene (reorder it to layer the lines).
  DrawNode* getDebugNode() const { return debugNode_.get(); }

  Scene* getScene() const { return scene_; }

 private:
  static unsigned char beginContact(cpArbiter* arb, cpSpace* space, void* data);
  static void postStepRemove(cpSpace* space, void* key, void* data);
  static void postStepAdd(cpSpace* space, void* key, void* data);
  void addNow(PhysicsBody* body);
  void removeNow(PhysicsBody* body);
  void detachJointsOf(PhysicsBody* body);
  void clampSpeeds();
  void followNodes();
  void moveNodes();
  void drawDebug();
  bool inScene(const Node* node) const;
  Vec2 nodeToWorld(const Node* node) const;
  void sweep();

  Scene* scene_;
  cpSpace* space_ = nullptr;
  Vec2 gravity_{0, -98};
  std::vector<Ref<PhysicsBody>> bodies_;
  std::vector<Ref<PhysicsBody>> pendingAdds_;
  std::vector<Ref<PhysicsJointLimit>> joints_;
  std::vector<PhysicsBody*> lost_;  // bodies whose node left the scene, found while syncing
  Ref<DrawNode> debugNode_;
  Color4F jointColor_{0.85f, 0.85f, 0.8f, 1};
  PhysicsContact contact_;
  int debugMask_ = kPhysicsDebugDrawJoints;
  std::uint64_t steps_ = 0;
  bool autoStep_ = true;
  bool needsSweep_ = false;
};

}  // namespace engine
