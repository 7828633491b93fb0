// Traced meshes cover every pixel above the alpha threshold, stay within the tolerance of the
// opaque pixels, and need far fewer triangles than pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/poly_trace.h"

namespace engine {
namespace {

struct Picture {
  const char* name;
  int w, h;
  std::function<int(int, int)> alpha;  // 0..255
};

// Colour stays white even where a pixel is clear, so only alpha tells the shape. Rows are packed,
// which makes the stride w * 4.
std::vector<std::uint8_t> render(const Picture& p) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(p.w * p.h * 4), 255);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) px[static_cast<std::size_t>((y * p.w + x) * 4 + 3)] = static_cast<std::uint8_t>(p.alpha(x, y));
  return px;
}

// Tries the triangles one by one and accepts either winding. A point on an edge counts as inside.
bool inside(const TracedMesh& m, float x, float y) {
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const float* a = &m.positions[2 * m.indices[t]];
    const float* b = &m.positions[2 * m.indices[t + 1]];
    const float* c = &m.positions[2 * m.indices[t + 2]];
    // Cross product whose sign tells on which side of the line from p to q the point lies.
    auto side = [&](const float* p, const float* q) { return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]); };
    float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    const float e = 1e-4f;
    // Mixed signs put the point outside. The slack e keeps rounding from opening gaps along edges
    // that triangles share.
    bool neg = d1 < -e || d2 < -e || d3 < -e, pos = d1 > e || d2 > e || d3 > e;
    if (!(neg && pos)) return true;
  }
  return false;
}

// Adds up the triangles whatever their winding. Overlapping ones count twice, so the sum is never
// below the area really covered.
double area(const TracedMesh& m) {
  double sum = 0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const float* a = &m.positions[2 * m.indices[t]];
    const float* b = &m.positions[2 * m.indices[t + 1]];
    const float* c = &m.positions[2 * m.indices[t + 2]];
    sum += std::abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
  }
  return sum;
}

// Samples at the pixel's centre. The result serves both as an alpha and as a truth value in the
// pictures below.
int disc(int x, int y, float cx, float cy, float r) {
  float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
  return dx * dx + dy * dy <= r * r ? 255 : 0;
}

// The tests below pick entries 0 and 6 by position, so keep the disc first and the full picture at
// index 6.
const Picture kPictures[] = {
    {"disc", 64, 64, [](int x, int y) { return disc(x, y, 32, 32, 28); }},
    {"ring", 64, 64, [](int x, int y) { return disc(x, y, 32, 32, 30) && !disc(x, y, 32, 32, 14) ? 255 : 0; }},
    {"two blobs and faint haze", 80, 40,
     [](int x, int y) { return disc(x, y, 15, 20, 12) || disc(x, y, 60, 18, 15) ? 200 : (x + y) % 7 == 0 ? 10 : 0; }},
    {"diagonal bar", 50, 50, [](int x, int y) { return std::abs(x - y) < 4 ? 255 : 0; }},
    {"pipe corner", 48, 48, [](int x, int y) { return (x >= 16 && x < 32 && y < 32) || (y >= 16 && y < 32 && x >= 16) ? 255 : 0; }},
    {"speckles", 37, 29, [](int x, int y) { return (x * 7919 + y * 104729) % 11 == 0 ? 255 : 0; }},
    {"full", 20, 10, [](int, int) { return 255; }},
};

TEST(PolyTrace, CoversEveryPixelAboveTheThreshold) {
  const float threshold = 0.05f, tolerance = 2.0f;
  for (const Picture& p : kPictures) {
    SCOPED_TRACE(p.name);
    auto px = render(p);
    TracedMesh m = tracePolygon(px.data(), p.w, p.h, p.w * 4, threshold, tolerance);
    int opaque = 0, uncovered = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        // The threshold is 0.05 * 255 = 12.75, so the haze of alpha 10 need not be covered while
        // the blobs of 200 must be.
        if (p.alpha(x, y) <= threshold * 255) continue;
        ++opaque;
        // The centre and a point just within each corner, so a mesh that clips part of a pixel is
        // caught.
        const float probes[][2] = {{0.5f, 0.5f}, {0.001f, 0.001f}, {0.999f, 0.001f}, {0.001f, 0.999f}, {0.999f, 0.999f}};
        for (auto& q : probes)
          if (!inside(m, x + q[0], y + q[1])) ++uncovered;
      }
    EXPECT_EQ(uncovered, 0);
    // The outline hugs the picture: no more than the tolerance band around each run.
    EXPECT_LE(area(m), opaque + 2.0 * tolerance * p.h * 4 + 1) << "opaque " << opaque;
    // At worst a quad, two triangles, for each opaque pixel.
    EXPECT_LE(m.indices.size() / 3, 2 * static_cast<std::size_t>(opaque));
    // x and y alternate in this array, so both are held against the longer side.
    for (float v : m.positions) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, static_cast<float>(std::max(p.w, p.h)));
    }
  }
}

TEST(PolyTrace, ShapesCostFewTrianglesAndEmptyPicturesNone) {
  auto px = render(kPictures[0]);
  TracedMesh disc = tracePolygon(px.data(), 64, 64, 256, 0.05f, 2.0f);
  EXPECT_LE(disc.indices.size() / 3, 20u);
  // With no tolerance the outline may not be simplified as freely, which costs more triangles.
  TracedMesh exact = tracePolygon(px.data(), 64, 64, 256, 0.05f, 0.0f);
  EXPECT_GT(exact.indices.size(), disc.indices.size());
  // The transparent corners of the disc's square are not drawn.
  EXPECT_FALSE(inside(disc, 1.5f, 1.5f));
  // This point is about 43 pixels from the centre, well beyond the radius of 28 plus the tolerance
  // of 2.
  EXPECT_FALSE(inside(disc, 62.5f, 62.5f));

  std::vector<std::uint8_t> clear(16 * 16 * 4, 0);
  EXPECT_TRUE(tracePolygon(clear.data(), 16, 16, 64, 0.05f, 2.0f).empty());
  auto full = render(kPictures[6]);
  // Six indices are two triangles: a wholly opaque picture needs just its rectangle.
  EXPECT_EQ(tracePolygon(full.data(), 20, 10, 80, 0.05f, 2.0f).indices.size(), 6u);
}

}  // namespace
}  // namespace engine
