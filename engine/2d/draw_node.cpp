// DrawNode: primitives turned into coloured triangles once, when they are added; drawing only
// transforms them.
#include "engine/2d/draw_node.h"

#include <cmath>

#include "engine/render/renderer.h"

namespace engine {

Ref<DrawNode> DrawNode::create() { return engine::create<DrawNode>(); }

bool DrawNode::init() { return true; }

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
  int base = static_cast<int>(positions_.size());
  positions_.push_back(a);
  positions_.push_back(b);
  positions_.push_back(c);
  colors_.insert(colors_.end(), 3, color);
  indices_.push_back(base);
  indices_.push_back(base + 1);
  indices_.push_back(base + 2);
}

void DrawNode::addThickLine(Vec2 a, Vec2 b, float width, Color4B color) {
  Vec2 d = b - a;
  float len = d.length();
  if (len <= 0) return;
  Vec2 n = Vec2(-d.y, d.x) * (width / 2 / len);
  int base = static_cast<int>(positions_.size());
  positions_.push_back(a + n);
  positions_.push_back(a - n);
  positions_.push_back(b + n);
  positions_.push_back(b - n);
  colors_.insert(colors_.end(), 4, color);
  for (int i : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + i);
}

void DrawNode::drawTriangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color) { addTriangle(a, b, c, Color4B(color)); }

void DrawNode::drawRect(Vec2 origin, Vec2 dest, const Color4F& color) {
  Vec2 v[4] = {origin, {dest.x, origin.y}, dest, {origin.x, dest.y}};
  drawPoly(v, 4, true, color);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 dest, const Color4F& color) {
  Vec2 v[4] = {origin, {dest.x, origin.y}, dest, {origin.x, dest.y}};
  drawSolidPoly(v, 4, color);
}

void DrawNode::drawSolidPoly(const Vec2* verts, int count, const Color4F& color) {
  if (count < 3) return;
  Color4B c(color);
  for (int i = 1; i + 1 < count; ++i) addTriangle(verts[0], verts[i], verts[i + 1], c);
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
  if (fill.a > 0) drawSolidPoly(verts, count, fill);
  if (borderWidth > 0 && border.a > 0) {
    Color4B b(border);
    for (int i = 0; i < count; ++i) addThickLine(verts[i], verts[(i + 1) % count], borderWidth * 2, b);
    for (int i = 0; i < count; ++i) drawDot(verts[i], borderWidth, border);
  }
}

void DrawNode::drawPoly(const Vec2* verts, int count, bool closed, const Color4F& color) {
  Color4B c(color);
  int segments = closed ? count : count - 1;
  for (int i = 0; i < segments; ++i) addThickLine(verts[i], verts[(i + 1) % count], lineWidth_, c);
  // Square joints: fill the corners so outlines have no notches.
  if (lineWidth_ > 1) {
    for (int i = closed ? 0 : 1; i < (closed ? count : count - 1); ++i) {
      float h = lineWidth_ / 2;
      Vec2 p = verts[i];
      Vec2 q[4] = {{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}};
      drawSolidPoly(q, 4, color);
    }
  }
}

void DrawNode::drawLine(Vec2 from, Vec2 to, const Color4F& color) {
  addThickLine(from, to, lineWidth_, Color4B(color));
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, const Color4F& color) {
  addThickLine(from, to, radius * 2, Color4B(color));
  drawDot(from, radius, color);
  drawDot(to, radius, color);
}

void DrawNode::drawDot(Vec2 pos, float radius, const Color4F& color) {
  drawSolidCircle(pos, radius, 0, 24, 1, 1, color);
}

void DrawNode::drawCircle(Vec2 center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                          const Color4F& color) {
  drawCircle(center, radius, angle, segments, drawLineToCenter, 1, 1, color);
}

void DrawNode::drawCircle(Vec2 center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                          float scaleX, float scaleY, const Color4F& color) {
  if (segments < 3) segments = 3;
  std::vector<Vec2> pts(segments);
  const float step = 2 * 3.14159265358979f / segments;
  for (unsigned i = 0; i < segments; ++i) {
    float a = angle + step * i;
    pts[i] = Vec2(center.x + radius * std::cos(a) * scaleX, center.y + radius * std::sin(a) * scaleY);
  }
  drawPoly(pts.data(), static_cast<int>(segments), true, color);
  if (drawLineToCenter) drawLine(pts[0], center, color);
}

void DrawNode::drawSolidCircle(Vec2 center, float radius, float angle, unsigned segments, const Color4F& color) {
  drawSolidCircle(center, radius, angle, segments, 1, 1, color);
}

void DrawNode::drawSolidCircle(Vec2 center, float radius, float angle, unsigned segments, float scaleX,
                               float scaleY, const Color4F& color) {
  if (segments < 3) segments = 3;
  Color4B c(color);
  int base = static_cast<int>(positions_.size());
  positions_.push_back(center);
  colors_.push_back(c);
  const float step = 2 * 3.14159265358979f / segments;
  for (unsigned i = 0; i < segments; ++i) {
    float a = angle + step * i;
    positions_.push_back(Vec2(center.x + radius * std::cos(a) * scaleX, center.y + radius * std::sin(a) * scaleY));
    colors_.push_back(c);
  }
  for (unsigned i = 0; i < segments; ++i) {
    indices_.push_back(base);
    indices_.push_back(base + 1 + static_cast<int>(i));
    indices_.push_back(base + 1 + static_cast<int>((i + 1) % segments));
  }
}

void DrawNode::clear() {
  positions_.clear();
  colors_.clear();
  indices_.clear();
}

void DrawNode::draw(RenderContext& ctx, const AffineTransform& toWorld) {
  if (indices_.empty()) return;
  ctx.addTriangles(nullptr, blend_, toWorld, positions_.data(), colors_.data(), nullptr,
                   static_cast<int>(positions_.size()), indices_.data(), static_cast<int>(indices_.size()),
                   Color4B(displayedColor_, displayedOpacity_));
}

}  // namespace engine
