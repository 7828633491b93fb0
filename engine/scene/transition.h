// Scene transitions: the incoming scene enters when the transition starts, the outgoing one is
// paused but still drawn; at the end the outgoing scene exits and is released, and the incoming
// one gets its transition-finished hook. No input reaches either scene meanwhile.
#pragma once
#include "engine/scene/scene.h"
#include "engine/render/texture.h"
#include "engine/base/types.h"

namespace engine {

class RenderDevice;

class TransitionScene : public Scene {
 public:
  float getDuration() const { return duration_; }
  Scene* getInScene() const { return in_.get(); }
  Scene* getOutScene() const { return out_.get(); }
  // The director hands over the scene being replaced just before the transition enters.
  void setOutScene(const Ref<Scene>& out) { out_ = out; }

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  // Progress 0..1 of the transition.
  float progress() const;
  // Sets inScreen_/outScreen_ (frame pixels to frame pixels) for progress t.
  virtual void animate(float t) = 0;
  // Draws both scenes with their screen transforms, the incoming one on top unless told otherwise.
  virtual void render(RenderDevice& device);

  TransitionScene(float duration, const Ref<Scene>& in) : duration_(duration), in_(in) {}
  bool init() override;

 protected:
  void finish();
  // Whether the incoming scene is drawn above the outgoing one.
  bool inSceneOnTop_ = true;
  AffineTransform inScreen_, outScreen_;
  bool drawIn_ = true, drawOut_ = true;
  float duration_;
  Ref<Scene> in_;
  Ref<Scene> out_;
  double elapsed_ = 0;
  bool finished_ = false;
};

// The incoming scene moves in from the left edge over the outgoing one.
class TransitionMoveInL : public TransitionScene {
 public:
  static Ref<TransitionMoveInL> create(float duration, const Ref<Scene>& scene);
  void animate(float t) override;
  using TransitionScene::TransitionScene;
};

// The incoming scene slides in from the bottom, pushing the outgoing one up.
class TransitionSlideInB : public TransitionScene {
 public:
  static Ref<TransitionSlideInB> create(float duration, const Ref<Scene>& scene);
  void animate(float t) override;
  using TransitionScene::TransitionScene;
};

// The incoming scene slides in from the top, pushing the outgoing one down.
class TransitionSlideInT : public TransitionScene {
 public:
  static Ref<TransitionSlideInT> create(float duration, const Ref<Scene>& scene);
  void animate(float t) override;
  using TransitionScene::TransitionScene;
};

// The screen turns about its vertical axis: the outgoing scene shrinks to an edge in the first
// half, the incoming one opens from it in the second.
class TransitionFlipX : public TransitionScene {
 public:
  static Ref<TransitionFlipX> create(float duration, const Ref<Scene>& scene);
  void animate(float t) override;
  using TransitionScene::TransitionScene;
};

// The outgoing scene fades out in tiles, starting at the bottom-left corner.
class TransitionFadeBL : public TransitionScene {
 public:
  static Ref<TransitionFadeBL> create(float duration, const Ref<Scene>& scene);
  void animate(float t) override;
  void render(RenderDevice& device) override;
  using TransitionScene::TransitionScene;
  ~TransitionFadeBL() override;

 private:
  Ref<Texture> snapshot_;  // the outgoing scene, drawn once into a texture
  float t_ = 0;
};

}  // namespace engine
