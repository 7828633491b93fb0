// The grass of the house map: blades that share one mesh traced from "grass.png".
#pragma once
#include "core/screen_widgets.h"
#include "engine/2d/sprite.h"

inline PictureMesh traceGrassMesh() { return tracePictureMesh("grass.png"); }
inline engine::Ref<engine::Sprite> makeGrassBlade(const PictureMesh& mesh) { return spriteWithMesh(mesh); }
