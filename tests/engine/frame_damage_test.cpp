// Redraw tracking against a device that only records what it is asked: what is drawn again
// when a triangle moves, comes or goes, when a picture is swapped under the same handle, and
// when the whole frame must be drawn (a device that keeps nothing, drawing by someone else,
// another size, forget()).
#include "engine/render/frame_damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/render/render_device.h"

namespace engine {
namespace {

class RecordingDevice : public RenderDevice {
 public:
  struct Draw {
    void* texture;
    int triangles;
    bool clipped;
    PixelRect clip;
  };
  int width = 200, height = 100;
  bool keeps = true;
  bool cheap = false;
  int clears = 0, unclippedClears = 0;
  std::vector<PixelRect> clips;
  std::vector<Draw> draws;
  std::uint64_t count = 0;

  int pixelWidth() const override { return width; }
  int pixelHeight() const override { return height; }
  void* createTexture(const Image&) override { return nullptr; }
  void* createRenderTarget(int, int) override { return nullptr; }
  void destroyTexture(void*) override {}
  void setRenderTarget(void*) override {}
  void clear(Color4B) override {
    ++count;
    ++clears;
    if (!clipped_) ++unclippedClears;
  }
  void setClip(const PixelRect* r) override {
    clipped_ = r != nullptr;
    if (r) {
      clip_ = *r;
      clips.push_back(*r);
    }
  }
  void drawTriangles(void* texture, BlendMode, const Vertex*, int, const int*, int indexCount) override {
    ++count;
    draws.push_back({texture, indexCount / 3, clipped_, clip_});
  }
  bool readPixels(Image&) override { return false; }
  void present() override {}
  bool keepsFrame() const override { return keeps; }
  bool cheapCalls() const override { return cheap; }
  std::uint64_t drawCount() const override { return count; }
  void reset() {
    clears = unclippedClears = 0;
    clips.clear();
    draws.clear();
  }

