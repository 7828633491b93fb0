// The contact listener: a named custom listener whose event carries the contact.
#include "engine/physics/physics_contact.h"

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

}  // namespace engine
