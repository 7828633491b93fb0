// The contact listener: a named custom listener whose event carries the contact.
#include "engine/physics/physics_contact.h"

#include "engine/base/log.h"
#include "engine/scene/scene.h"

namespace engine {

Ref<EventListenerPhysicsContact> EventListenerPhysicsContact::create() {
  return Ref<EventListenerPhysicsContact>(new EventListenerPhysicsContact());
}

EventListenerPhysicsContact::EventListenerPhysicsContact()
    : EventListenerCustom(kPhysicsContactEvent, nullptr) {
  onEvent = [this](EventCustom* e) {
    auto* contact = static_cast<PhysicsContact*>(e->getUserData());
    if (contact && onContactBegin && !onContactBegin(*contact)) contact->resolve = false;
  };
}

void EventListenerPhysicsContact::onBoundToNode(Node* node) {
  const auto* scene = dynamic_cast<const Scene*>(node);
  if (!scene) scene = node->getScene();
  if (!scene || !scene->getPhysicsWorld()) {
    FLUMO_LOGW("physics: contact listener on a scene without a physics world; it will hear nothing");
  }
}

}  // namespace engine
