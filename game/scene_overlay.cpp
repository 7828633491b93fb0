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
  for (int dx = -108; dx <= 108; dx += 36) {
    auto tile = engine::Sprite::create("plan_tile.png");
    tile->setPosition(C + Vec2(float(dx), 0));
    layer_->addChild(tile);
  }
  for (int i = 0; i < 8; ++i) {
    const float e = static_cast<float>((3.4 - i) * 36 * 0.8);
    for (float side : {-126.0f, 126.0f}) {
      auto piece = engine::Sprite::create("plan_sides.png");
      piece->setPosition(C + Vec2(side, e));
      layer_->addChild(piece);
    }
  }
}
