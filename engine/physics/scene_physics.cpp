// The scene's physics world: Scene's functions that make one live here, beside the world, so that
// the scene itself knows no physics (it only holds the world and drops it with the deleter given).
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"

namespace engine {

Ref<Scene> Scene::createWithPhysics() {
  Ref<Scene> s(new Scene());
  if (!s->initWithPhysics()) return nullptr;
  return s;
}

bool Scene::initWithPhysics() {
  if (!init()) return false;
  addPhysicsWorld();
  return true;
}

PhysicsWorld* Scene::addPhysicsWorld() {
  if (!physics_) physics_ = {new PhysicsWorld(this), [](PhysicsWorld* world) { delete world; }};
  return physics_.get();
}

}  // namespace engine
