// What a contact listener hears when two shapes start touching: the two bodies and their nodes
// and where they touch. The listener is an entry in the event dispatcher like any other, bound
// to the scene whose world reports the contacts.
#pragma once
#include <functional>

#include "engine/input/event.h"
#include "engine/base/types.h"

namespace engine {

class Node;
class PhysicsBody;
class PhysicsWorld;

// The custom event name the world sends contacts under (user data: PhysicsContact*); short
// enough to live inside the event's string, so a contact allocates nothing.
inline constexpr const char* kPhysicsContactEvent = "physics_contact";

struct PhysicsContact {
  PhysicsWorld* world = nullptr;
  PhysicsBody* bodyA = nullptr;
  PhysicsBody* bodyB = nullptr;
  Node* nodeA = nullptr;  // may be null: a body whose node was let go
  Node* nodeB = nullptr;
  // Contact points this step (0 to 2); point is the midpoint of the first one's surface points.
  int pointCount = 0;
  Vec2 point;
  // All listeners returned true: the world resolves the contact (false: it lets the shapes pass).
  bool resolve = true;
};

class EventListenerPhysicsContact : public EventListenerCustom {
 public:
  static Ref<EventListenerPhysicsContact> create();
  EventListenerPhysicsContact();
  // Returns whether the world should resolve the contact physically.
  std::function<bool(PhysicsContact&)> onContactBegin;

 protected:
  // Logs a listener bound on a scene without a physics world (it would hear nothing).
  void onBoundToNode(Node* node) override;
};

}  // namespace engine
