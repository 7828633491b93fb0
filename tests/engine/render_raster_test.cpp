// The software device's own triangle rasteriser, on plain pixel buffers: triangles that share
// edges cover every pixel exactly once at any sub-pixel position, blending follows SDL's
// blitters, a magnified picture is filtered and a picture at its size shows its texels, and a
// clip keeps every pixel it lets through exactly as drawing without it makes them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/backend/soft_raster.h"

namespace engine {
namespace {

struct Buffer {
  std::vector<std::uint32_t> pixels;
  RasterImage image;
  Buffer(int w, int h, std::uint32_t fill) : pixels(static_cast<std::size_t>(w) * h, fill) {
    image = RasterImage{pixels.data(), w, h, w};
  }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * image.width + x]; }
};

Vertex vertex(float x, float y, Color4B c, float u = 0, float v = 0) { return {x, y, c, u, v}; }

TEST(SoftRaster, SharedEdgesCoverEveryPixelExactlyOnce) {
  // A fan of triangles around a point inside a polygon, drawn additively with a colour of 1:
  // a crack leaves 0, an overlap gives 2.
  for (int k = 0; k < 20; ++k) {
    Buffer frame(64, 64, 0xff000000u);
    const float cx = 31.37f + k * 0.173f, cy = 29.81f + k * 0.291f;
    std::vector<Vertex> v{vertex(cx, cy, Color4B(1, 1, 1, 255))};
    const int n = 7 + k % 5;
    for (int i = 0; i < n; ++i) {
      const float a = 6.2831853f * i / n + k * 0.37f;
      v.push_back(vertex(cx + 24.3f * std::cos(a), cy + 22.7f * std::sin(a), Color4B(1, 1, 1, 255)));
    }
    std::vector<int> idx;
    for (int i = 0; i < n; ++i) {
      idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    rasterTriangles(frame.image, nullptr, BlendMode::Additive, v.data(), idx.data(), static_cast<int>(idx.size()));
    int twice = 0, holes = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const std::uint32_t red = frame.at(x, y) >> 16 & 0xff;
        if (red > 1) ++twice;
        // Well inside the polygon (its inner radius is over 13 pixels) nothing may be missing.
        if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) < 12 && red == 0) ++holes;
      }
    }
    EXPECT_EQ(twice, 0) << k;
    EXPECT_EQ(holes, 0) << k;
  }
}

TEST(SoftRaster, BlendsAsSdlsBlittersDo) {
  struct Case {
    BlendMode mode;
    Color4B colour;
    std::uint32_t dst, expected;
  };
  // Flat colour over a dark blue; SDL: src premultiplied by alpha, dst * (255 - a) / 255.
  for (const Case& c : {Case{BlendMode::Normal, Color4B(200, 100, 50, 128), 0xff102040u, 0xff6b4138u},
                        Case{BlendMode::Additive, Color4B(200, 100, 50, 255), 0xff8080ffu, 0xffffe4ffu},
                        Case{BlendMode::Opaque, Color4B(200, 100, 50, 255), 0xff102040u, 0xffc86432u},
                        Case{BlendMode::Normal, Color4B(200, 100, 50, 0), 0xff102040u, 0xff102040u}}) {
    Buffer frame(8, 8, c.dst);
    const Vertex v[3] = {vertex(0, 0, c.colour), vertex(8, 0, c.colour), vertex(0, 8, c.colour)};
    const int idx[3] = {0, 1, 2};
    rasterTriangles(frame.image, nullptr, c.mode, v, idx, 3);
    EXPECT_EQ(frame.at(1, 1), c.expected) << int(c.mode);
    EXPECT_EQ(frame.at(7, 7), c.dst) << "outside the triangle";
  }
}

TEST(SoftRaster, MagnifiedPicturesAreFilteredAndPicturesAtTheirSizeShowTheirTexels) {
  // A 2 x 1 texture: black and white, opaque.
  std::vector<std::uint32_t> texels{0xff000000u, 0xffffffffu};
  const RasterImage tex{texels.data(), 2, 1, 2};
  const Color4B white = Color4B::WHITE;
  auto quad = [&](Buffer& frame, float w) {
    const Vertex v[4] = {vertex(0, 0, white, 0, 0), vertex(w, 0, white, 1, 0), vertex(0, 4, white, 0, 1),
                         vertex(w, 4, white, 1, 1)};
    const int idx[6] = {0, 1, 2, 2, 1, 3};
    rasterTriangles(frame.image, &tex, BlendMode::Opaque, v, idx, 6);
  };
  Buffer same(2, 4, 0);
  quad(same, 2);
  EXPECT_EQ(same.at(0, 1), 0xff000000u);
  EXPECT_EQ(same.at(1, 1), 0xffffffffu);
  // Eight times as wide: a ramp between the two texel centres, flat beyond them.
  Buffer wide(16, 4, 0);
  quad(wide, 16);
  EXPECT_EQ(wide.at(0, 1), 0xff000000u);
  EXPECT_EQ(wide.at(15, 1), 0xffffffffu);
  int last = -1;
  for (int x = 3; x < 13; ++x) {
    const int grey = static_cast<int>(wide.at(x, 1) & 0xff);
    EXPECT_GT(grey, last) << x;
    last = grey;
  }
  EXPECT_GT(wide.at(7, 1) & 0xff, 80u);
  EXPECT_LT(wide.at(7, 1) & 0xff, 140u);
}

