// A panel over the puzzle scene: a lesson notice, the level options or the progress card. While
// one is open the scene's own input waits; a tap (and, where the panel asks for it, the back key)
// closes it, and closing gives the scene its input back. A panel adds its content to layer()
// between open() and the listeners that close it, and says how it leaves.
#pragma once
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/layout.h"

class SceneOverlay {
 public:
  // The names of the blueprint's paper strips and rolled edges (the layout tests find them).
  static constexpr const char* kBlueprintPaper = "blueprint paper";
  static constexpr const char* kBlueprintEdge = "blueprint edge";

  SceneOverlay(engine::Scene& scene, const GameLayout& layout) : scene_(scene), layout_(layout) {}
  virtual ~SceneOverlay() = default;
  SceneOverlay(const SceneOverlay&) = delete;
  SceneOverlay& operator=(const SceneOverlay&) = delete;

  bool isOpen() const { return layer_ != nullptr; }
  // The panel's layer while it is open (null when closed).
  engine::Layer* layer() const { return layer_; }
  // Stops listening, plays the panel's leaving and resumes the scene's input; nothing when closed.
  void close();

  // Every listener of the scene's nodes waits, or listens again.
  static void pauseInput(engine::Scene& scene);
  static void resumeInput(engine::Scene& scene);

 protected:
  // Pauses the scene's input and adds an empty layer over everything; false when already open.
  bool open();
  // A tap anywhere on the screen closes the panel; with swallow, the tap goes no further.
  void closeOnTap(bool swallow);
  // The back key closes the panel and goes no further.
  void closeOnBackKey();
  // The blueprint panel behind the notices and the progress card, centred on the screen.
  void addBlueprint();

  // The sound of closing (the level's turn sound unless a panel says otherwise).
  virtual void closingFeedback();
  // The leaving animation of a layer whose listeners are gone; it removes the layer in the end.
  virtual void leave(engine::Layer* layer) = 0;

  engine::Scene& scene_;
  const GameLayout& layout_;

 private:
  engine::Layer* layer_ = nullptr;
};
