// The map's sky and ground bands, and the grass blades: small builders the map scene uses.
#pragma once
#include "engine/draw_node.h"
#include "engine/sprite.h"

// The sky above horizon (sky != 0) or the ground below it (sky == 0) as one draw node.
engine::Ref<engine::DrawNode> makePackBackground(int W, int H, int sky, int horizon);

// "grass.png" traced once into a mesh of its opaque pixels; every blade shares it.
struct GrassMesh {
  bool traced = false;
};
GrassMesh traceGrassMesh();
engine::Ref<engine::Sprite> makeGrassBlade(const GrassMesh& mesh);