TEST(SoftRaster, AClipWritesItsPixelsAsTheWholeDrawDoesAndNothingElse) {
  // Textured (minified, magnified) and gradient triangles at sub-pixel corners, cut by clips
  // that start inside their spans and rows: the attributes must step to the clip's first pixel
  // exactly as they do when the span is drawn whole.
  std::vector<std::uint32_t> texels(37 * 23);
  for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = 0x80000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  const RasterImage tex{texels.data(), 37, 23, 37};
  const std::vector<Vertex> v{vertex(3.3f, 2.7f, Color4B(250, 10, 40, 255), 0.02f, 0.05f),
                              vertex(58.6f, 9.1f, Color4B(10, 240, 90, 200), 0.97f, 0.11f),
                              vertex(21.4f, 61.2f, Color4B(90, 30, 250, 120), 0.31f, 0.93f),
                              vertex(60.2f, 55.5f, Color4B(255, 255, 255, 255), 0.88f, 0.99f)};
  const std::vector<int> idx{0, 1, 2, 2, 1, 3};
  struct Draw {
    const RasterImage* texture;
    float stretch;  // texture coordinates scaled: above 1 the picture is drawn smaller than its texels
  };
  const PixelRect clips[] = {{17, 11, 41, 37}, {0, 0, 64, 1}, {33, 40, 34, 64}, {50, 3, 80, 20}};
  for (const Draw& d : {Draw{nullptr, 1}, Draw{&tex, 1}, Draw{&tex, 0.2f}}) {
    std::vector<Vertex> w = v;
    for (Vertex& q : w) {
      q.u *= d.stretch;
      q.v *= d.stretch;
    }
    Buffer whole(64, 64, 0xff204060u);
    rasterTriangles(whole.image, d.texture, BlendMode::Normal, w.data(), idx.data(), 6);
    for (const PixelRect& clip : clips) {
      Buffer cut(64, 64, 0xff204060u);
      rasterTriangles(cut.image, d.texture, BlendMode::Normal, w.data(), idx.data(), 6, &clip);
      int wrong = 0, outside = 0;
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
          const bool in = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
          if (in && cut.at(x, y) != whole.at(x, y)) ++wrong;
          if (!in && cut.at(x, y) != 0xff204060u) ++outside;
        }
      }
      EXPECT_EQ(wrong, 0) << clip.x0 << "," << clip.y0 << " stretch " << d.stretch;
      EXPECT_EQ(outside, 0) << clip.x0 << "," << clip.y0 << " stretch " << d.stretch;
    }
  }
}

TEST(SoftRaster, SpansDrawnTwoPixelsAtATimeMatchPixelsDrawnOneByOne) {
  // A span of one colour is shaded two pixels at a time; a clip one pixel wide leaves each span
  // a single pixel, drawn by the one-pixel path. Every mode, flat and textured (magnified and
  // not), white and tinted, over texels of alpha 0, 255 and between, onto a frame of every value.
  std::vector<std::uint32_t> texels(29 * 19);
  for (std::size_t i = 0; i < texels.size(); ++i) {
    const std::uint32_t bits = static_cast<std::uint32_t>(i * 2654435761u);
    const std::uint32_t alpha = i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : bits >> 24;
    texels[i] = alpha << 24 | (bits >> 4 & 0xffffff);
  }
  const RasterImage tex{texels.data(), 29, 19, 29};
  for (BlendMode mode : {BlendMode::Opaque, BlendMode::Normal, BlendMode::Additive}) {
    for (const RasterImage* texture : {static_cast<const RasterImage*>(nullptr), &tex}) {
      for (float stretch : {0.3f, 1.7f}) {
        for (Color4B tint : {Color4B(255, 255, 255, 255), Color4B(200, 90, 30, 170), Color4B(0, 0, 0, 140)}) {
          const std::vector<Vertex> v{vertex(1.4f, 2.2f, tint, 0.03f * stretch, 0.1f * stretch),
                                      vertex(47.7f, 6.3f, tint, 0.9f * stretch, 0.02f * stretch),
                                      vertex(9.1f, 44.6f, tint, 0.2f * stretch, 0.95f * stretch)};
          const std::vector<int> idx{0, 1, 2};
          auto frame = [] {
            Buffer b(48, 48, 0);
            for (std::size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = static_cast<std::uint32_t>(i * 0x9e3779b9u);
            return b;
          };
          Buffer pairs = frame(), single = frame();
          rasterTriangles(pairs.image, texture, mode, v.data(), idx.data(), 3);
          for (int x = 0; x < 48; ++x) {
            const PixelRect column{x, 0, x + 1, 48};
            rasterTriangles(single.image, texture, mode, v.data(), idx.data(), 3, &column);
          }
          EXPECT_EQ(pairs.pixels, single.pixels) << "mode " << int(mode) << (texture ? " textured" : " flat") << " stretch "
                                                 << stretch << " tint alpha " << int(tint.a);
        }
      }
    }
  }
}

}  // namespace
}  // namespace engine
