// A background as plain data: the list of flat primitives a draw node will be filled with.
// The builders produce it without any engine, so their geometry and colours are testable;
// background_nodes.h replays a list into one draw node.
#pragma once
#include <vector>

#include "core/colors.h"

struct BgPoint {
  float x = 0, y = 0;
  bool operator==(const BgPoint&) const = default;
};

enum class BgPrimKind {
  Triangle,      // filled, p[0..2]
  Rect,          // filled, corners p[0] and p[1]
  Line,          // p[0] to p[1], the node's line width
  Dot,           // filled disc at p[0], radius
  SolidPolygon,  // filled regular polygon (a "solid circle" of few segments) at p[0]
  PolygonOutline // its outline, no line to the centre
};

struct BgPrim {
  BgPrimKind kind = BgPrimKind::Triangle;
  BgPoint p[3];
  float radius = 0;
  float angle = 0;  // the circle's angle argument, as the draw node takes it
  int segments = 0;
  ColorF color;
};

struct BgShapes {
  std::vector<BgPrim> prims;
  bool shading = false;  // the "bl_main.png" overlay goes on top
  float lineWidth = 2;

  void triangle(BgPoint a, BgPoint b, BgPoint c, ColorF color) {
    prims.push_back({BgPrimKind::Triangle, {a, b, c}, 0, 0, 0, color});
  }
  void rect(BgPoint from, BgPoint to, ColorF color) {
    prims.push_back({BgPrimKind::Rect, {from, to, {}}, 0, 0, 0, color});
  }
  void line(BgPoint from, BgPoint to, ColorF color) {
    prims.push_back({BgPrimKind::Line, {from, to, {}}, 0, 0, 0, color});
  }
  void dot(BgPoint at, float radius, ColorF color) {
    prims.push_back({BgPrimKind::Dot, {at, {}, {}}, radius, 0, 0, color});
  }
  void solidPolygon(BgPoint at, float radius, float angle, int segments, ColorF color) {
    prims.push_back({BgPrimKind::SolidPolygon, {at, {}, {}}, radius, angle, segments, color});
  }
  void polygonOutline(BgPoint at, float radius, float angle, int segments, ColorF color) {
    prims.push_back({BgPrimKind::PolygonOutline, {at, {}, {}}, radius, angle, segments, color});
  }
};
