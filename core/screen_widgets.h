// The widgets the scenes build their furniture from: the engine's picture button, and
// sprites that share one traced mesh per picture.
#pragma once
#include <string>

#include "engine/sprite.h"
#include "engine/ui_button.h"

using GameButton = engine::ui::Button;
using ButtonPhase = engine::ui::Widget::TouchEventType;

// The mesh of one picture, traced once and shared by every sprite of its cache slot.
struct PictureMesh {
  std::string picture;
  bool traced = false;
};
PictureMesh tracePictureMesh(const char* picture);
engine::Ref<engine::Sprite> spriteWithMesh(const PictureMesh& mesh);
// Gives an existing sprite another picture (and its mesh).
void setSpriteMesh(engine::Sprite* sprite, const PictureMesh& mesh);
