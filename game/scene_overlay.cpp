// The puzzle scene's panels: opening over the scene, the listeners that close them, closing.
#include "game/scene_overlay.h"

#include "core/switches.h"
#include "engine/2d/sprite.h"
#include "engine/scene/event_dispatcher.h"

using engine::Vec2;

void SceneOverlay::pauseInput(engine::Scene& scene) {
  scene.getEventDispatcher()->pauseEventListenersForTarget(&scene, true);
}

void SceneOverlay::resumeInput(engine::Scene& scene) {
  scene.getEventDispatcher()->resumeEventListenersForTarget(&scene, true);
}

bool SceneOverlay::open() {
  if (layer_) return false;
  pauseInput(scene_);
  layer_ = scene_.addChild(engine::Layer::create(), 5000);
  return true;
}

void SceneOverlay::closeOnTap(bool swallow) {
  auto touches = engine::EventListenerTouchOneByOne::create();
  if (swallow) touches->setSwallowTouches(true);
  touches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
    close();
    return true;
  };
  scene_.getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer_);
}

void SceneOverlay::closeOnBackKey() {
  auto keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
    if (key != engine::KeyCode::Back || !layer_) return;
    close();
    event->stopPropagation();
  };
  scene_.getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer_);
}

void SceneOverlay::close() {
  if (!layer_) return;
  closingFeedback();
  scene_.getEventDispatcher()->removeEventListenersForTarget(layer_, true);
  engine::Layer* leaving = layer_;
  layer_ = nullptr;
  leave(leaving);
  resumeInput(scene_);
}

void SceneOverlay::closingFeedback() { playEffect("sound.ogg/rotate.ogg"); }

void SceneOverlay::addBlueprint() {
  const Vec2 C(layout_.width / 2, layout_.height / 2);
  auto shade = engine::Sprite::create("plan_shade.png");
  shade->setPosition(C + Vec2(0, -5));
  shade->setScale(3.5f, 3);
  shade->setOpacity(50);
  layer_->addChild(shade);
  float paperHeight = 0;
  for (int dx = -108; dx <= 108; dx += 36) {
    auto tile = engine::Sprite::create("plan_tile.png");
    tile->setPosition(C + Vec2(float(dx), 0));
    tile->setName(kBlueprintPaper);
    paperHeight = tile->getContentSize().height;
    layer_->addChild(tile);
  }
  // The rolled edges, overlapping, run exactly from the paper's top to its bottom.
  constexpr int kEdgePieces = 8;
  for (int i = 0; i < kEdgePieces; ++i) {
    for (float side : {-126.0f, 126.0f}) {
      auto edge = engine::Sprite::create("plan_sides.png");
      const float piece = edge->getContentSize().height;
      const float step = (paperHeight - piece) / (kEdgePieces - 1);
      edge->setPosition(C + Vec2(side, paperHeight / 2 - piece / 2 - static_cast<float>(i) * step));
      edge->setName(kBlueprintEdge);
      layer_->addChild(edge);
    }
  }
}
