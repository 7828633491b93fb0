// Primitives drawn as coloured triangles: filled triangles, rectangles, polygons and circles,
// lines with a width, dots. Everything drawn accumulates until clear().
#pragma once
#include <vector>

#include "engine/scene/node.h"
#include "engine/render/render_types.h"
#include "engine/render/texture.h"

namespace engine {

class DrawNode : public Node {
 public:
  static Ref<DrawNode> create();
  bool init() override;

  void drawTriangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color);
  // Outline of the axis-aligned rectangle with corners origin and dest, current line width.
  void drawRect(Vec2 origin, Vec2 dest, const Color4F& color);
  void drawSolidRect(Vec2 origin, Vec2 dest, const Color4F& color);
  // A filled polygon (convex or star-shaped from its first vertex) with an optional border.
  void drawPolygon(const Vec2* verts, int count, const Color4F& fill, float borderWidth,
                   const Color4F& border);
  void drawSolidPoly(const Vec2* verts, int count, const Color4F& color);
  // An open polyline (closed when asked), current line width.
  void drawPoly(const Vec2* verts, int count, bool closed, const Color4F& color);
  // A line of the current width.
  void drawLine(Vec2 from, Vec2 to, const Color4F& color);
  // A line with round caps of the given radius (its width is 2 * radius).
  void drawSegment(Vec2 from, Vec2 to, float radius, const Color4F& color);
  void drawDot(Vec2 pos, float radius, const Color4F& color);
  // Circle outline of the current width; angle (radians) turns where the segments start;
  // drawLineToCenter adds a line from the start point to the centre.
  void drawCircle(Vec2 center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                  const Color4F& color);
  void drawCircle(Vec2 center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                  float scaleX, float scaleY, const Color4F& color);
  void drawSolidCircle(Vec2 center, float radius, float angle, unsigned segments, const Color4F& color);
  void drawSolidCircle(Vec2 center, float radius, float angle, unsigned segments, float scaleX,
                       float scaleY, const Color4F& color);
  void clear();
  // Default 2 points.
  void setLineWidth(float w) { lineWidth_ = w; }
  float getLineWidth() const { return lineWidth_; }
  void setBlendFunc(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendFunc() const { return blend_; }
  // Number of triangles accumulated (for tests and tools).
  std::size_t getTriangleCount() const { return indices_.size() / 3; }

  void draw(RenderContext& ctx, const AffineTransform& toWorld) override;

 private:
  void addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
  void addThickLine(Vec2 a, Vec2 b, float width, Color4B color);
  std::vector<Vec2> positions_;
  std::vector<Color4B> colors_;
  std::vector<int> indices_;
  float lineWidth_ = 2;
  BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
