// Draws a frame again only where it differs from the last one. The renderer hands a frame's
// batches here instead of to the device; they are kept, and the next frame's batches are
// compared with them triangle by triangle. Where nothing changed, the pixels the device kept
// stay; each rectangle around what changed (a triangle that moved, turned, took another colour
// or another picture, or came or went) is cleared and drawn again under a clip, with every
// batch in its order, so each of its pixels comes out as a full redraw would make it.
//
// A full redraw happens on the first frame, after forget(), when the device does not keep its
// frame, when the frame's size or device changes, when the batches do not pair up (another
// count), and when the changed rectangles would cover most of the frame anyway.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/render_types.h"
#include "engine/render/texture.h"
#include "engine/base/types.h"

namespace engine {

class RenderDevice;

class FrameDamage {
 public:
  // What the last draw() did, for benchmarks and tests.
  struct Stats {
    bool full = false;        // drew everything
    int rectangles = 0;       // clipped rectangles drawn again (0 with full or nothing changed)
    long long pixels = 0;     // frame pixels drawn again
    int submissions = 0;      // device calls
  };

  // Starts recording a frame for the device.
  void begin(const RenderDevice& device);
  // One batch as the renderer submits it: indexed triangles of one texture and blend.
  void add(const Texture* texture, BlendMode blend, const Vertex* vertices, const int* indices, int indexCount);
  // Draws the recorded frame onto what the device kept of the last one, then keeps it.
  void draw(RenderDevice& device, Color4B clearColour);
  // The next frame draws everything (the device's pixels are no longer the last frame's).
  void forget() { kept_ = false; }

  const Stats& lastStats() const { return stats_; }
  // The frame last drawn: its triangles (three vertices each, every batch in order) and, when
  // it was not drawn whole, the rectangles drawn again.
  const std::vector<Vertex>& lastTriangles() const { return frames_[1 - current_].vertices; }
  const std::vector<PixelRect>& lastRectangles() const { return damage_; }

  // What a triangle or a batch covers, in frame pixels.
  struct Box {
    float x0, y0, x1, y1;
  };

  // Changes are marked on tiles of this many pixels a side, then drawn as at most this many
  // rectangles: each rectangle is a pass over the frame's batches. Of the sizes tried (tiles of
  // 4 to 32, 6 to 48 rectangles) these drew the boards and the menu with the least work.
  // Where calls are cheap, twice as many rectangles: on the house map at 1080x2340 (its grass
  // and clouds change a sixth of the frame in some 260 runs of tiles) 64 drew a quarter of the
  // frame, 32 a third.
  static constexpr int kTile = 8;
  static constexpr int kMaxRectangles = 32;
  static constexpr int kMaxCheapRectangles = 64;
  // And at most this many device calls in all where a call costs the driver as much as many
  // pixels (not on a device whose calls are cheap).
  static constexpr int kMaxCalls = 64;

 private:
  struct Batch {
    std::uint64_t serial;  // the texture's (0: flat colour)
    void* native;
    BlendMode blend;
    std::uint32_t first, count;  // vertices, three a triangle
  };
  struct Frame {
    std::vector<Batch> batches;
    std::vector<Vertex> vertices;
    void clear() {
      batches.clear();
      vertices.clear();
    }
  };

  void drawAll(RenderDevice& device, Color4B clearColour);
  void findDamage();
  void addDamage(const Vertex* triangle);
  void addDamage(const Batch& batch, const Frame& frame);
  void measureBoxes();
  void collectRectangles();
  void submit(RenderDevice& device, const Batch& batch, const Vertex* vertices, int count);

  Frame frames_[2];
  int current_ = 0;  // frames_[current_] is being recorded, the other is the last drawn
  bool kept_ = false;
  bool cheapCalls_ = false;
  bool everything_ = false;  // a change that cannot be boxed (a position not finite)
  std::uint64_t deviceId_ = 0;
  std::uint64_t drawCount_ = 0;  // the device's, after our last draw: any other drawing since shows
  int width_ = 0, height_ = 0;
  Color4B lastClear_;
  std::vector<std::uint8_t> tiles_;  // 1: something changed in it
  int tilesWide_ = 0, tilesHigh_ = 0;
  std::vector<PixelRect> damage_;
  std::vector<Vertex> scratch_;
  std::vector<Box> triangleBoxes_;  // of the frame being drawn, in order
  std::vector<Box> batchBoxes_;
  std::vector<int> sequence_;  // 0, 1, 2, ...: the indices of de-indexed triangles
  Stats stats_;
};

}  // namespace engine
