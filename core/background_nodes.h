// The procedural backgrounds as draw nodes, ready to add to a scene: each builder fills one
// draw node (line width 2) from its primitive list and adds the shading overlay on top where
// the background has one. The pipe field also places its owner's ten glow dots.
#pragma once
#include <vector>

#include "core/backgrounds.h"
#include "core/backgrounds_hex.h"
#include "core/cell_bg.h"
#include "engine/2d/draw_node.h"

// Replays a primitive list into a new draw node; with shading, "bl_main.png" stretched to
// W x H is added above every primitive.
engine::Ref<engine::DrawNode> drawShapes(const BgShapes& shapes, int W, int H);
// Appends the primitives to an existing node.
void appendShapes(engine::DrawNode* node, const BgShapes& shapes);

engine::Ref<engine::DrawNode> generateBG(int W, int H, int hue, int step, float saturation, float value,
                                         int mode, double lineAlpha);
engine::Ref<engine::DrawNode> generateBGPack(int W, int H, int sky, int horizon);
engine::Ref<engine::DrawNode> generateBGGradient(int W, int H, int inset, int bottom, float hue,
                                                 float saturation, float value);
void generateHexBGItem(engine::DrawNode* node, int cx, int cy, int r, const rainbow* colours);

// What an owner of a pipe field keeps: the pipe ends the dots hop between and the dots.
struct CellBGOwner {
  std::vector<BgPoint> pipeEnds;
  engine::Ref<engine::DrawNode> glowDots[10];
};

// The pipe field with the owner's palette; fills owner.pipeEnds anew and makes only the glow
// dots the owner does not have yet (every dot is added to the returned node). flag is unused.
engine::Ref<engine::DrawNode> generateCellBG(CellBGOwner& owner, int width, int height, int hue,
                                             int hueStep, float saturation, float value,
                                             const CellBGPalette& palette, bool flag);
