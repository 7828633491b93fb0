// Scene: the root of what the director shows. Layer: a full-screen node whose anchor is at the
// centre (scaling a layer grows it from the middle) and whose position places its bottom-left.
#pragma once
#include <memory>
#include <vector>

#include "engine/scene/node.h"

namespace engine {

class Camera;
class PhysicsWorld;
class FocusList;

class Scene : public Node {
 public:
  static Ref<Scene> create();
  // A scene with a physics world (see initWithPhysics). The physics functions here are defined
  // with the physics (engine/physics/scene_physics.cpp), so that scene/ needs none of it.
  static Ref<Scene> createWithPhysics();
  Scene();
  ~Scene() override;
  // Full screen (the director's visible size), anchor at the centre, positioned by its corner.
  bool init() override;
  // init() and a physics world of its own, stepped once per update while the scene runs.
  bool initWithPhysics();
  // The same world for a scene whose set-up already ran init() (a second call keeps the first).
  PhysicsWorld* addPhysicsWorld();
  // Null for a scene made without physics.
  PhysicsWorld* getPhysicsWorld() const { return physics_.get(); }

  // What the keyboard cursor may visit now (focus_ring.h), in a natural order; false keeps the
  // cursor away and leaves every key to the scene's own listeners.
  virtual bool focusTargets(FocusList& list) {
    (void)list;
    return false;
  }

  // The window lost the input focus while this scene ran (a game on a clock pauses here).
  virtual void onFocusLost() {}

  // The cameras of this scene, ordered by depth (the default camera is always first).
  const std::vector<Camera*>& getCameras();
  Camera* getDefaultCamera();

 private:
  friend class Camera;
  std::vector<Camera*> cameras_;
  bool camerasDirty_ = true;
  Ref<Camera> defaultCamera_;
  // Made by the physics, which hands in its own deleter.
  std::unique_ptr<PhysicsWorld, void (*)(PhysicsWorld*)> physics_{nullptr, nullptr};
};

class Layer : public Node {
 public:
  static Ref<Layer> create();
  bool init() override;
};

// A layer filled with one colour (opacity from the colour's alpha).
class LayerColor : public Layer {
 public:
  static Ref<LayerColor> create(const Color4B& color);
  static Ref<LayerColor> create(const Color4B& color, float width, float height);
  explicit LayerColor(const Color4B& color) : fill_(color) {}
  bool init() override;
  void draw(RenderContext& ctx, const AffineTransform& toWorld) override;

 private:
  Color4B fill_;
  float initWidth_ = -1, initHeight_ = -1;
};

}  // namespace engine