 private:
  bool clipped_ = false;
  PixelRect clip_;
};

// A small square as two triangles at (x, y).
std::vector<Vertex> square(float x, float y, float side = 8, Color4B c = Color4B::WHITE) {
  // Six separate corners, none shared, so squares can be joined by appending their vertices and
  // indexed by simply counting up.
  return {{x, y, c, 0, 0}, {x + side, y, c, 1, 0}, {x, y + side, c, 0, 1},
          {x, y + side, c, 0, 1}, {x + side, y, c, 1, 0}, {x + side, y + side, c, 1, 1}};
}

struct Batch {
  const Texture* texture;
  std::vector<Vertex> vertices;
};

// The calls must come in this order: begin with the device, add for each batch from back to front,
// then draw, which does the clearing and drawing. Vertices have to come in threes, since the
// indices made here run 0, 1, 2 and so on without reuse.
void drawFrame(FrameDamage& damage, RecordingDevice& device, const std::vector<Batch>& batches) {
  device.reset();
  damage.begin(device);
  for (const Batch& b : batches) {
    std::vector<int> idx(b.vertices.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    damage.add(b.texture, BlendMode::Normal, b.vertices.data(), idx.data(), static_cast<int>(idx.size()));
  }
  damage.draw(device, Color4B(0, 0, 0, 255));
}

// x1 and y1 lie just outside the rectangle: one from 10 to 18 covers pixels 10 to 17.
bool covered(const std::vector<PixelRect>& clips, int x, int y) {
  for (const PixelRect& r : clips)
    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
  return false;
}

std::vector<Vertex> join(std::vector<Vertex> a, const std::vector<Vertex>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Both squares share one batch, so a batch that changed in part must not be redrawn as a whole.
// The first frame has nothing to compare with and is drawn in full, with a single clear under no
// clip.
TEST(FrameDamage, AStillFrameDrawsNothingAndAMoveOnlyWhereThePictureWasAndIs) {
  RecordingDevice device;
  FrameDamage damage;
  const auto still = square(150, 60);
  drawFrame(damage, device, {{nullptr, join(square(10, 10), still)}});
  EXPECT_TRUE(damage.lastStats().full);
  EXPECT_EQ(device.unclippedClears, 1);

  drawFrame(damage, device, {{nullptr, join(square(10, 10), still)}});
  EXPECT_FALSE(damage.lastStats().full);
  EXPECT_EQ(device.clears, 0);
  EXPECT_TRUE(device.draws.empty());

  drawFrame(damage, device, {{nullptr, join(square(60.5f, 20.25f), still)}});
  // The two places of the moved square come to 2 * 8 * 8 = 128 pixels. The limit below, 200 * 100
  // / 4 = 5000, leaves ample room for margins and merging but rules out a redraw of most of the
  // frame.
  const FrameDamage::Stats s = damage.lastStats();
  EXPECT_FALSE(s.full);
  ASSERT_GE(s.rectangles, 1);
  EXPECT_EQ(device.unclippedClears, 0);
  EXPECT_EQ(device.clears, s.rectangles);  // each rectangle cleared under its clip
  for (int y = 10; y < 18; ++y) {
    for (int x = 10; x < 18; ++x) EXPECT_TRUE(covered(device.clips, x, y)) << "where it was";
  }
  // The square now spans 60.5 to 68.5 across and 20.25 to 28.25 down. The loops take the pixels
  // that lie wholly inside, 61 to 67 and 21 to 27, so the rounding at the edges is left open.
  for (int y = 21; y < 28; ++y) {
    for (int x = 61; x < 68; ++x) EXPECT_TRUE(covered(device.clips, x, y)) << "where it is";
  }
  EXPECT_FALSE(covered(device.clips, 154, 64)) << "the picture that stayed";
  EXPECT_LT(s.pixels, 200 * 100 / 4);
  for (const auto& d : device.draws) {
    EXPECT_TRUE(d.clipped);
    EXPECT_LE(d.triangles, 2) << "only the triangles that reach the rectangle";
  }
}

// The new square pushes the right one from vertices 6 to 11 to vertices 12 to 17. Comparing the
// frames position by position would call the right square changed; it has to be recognised at its
// new place in the batch.
TEST(FrameDamage, TrianglesThatComeInTheMiddleOfABatchRedrawOnlyAroundThem) {
  RecordingDevice device;
  FrameDamage damage;
  const auto left = square(5, 5), right = square(180, 80);
  drawFrame(damage, device, {{nullptr, join(left, right)}});
  drawFrame(damage, device, {{nullptr, join(join(left, square(100, 40)), right)}});
  EXPECT_FALSE(damage.lastStats().full);
  EXPECT_TRUE(covered(device.clips, 104, 44));
  EXPECT_FALSE(covered(device.clips, 8, 8));
  EXPECT_FALSE(covered(device.clips, 184, 84));
}

TEST(FrameDamage, APictureSwappedUnderTheSameHandleIsDrawnAgain) {
  RecordingDevice device;
  FrameDamage damage;
  int handle = 0;
  Ref<Texture> first = device.wrapTexture(&handle, 8, 8, 1);
  drawFrame(damage, device, {{first.get(), square(30, 30)}});
  // Releasing the first texture before the second is made means that even the Texture object may
  // land at the same address. Handle, size and vertices are equal in both frames, so something
  // else must tell the pictures apart.
  first = nullptr;
  Ref<Texture> second = device.wrapTexture(&handle, 8, 8, 1);  // the handle freed and reused
  drawFrame(damage, device, {{second.get(), square(30, 30)}});
  EXPECT_TRUE(covered(device.clips, 34, 34));
  ASSERT_FALSE(device.draws.empty());
  // The device is given the raw handle and not the Texture around it.
  EXPECT_EQ(device.draws.front().texture, &handle);
}

// Each case draws the same frame twice, which would otherwise draw nothing the second time. What
// happens in between is the single reason for the full redraw.
TEST(FrameDamage, TheWholeFrameIsDrawnWhenWhatTheDeviceKeptCannotBeTrusted) {
  struct Case {
    const char* what;
    std::function<void(RecordingDevice&, FrameDamage&)> between;
  };
  const Case cases[] = {
      {"a device that keeps nothing", [](RecordingDevice& d, FrameDamage&) { d.keeps = false; }},
      {"someone else drew", [](RecordingDevice& d, FrameDamage&) { d.clear(Color4B::WHITE); }},
      {"another frame size", [](RecordingDevice& d, FrameDamage&) { d.width = 300; }},
      {"forgotten", [](RecordingDevice&, FrameDamage& f) { f.forget(); }},
  };
  for (const Case& c : cases) {
    RecordingDevice device;
    FrameDamage damage;
    drawFrame(damage, device, {{nullptr, square(10, 10)}});
    c.between(device, damage);
    // drawFrame clears the records first, so the clear made by the "someone else drew" case is not
    // counted in the single unclipped clear expected below.
    drawFrame(damage, device, {{nullptr, square(10, 10)}});
    EXPECT_TRUE(damage.lastStats().full) << c.what;
    EXPECT_EQ(device.unclippedClears, 1) << c.what;
    EXPECT_EQ(device.draws.size(), 1u) << c.what;
  }
  // Changes over most of the frame: one pass over everything beats many clipped ones.
  RecordingDevice device;
  FrameDamage damage;
  // The square moves from the left half of a 200 x 100 frame to the right half, so the old and new
  // places together fill all of it.
  drawFrame(damage, device, {{nullptr, square(0, 0, 100)}});
  drawFrame(damage, device, {{nullptr, square(100, 0, 100)}});
  EXPECT_TRUE(damage.lastStats().full);
}

// Positions and order stay the same and just the colour goes from red to green, so the comparison
// has to look at vertex colours as well.
TEST(FrameDamage, ScatteredChangesStayWithinTheRectangleCapAndAreAllCovered) {
  RecordingDevice device;
  device.width = 720;
  device.height = 1280;
  FrameDamage damage;
  std::vector<Vertex> before, after;
  // Scatters the squares without random numbers: i = 8 gives (76, 1208) and i = 9 gives (173, 99).
  // The remainders stay below 700 and 1260, so a square of side 4 lies wholly inside the 720 x
  // 1280 frame.
  auto at = [](int i) { return std::pair<int, int>{i * 97 % 700, i * 151 % 1260}; };
  for (int i = 0; i < 40; ++i) {
    const auto [x, y] = at(i);
    before = join(before, square(float(x), float(y), 4, Color4B(255, 0, 0, 255)));
    after = join(after, square(float(x), float(y), 4, Color4B(0, 255, 0, 255)));
  }
  drawFrame(damage, device, {{nullptr, before}});
  drawFrame(damage, device, {{nullptr, after}});
  const FrameDamage::Stats s = damage.lastStats();
  ASSERT_FALSE(s.full);
  EXPECT_LE(s.rectangles, FrameDamage::kMaxRectangles);
  EXPECT_EQ(device.clips.size(), static_cast<std::size_t>(s.rectangles));
  // A rectangle that takes in several squares also covers unchanged pixels between them, so the
  // test asks that the centre of each square is covered and not that the rectangles are tight.
  for (int i = 0; i < 40; ++i) {
    const auto [x, y] = at(i);
    EXPECT_TRUE(covered(device.clips, x + 2, y + 2)) << i;
  }
}

// Eight layers that each span the frame, with small changes scattered over it (a map's sky,
// ground and grass): where every call is paid for, the rectangles are merged until the calls
// fit; where calls are cheap, each change keeps a rectangle of its own.
TEST(FrameDamage, CheapCallsKeepScatteredChangesInSmallRectangles) {
  auto redrawn = [](bool cheap) {
    RecordingDevice device;
    device.width = 720;
    device.height = 1280;
    device.cheap = cheap;
    FrameDamage damage;
    std::vector<Batch> before, after;
    for (int layer = 0; layer < 8; ++layer) {  // a corner at each end: every layer spans the frame
      before.push_back({nullptr, join(square(0, 0, 4), square(716, 1276, 4))});
      after.push_back(before.back());
    }
    for (int i = 0; i < 24; ++i) {
      const float x = float(i * 97 % 700), y = float(i * 151 % 1260);
      before[i % 8].vertices = join(before[i % 8].vertices, square(x, y, 6, Color4B(255, 0, 0, 255)));
      after[i % 8].vertices = join(after[i % 8].vertices, square(x, y, 6, Color4B(0, 0, 255, 255)));
    }
    drawFrame(damage, device, before);
    drawFrame(damage, device, after);
    const FrameDamage::Stats s = damage.lastStats();
    for (int i = 0; i < 24; ++i) EXPECT_TRUE(s.full || covered(device.clips, i * 97 % 700 + 3, i * 151 % 1260 + 3)) << i;
    return s.pixels;
  };
  const long long cheap = redrawn(true), paid = redrawn(false);
  EXPECT_LT(cheap, 720LL * 1280 / 50);
  EXPECT_GT(paid, 4 * cheap);
}

}  // namespace
}  // namespace engine
