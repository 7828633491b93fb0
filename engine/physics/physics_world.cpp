// The world over a Chipmunk space: bodies made when they are added, kept in step with their
// nodes around each space step, contacts sent through the event dispatcher, and removals that
// wait for the end of the step when they come from inside it.
#include "engine/physics/physics_world.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/director.h"
#include "engine/2d/draw_node.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

namespace engine {

namespace {
// Runs a Chipmunk space in step with a scene graph. Each step copies node positions into the
// bodies, advances the space, then copies the dynamic bodies back to their nodes and redraws the
// joint lines. Bodies and nodes are retained from addBody until removal. The space is locked while
// it steps, so a body added or removed by a contact listener is parked and finished in a post-step
// callback, while joint changes are refused. Nodes turn in degrees and bodies in radians of the
// opposite sign: a node at 90 gives a body angle of about -1.571.
constexpr double kDegrees = 180.0 / M_PI;
cpVect cp(Vec2 v) { return cpv(v.x, v.y); }
Vec2 vec(cpVect v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }
}  // namespace

// Wires the space to this object: the default collision handler gets the world as user data,
// because its callback is static. The scheduler entry is keyed by the world itself, the key the
// destructor uses to cancel it.
PhysicsWorld::PhysicsWorld(Scene* scene) : scene_(scene) {
  space_ = cpSpaceNew();
  cpSpaceSetGravity(space_, cp(gravity_));
  cpSpaceSetIterations(space_, 10);
  cpSpaceSetSleepTimeThreshold(space_, INFINITY);
  cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
  handler->beginFunc = beginContact;
  handler->userData = this;

  debugNode_ = DrawNode::create();
  debugNode_->setLineWidth(1);
  scene_->addChild(debugNode_.get());

  Scheduler* scheduler = Director::getInstance()->getScheduler();
  scheduler->scheduleUpdate(
      [this, scheduler](float) {
        // The entry belongs to the world and not to the scene, so a paused scene has to be checked
        // here. The update's own time is ignored and each update advances a fixed 1/60 s: 30
        // updates simulate half a second, however long they took.
        if (autoStep_ && scene_->isRunning() && !scheduler->isTargetPaused(scene_)) step();
      },
      this, kUpdatePriorityPhysics, false);
}

PhysicsWorld::~PhysicsWorld() {
  // Goes first, since the scheduled lambda holds a bare pointer to this world.
  Director::getInstance()->getScheduler()->unscheduleUpdate(this);
  // Joints go before the bodies they refer to. Clearing constraint_ matters because a joint may
  // outlive the world through another reference, and its destructor frees whatever is still set
  // there.
  for (auto& j : joints_) {
    cpSpaceRemoveConstraint(space_, j->constraint_);
    cpConstraintFree(j->constraint_);
    j->constraint_ = nullptr;
  }
  joints_.clear();
  // Bodies still waiting have no Chipmunk body yet, so only the node's retain and the links are
  // undone. The loop below ends because removeNow erases the entry it is given.
  for (auto& b : pendingAdds_) {
    if (b->node_) b->node_->release();
    b->node_ = nullptr;
    b->world_ = nullptr;
  }
  pendingAdds_.clear();
  while (!bodies_.empty()) removeNow(bodies_.back().get());
  cpSpaceFree(space_);
}

void PhysicsWorld::setGravity(Vec2 g) {
  gravity_ = g;
  cpSpaceSetGravity(space_, cp(g));
}

// --- Bodies -------------------------------------------------------------------------------------

void PhysicsWorld::addBody(Node* node, const Ref<PhysicsBody>& body) {
  if (!node || !body) {
    FLUMO_LOGW("physics: addBody needs a node and a body; nothing added");
    return;
  }
  if (body->world_) {
    FLUMO_LOGW("physics: body added twice; it stays where it is");
    return;
  }
  if (getBody(node)) {
    FLUMO_LOGW("physics: the node already has a body; the second one is not added");
    return;
  }
  if (!inScene(node)) {
    FLUMO_LOGW("physics: the node of a body must be in the world's scene; the body is not added");
    return;
  }
  // Claimed before the lock check, so a waiting body already counts as taken: a second addBody
  // refuses it and getBody finds it. A set world_ with a null body_ marks this waiting state.
  body->world_ = this;
  body->node_ = node;
  node->retain();
  if (cpSpaceIsLocked(space_)) {
    pendingAdds_.push_back(body);
    // Chipmunk keeps one post-step callback per key. With the list as the key, several bodies
    // added in one step share a single call, which adds them all.
    cpSpaceAddPostStepCallback(space_, postStepAdd, &pendingAdds_, this);
    return;
  }
  addNow(body.get());
}

// Builds the Chipmunk body and its shapes from the stored description. It needs an unlocked space,
// and node_ and world_ already set by addBody.
void PhysicsWorld::addNow(PhysicsBody* b) {
  switch (b->type_) {
    case PhysicsBodyType::Dynamic: b->body_ = cpBodyNew(b->mass_, b->getMoment()); break;
    case PhysicsBodyType::Kinematic: b->body_ = cpBodyNewKinematic(); break;
    case PhysicsBodyType::Static: b->body_ = cpBodyNewStatic(); break;
  }
  cpBodySetUserData(b->body_, b);
  const Vec2 p = nodeToWorld(b->node_);
  const float rotation = b->node_->getRotation();
  // Placed before the shapes are added, so that they are indexed at the right spot. A static body
  // depends on this: followNodes re-indexes it only after its node has moved.
  cpBodySetPosition(b->body_, cp(p));
  cpBodySetAngle(b->body_, -rotation / kDegrees);
  b->followed_ = p;
  b->followedRotation_ = rotation;
  cpSpaceAddBody(space_, b->body_);
  for (const PhysicsBody::ShapeDef& d : b->defs_) {
    cpShape* s = nullptr;
    switch (d.kind) {
      case PhysicsBody::ShapeKind::Circle: s = cpCircleShapeNew(b->body_, d.radius, cp(d.a)); break;
      case PhysicsBody::ShapeKind::Box: {
        const double hw = d.size.width / 2, hh = d.size.height / 2;
        // The box is given by its corners around the centre: size 20 x 10 at (5, 0) spans (-5, -5)
        // to (15, 5). The final 0 leaves the corners unrounded.
        s = cpBoxShapeNew2(b->body_, cpBBNew(d.a.x - hw, d.a.y - hh, d.a.x + hw, d.a.y + hh), 0);
        break;
      }
      case PhysicsBody::ShapeKind::Segment: s = cpSegmentShapeNew(b->body_, cp(d.a), cp(d.b), d.radius); break;
    }
    cpShapeSetElasticity(s, d.material.restitution);
    cpShapeSetFriction(s, d.material.friction);
    // This is how beginContact gets from a shape back to its body.
    cpShapeSetUserData(s, b);
    b->shapes_.push_back(s);
    cpSpaceAddShape(space_, s);
  }
  b->applyFilter();
  if (b->type_ != PhysicsBodyType::Static) {
    cpBodySetVelocity(b->body_, cp(b->velocity_));
    cpBodySetAngularVelocity(b->body_, b->angularVelocity_);
  }
  if (b->type_ == PhysicsBodyType::Dynamic) b->applyVelocityFunc();
  bodies_.push_back(b);
}

// Takes one of three ways: a waiting body is simply dropped from the list, a body in an unlocked
// space leaves at once, and inside a step it is only marked and leaves afterwards. A repeated call
// on a marked body does nothing.
void PhysicsWorld::removeBody(PhysicsBody* body) {
  if (!body || body->world_ != this) {
    FLUMO_LOGW("physics: removeBody of a body that is not in this world; nothing done");
    return;
  }
  if (body->removing_) return;
  if (!body->body_) {  // still waiting to join after the step
    auto it = std::find(pendingAdds_.begin(), pendingAdds_.end(), body);
    if (body->node_) body->node_->release();
    body->node_ = nullptr;
    body->world_ = nullptr;
    // Erased last, because the list may hold the last reference to the body.
    if (it != pendingAdds_.end()) pendingAdds_.erase(it);
    return;
  }
  if (!cpSpaceIsLocked(space_)) {
    removeNow(body);
    return;
  }
  // Inside the step: nobody hears of this body again, and Chipmunk lets go of it afterwards.
  body->removing_ = true;
  // With null user data, beginContact lets later pairs of this step through without reporting
  // them.
  for (cpShape* s : body->shapes_) cpShapeSetUserData(s, nullptr);
  // The contact being dispatched may name this body; listeners that run later in the same dispatch
  // then see null instead.
  if (contact_.bodyA == body) contact_.bodyA = nullptr, contact_.nodeA = nullptr;
  if (contact_.bodyB == body) contact_.bodyB = nullptr, contact_.nodeB = nullptr;
  if (body->node_) body->node_->release();
  body->node_ = nullptr;
  // The body stays in bodies_, and so stays alive, until the callback calls removeNow.
  cpSpaceAddPostStepCallback(space_, postStepRemove, body, this);
}

// Undoes addNow and addBody. Joints and shapes point at the Chipmunk body, so they go before it is
// freed.
void PhysicsWorld::removeNow(PhysicsBody* body) {
  // bodies_ may hold the last reference, which the erase at the end drops.
  Ref<PhysicsBody> keep(body);
  detachJointsOf(body);
  for (cpShape* s : body->shapes_) {
    cpSpaceRemoveShape(space_, s);
    cpShapeFree(s);
  }
  body->shapes_.clear();
  if (body->body_) {
    cpSpaceRemoveBody(space_, body->body_);
    cpBodyFree(body->body_);
    body->body_ = nullptr;
  }
  // Already null when removeBody let the node go inside the step; the check prevents a second
  // release.
  if (body->node_) body->node_->release();
  body->node_ = nullptr;
  body->world_ = nullptr;
  body->removing_ = false;
  auto it = std::find(bodies_.begin(), bodies_.end(), body);
  if (it != bodies_.end()) bodies_.erase(it);
}

void PhysicsWorld::postStepRemove(cpSpace*, void* key, void* data) {
  static_cast<PhysicsWorld*>(data)->removeNow(static_cast<PhysicsBody*>(key));
}

// Swaps the list out first, leaving it empty for the next step. A body removed while it waited is
// no longer in it.
void PhysicsWorld::postStepAdd(cpSpace*, void*, void* data) {
  auto* world = static_cast<PhysicsWorld*>(data);
  std::vector<Ref<PhysicsBody>> adds;
  adds.swap(world->pendingAdds_);
  for (auto& b : adds) world->addNow(b.get());
}

PhysicsBody* PhysicsWorld::getBody(const Node* node) const {
  for (const auto& b : bodies_) {
    if (b->node_ == node && !b->removing_) return b.get();
  }
  for (const auto& b : pendingAdds_) {
    if (b->node_ == node) return b.get();
  }
  return nullptr;
}

// Counts waiting bodies but not those being removed: three in the list with one marked, plus one
// waiting, gives 3.
std::size_t PhysicsWorld::getBodyCount() const {
  std::size_t n = pendingAdds_.size();
  for (const auto& b : bodies_) n += b->removing_ ? 0 : 1;
  return n;
}

// --- Joints -------------------------------------------------------------------------------------

void PhysicsWorld::addJoint(const Ref<PhysicsJointLimit>& joint) {
  if (!joint) return;
  if (joint->constraint_) {
    FLUMO_LOGW("physics: joint added twice; it stays where it is");
    return;
  }
  PhysicsBody* a = joint->a_;
  PhysicsBody* b = joint->b_;
  // A body still waiting to join has no Chipmunk body to attach to, so it is refused like a
  // foreign one.
  if (!a || !b || a == b || a->world_ != this || b->world_ != this || !a->body_ || !b->body_ ||
      a->removing_ || b->removing_) {
    FLUMO_LOGW("physics: a joint needs two different bodies of this world; not added");
    return;
  }
  if (cpSpaceIsLocked(space_)) {
    FLUMO_LOGW("physics: joints cannot be added inside a contact callback; not added");
    return;
  }
  joint->constraint_ = cpSlideJointNew(a->body_, b->body_, cp(joint->anchorA_), cp(joint->anchorB_),
                                       joint->min_, joint->max_);
  cpConstraintSetCollideBodies(joint->constraint_, joint->collide_ ? cpTrue : cpFalse);
  cpSpaceAddConstraint(space_, joint->constraint_);
  joints_.push_back(joint);
}

void PhysicsWorld::removeJoint(PhysicsJointLimit* joint) {
  auto it = std::find(joints_.begin(), joints_.end(), joint);
  if (it == joints_.end()) return;
  if (cpSpaceIsLocked(space_)) {
    FLUMO_LOGW("physics: joints cannot be removed inside a contact callback; kept");
    return;
  }
  // Erasing the entry may drop the last reference, and the joint is still used below.
  Ref<PhysicsJointLimit> keep(joint);
  joints_.erase(it);
  cpSpaceRemoveConstraint(space_, joint->constraint_);
  cpConstraintFree(joint->constraint_);
  joint->constraint_ = nullptr;
}

void PhysicsWorld::detachJointsOf(PhysicsBody* body) {
  // Runs backwards so that an erase does not shift entries still to be visited.
  for (std::size_t i = joints_.size(); i-- > 0;) {
    PhysicsJointLimit* j = joints_[i].get();
    if (j->a_ != body && j->b_ != body) continue;
    cpSpaceRemoveConstraint(space_, j->constraint_);
    cpConstraintFree(j->constraint_);
    j->constraint_ = nullptr;
    // Someone may still hold the joint, so it must not keep pointers to bodies that can now go
    // away. The erase comes last because it may destroy the joint.
    j->a_ = j->b_ = nullptr;
    joints_.erase(joints_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// --- Stepping -----------------------------------------------------------------------------------

void PhysicsWorld::step(float dt) {
  if (cpSpaceIsLocked(space_)) {
    FLUMO_LOGW("physics: step called inside a step; ignored");
    return;
  }
  followNodes();
  cpSpaceStep(space_, dt);
  clampSpeeds();
  ++steps_;
  moveNodes();
  drawDebug();
}

// The contact impulses come after the velocity update: a bounce off a lively surface would take a
// body past its limit for the next step's move. The limit is applied again once the step is done.
void PhysicsWorld::clampSpeeds() {
  for (const auto& ref : bodies_) {
    PhysicsBody* b = ref.get();
    if (!b->body_ || b->removing_ || b->getVelocityLimit() <= 0 || b->getType() != PhysicsBodyType::Dynamic) continue;
    const cpVect v = cpBodyGetVelocity(b->body_);
    if (cpvlengthsq(v) > double(b->getVelocityLimit()) * double(b->getVelocityLimit()))
      cpBodySetVelocity(b->body_, cpvclamp(v, b->getVelocityLimit()));
  }
}

bool PhysicsWorld::inScene(const Node* node) const {
  for (const Node* n = node; n; n = n->getParent()) {
    if (n == scene_) return true;
  }
  return false;
}

// Gives the node's position in the scene's coordinates, going through world space when its parent
// is not the scene.
Vec2 PhysicsWorld::nodeToWorld(const Node* node) const {
  const Node* parent = node->getParent();
  if (parent == scene_ || !parent) return node->getPosition();
  return scene_->convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

void PhysicsWorld::followNodes() {
  lost_.clear();
  for (const auto& ref : bodies_) {
    PhysicsBody* b = ref.get();
    if (!b->body_ || b->removing_) continue;
    if (!inScene(b->node_)) {
      // Only collected here, since removeNow erases from bodies_, which this loop is walking.
      lost_.push_back(b);
      continue;
    }
    const Vec2 p = nodeToWorld(b->node_);
    const float rotation = b->node_->getRotation();
    if (b->type_ == PhysicsBodyType::Dynamic) {
      // The game moved the node itself: the body jumps there and keeps its velocity.
      if (!(p == b->followed_)) cpBodySetPosition(b->body_, cp(p));
      if (rotation != b->followedRotation_) cpBodySetAngle(b->body_, -rotation / kDegrees);
      continue;
    }
    if (b->type_ == PhysicsBodyType::Kinematic) {
      cpBodySetPosition(b->body_, cp(p));
      cpBodySetAngle(b->body_, -rotation / kDegrees);
      // The position is set directly, so a leftover velocity would carry the body past its node
      // during the step.
      cpBodySetVelocity(b->body_, cpvzero);
    } else if (!(p == b->followed_) || rotation != b->followedRotation_) {
      cpBodySetPosition(b->body_, cp(p));
      cpBodySetAngle(b->body_, -rotation / kDegrees);
      // Chipmunk does not refresh the shapes of static bodies by itself; without this they would
      // still collide at the old place.
      cpSpaceReindexShapesForBody(space_, b->body_);
    }
    b->followed_ = p;
    b->followedRotation_ = rotation;
  }
  for (PhysicsBody* b : lost_) {
    FLUMO_LOGW("physics: a node left the scene while its body was in the world; the body goes too");
    removeNow(b);
  }
}

void PhysicsWorld::moveNodes() {
  for (const auto& ref : bodies_) {
    PhysicsBody* b = ref.get();
    if (b->type_ != PhysicsBodyType::Dynamic || !b->body_ || b->removing_ || !b->node_) continue;
    Node* node = b->node_;
    Vec2 p = vec(cpBodyGetPosition(b->body_));
    const Node* parent = node->getParent();
    if (parent && parent != scene_) p = parent->convertToNodeSpace(scene_->convertToWorldSpace(p));
    node->setPosition(p);
    node->setRotation(static_cast<float>(-cpBodyGetAngle(b->body_) * kDegrees));
    // Read back from the node instead of keeping the body's value: rounding in the conversions
    // would otherwise look like a move by the game in the next followNodes.
    b->followed_ = nodeToWorld(node);
    b->followedRotation_ = node->getRotation();
  }
}

// --- Contacts -----------------------------------------------------------------------------------

unsigned char PhysicsWorld::beginContact(cpArbiter* arb, cpSpace*, void* data) {
  auto* world = static_cast<PhysicsWorld*>(data);
  CP_ARBITER_GET_SHAPES(arb, shapeA, shapeB);
  auto* a = static_cast<PhysicsBody*>(cpShapeGetUserData(shapeA));
  auto* b = static_cast<PhysicsBody*>(cpShapeGetUserData(shapeB));
  if (!a || !b) return cpTrue;  // a body taken out earlier in this step
  // One matching side is enough: category 1 against a contact-test mask of 1 reports, even if the
  // other direction gives 0. With both masks at their default 0 nothing is dispatched.
  if (!((a->category_ & b->contactTest_) || (b->category_ & a->contactTest_))) return cpTrue;

  // The contact lives in the world and not on the stack so that removeBody can reach it during the
  // dispatch.
  PhysicsContact& c = world->contact_;
  c = PhysicsContact{};
  c.world = world;
  c.bodyA = a;
  c.bodyB = b;
  c.nodeA = a->node_;
  c.nodeB = b->node_;
  const cpContactPointSet set = cpArbiterGetContactPointSet(arb);
  c.pointCount = set.count;
  if (set.count > 0) c.point = (vec(set.points[0].pointA) + vec(set.points[0].pointB)) * 0.5f;
  EventCustom event(kPhysicsContactEvent);
  event.setUserData(&c);
  Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
  // Copied out before the reset, which would set it back to true.
  const bool resolve = c.resolve;
  c = PhysicsContact{};
  return resolve ? cpTrue : cpFalse;
}

// --- Debug drawing ------------------------------------------------------------------------------

void PhysicsWorld::setDebugDrawMask(int mask) {
  debugMask_ = mask;
  drawDebug();
}

void PhysicsWorld::drawDebug() {
  if (!debugNode_) return;
  // Cleared before the mask is checked, so switching the lines off also wipes the old ones.
  debugNode_->clear();
  if (!(debugMask_ & kPhysicsDebugDrawJoints)) return;
  for (const auto& j : joints_) {
    // Both bodies exist for each listed joint, because removeNow detaches a body's joints before
    // it frees the body.
    const cpBody* a = j->a_->body_;
    const cpBody* b = j->b_->body_;
    debugNode_->drawLine(vec(cpBodyLocalToWorld(a, cp(j->anchorA_))), vec(cpBodyLocalToWorld(b, cp(j->anchorB_))),
                         jointColor_);
  }
}

}  // namespace engine
