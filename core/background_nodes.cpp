// Backgrounds are built once per request, so the replay does plain per-primitive calls; the
// draw node batches them into one submission.
#include "core/background_nodes.h"

#include <cstdlib>

#include "engine/scene/actions/actions.h"
#include "engine/2d/sprite.h"

using engine::Ref;
using engine::Vec2;

namespace {

// Turns lists of primitives into draw nodes. The functions that return a node have a builder
// compute the list, and drawShapes replays it through appendShapes in list order, so later shapes
// cover earlier ones. generateHexBGItem instead adds to a node the caller already has.
// generateCellBG also keeps state in its owner: the pipe ends are refilled, while the glow dots
// are made once and moved to each new node.
engine::Color4F colourOf(const ColorF& c) { return {c.r, c.g, c.b, c.a}; }
Vec2 at(BgPoint p) { return {p.x, p.y}; }

void addShading(engine::DrawNode* node, int W, int H) {
  auto overlay = engine::Sprite::create("bl_main.png");
  const engine::Size s = overlay->getContentSize();
  overlay->setAnchorPoint({0, 0});
  overlay->setPosition(0, 0);
  // Anchored at the lower left corner, the picture is stretched separately in each direction: 512
  // wide on a W of 1024 gives 2. A picture of zero size keeps its scale, which avoids a division
  // by zero.
  if (s.width > 0 && s.height > 0) overlay->setScale(W / s.width, H / s.height);
  node->addChild(overlay, 1);
}

}  // namespace

void appendShapes(engine::DrawNode* node, const BgShapes& shapes) {
  for (const BgPrim& p : shapes.prims) {
    const engine::Color4F c = colourOf(p.color);
    switch (p.kind) {
      case BgPrimKind::Triangle: node->drawTriangle(at(p.p[0]), at(p.p[1]), at(p.p[2]), c); break;
      case BgPrimKind::Rect: node->drawSolidRect(at(p.p[0]), at(p.p[1]), c); break;
      case BgPrimKind::Line: node->drawLine(at(p.p[0]), at(p.p[1]), c); break;
      case BgPrimKind::Dot: node->drawDot(at(p.p[0]), p.radius, c); break;
      case BgPrimKind::SolidPolygon:
        node->drawSolidCircle(at(p.p[0]), p.radius, p.angle, unsigned(p.segments), c);
        break;
      case BgPrimKind::PolygonOutline:
        node->drawCircle(at(p.p[0]), p.radius, p.angle, unsigned(p.segments), false, c);
        break;
    }
  }
}

Ref<engine::DrawNode> drawShapes(const BgShapes& shapes, int W, int H) {
  auto node = engine::DrawNode::create();
  // Set before the replay, since lines and outlines are drawn with the node's width.
  node->setLineWidth(shapes.lineWidth);
  appendShapes(node.get(), shapes);
  if (shapes.shading) addShading(node.get(), W, H);
  return node;
}

Ref<engine::DrawNode> generateBG(int W, int H, int hue, int step, float saturation, float value, int mode,
                                 double lineAlpha) {
  return drawShapes(buildBG(W, H, hue, step, saturation, value, mode, lineAlpha), W, H);
}

Ref<engine::DrawNode> generateBGPack(int W, int H, int sky, int horizon) {
  return drawShapes(buildBGPack(W, H, sky, horizon), W, H);
}

Ref<engine::DrawNode> generateBGGradient(int W, int H, int inset, int bottom, float hue, float saturation,
                                         float value) {
  return drawShapes(buildBGGradient(W, H, inset, bottom, hue, saturation, value), W, H);
}

void generateHexBGItem(engine::DrawNode* node, int cx, int cy, int r, const rainbow* colours) {
  BgShapes s;
  buildHexBGItem(s, cx, cy, r, colours);
  // Only the primitives are taken over; the temporary list's line width and shading have no effect
  // on the node.
  appendShapes(node, s);
}

Ref<engine::DrawNode> generateCellBG(CellBGOwner& owner, int width, int height, int hue, int hueStep,
                                     float saturation, float value, const CellBGPalette& palette,
                                     bool /*flag*/) {
  auto node = drawShapes(buildCellBG(width, height, hue, hueStep, saturation, value, palette, owner.pipeEnds),
                         width, height);
  for (int i = 0; i < 10; ++i) {
    if (!owner.glowDots[i]) {
      auto dot = engine::DrawNode::create();
      dot->drawSolidCircle({0, 0}, 5, 60, 6, engine::Color4F(196 / 255.f, 196 / 255.f, 196 / 255.f, 1));
      dot->setOpacity(0);
      // Each dot has its own pace: fades last 0.5 s for dot 0 and 2.3 s for dot 9, so they do not
      // blink together.
      const float t = i / 5.0f + 0.5f;
      // A new pipe end every cycle; with no pipe ends the dot stays where it is.
      std::vector<BgPoint>* ends = &owner.pipeEnds;
      // The action keeps a pointer to the owner's vector, so the owner must stay at its address
      // and outlive the dots' actions. The hop comes first in the cycle, while the dot is fully
      // transparent, so the jump is not seen.
      auto hop = engine::CallFuncN::create([ends](engine::Node* n) {
        if (ends->empty()) return;
        const BgPoint p = (*ends)[std::rand() % ends->size()];
        n->setPosition(p.x, p.y);
      });
      dot->runAction(engine::RepeatForever::create(
          engine::Sequence::create(hop, engine::FadeIn::create(t), engine::FadeOut::create(t))));
      owner.glowDots[i] = dot;
    }
    engine::DrawNode* dot = owner.glowDots[i].get();
    // A dot can have only one parent, so it leaves the previous background first. Passing false
    // keeps its endless action running, and the owner's reference keeps it alive in between.
    if (dot->getParent()) dot->removeFromParentAndCleanup(false);
    // Layer 2 puts the dots above the shading, which sits on layer 1.
    node->addChild(dot, 2);
  }
  return node;
}
