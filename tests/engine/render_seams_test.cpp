// The triangles of one picture meet without a crack on every renderer: a traced elbow (many
// triangles, some pairs forming rectangles) and a big sprite cut into a grid of quads, at
// fractional positions, scales and turns. Every frame pixel well inside the opaque shape must
// show the picture's colour, never the black behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/2d/polygon_sprite.h"
#include "engine/render/render_device.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using namespace engine::testing;

const Color4B kOrange(255, 128, 0, 255);

// A quarter ring around the top-right corner of a 72 x 72 pixel picture, like a pipe elbow.
constexpr float kInner = 18, kOuter = 54;
float ringDistance(float x, float y) { return std::hypot(x - 72, y); }

bool near(Color4B a, Color4B b) {
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

class Seams : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    paint("seam_elbow.png", 72, 72, [](int x, int y) {
      const float d = ringDistance(x + 0.5f, y + 0.5f);
      return d >= kInner && d <= kOuter ? kOrange : Color4B(0, 0, 0, 0);
    });
    paintSolid("seam_block.png", 200, 200, kOrange);
    HarnessOptions o = pictureOptions();
    o.renderer = GetParam();
    h = std::make_unique<TestHarness>(o);
    if (h->director().renderDevice().name() != GetParam()) {
      GTEST_SKIP() << "renderer " << GetParam() << " is not available here";
    }
    scene = Scene::create();
    h->run(scene);
  }
  void TearDown() override { PolygonInfo::clearCache(); }

  // Frame pixels (of a 720 x 1280 frame, 2 pixels per point) whose centre maps into the picture
  // (through the sprite's placement) at a point for which inside(x, y) holds; counts those that
  // do not show the picture's colour.
  template <class Inside>
  int cracksUnder(const Sprite* sprite, int picturePixels, Inside inside, int* checked) {
    const Image& frame = h->renderFrame();
    const float s = sprite->getScaleX(), turn = sprite->getRotation() * 3.14159265f / 180;
    const Vec2 at = sprite->getPosition();
    int bad = 0;
    *checked = 0;
    for (int py = 0; py < frame.height; ++py) {
      for (int px = 0; px < frame.width; ++px) {
        // Frame pixel centre to points (y up), then into the sprite (clockwise turns).
        const float x = (px + 0.5f) / 2 - at.x, y = (frame.height - py - 0.5f) / 2 - at.y;
        const float lx = (x * std::cos(turn) - y * std::sin(turn)) / s;
        const float ly = (x * std::sin(turn) + y * std::cos(turn)) / s;
        // Sprite points (centre anchor) to picture pixels, origin top-left.
        const float qx = (lx + picturePixels / 4.0f) * 2, qy = (picturePixels / 4.0f - ly) * 2;
        if (!inside(qx, qy)) continue;
        ++*checked;
        if (!(frame.pixel(px, py) == kOrange)) ++bad;
      }
    }
    return bad;
  }

  std::unique_ptr<TestHarness> h;
  Ref<Scene> scene;
};

TEST_P(Seams, TracedPictureHasNoCracks) {
  struct Placement {
    float x, y, scale, turn;
  };
  for (Placement p : {Placement{100.3f, 200.6f, 1, 0}, Placement{180.45f, 330.2f, 2.37f, 0},
                      Placement{170.7f, 320.35f, 3.1f, 90}, Placement{175.2f, 310.9f, 2.6f, 33}}) {
    auto elbow = PolygonSprite::create("seam_elbow.png");
    ASSERT_GT(elbow->getPolygon()->triangleCount(), 4);
    elbow->setPosition(p.x, p.y);
    elbow->setScale(p.scale);
    elbow->setRotation(p.turn);
    scene->addChild(elbow);
    // Two picture pixels clear of the outline, so that only the inside is judged.
    const float margin = 2 + 2 / p.scale;
    int checked = 0;
    const int bad = cracksUnder(elbow.get(), 72, [&](float qx, float qy) {
      const float d = ringDistance(qx, qy);
      return qx >= margin && qx <= 72 - margin && qy >= margin && qy <= 72 - margin && d >= kInner + margin &&
             d <= kOuter - margin;
    }, &checked);
    EXPECT_GT(checked, 400) << "scale " << p.scale;
    EXPECT_EQ(bad, 0) << "cracks at scale " << p.scale << ", turn " << p.turn;
    elbow->removeFromParent();
  }
}

TEST_P(Seams, BigSpriteCutIntoQuadsHasNoCracks) {
  for (float scale : {4.3f, 5.55f}) {
    auto block = Sprite::create("seam_block.png");
    block->setPosition(180.35f, 320.7f);
    block->setScale(scale);
    scene->addChild(block);
    int checked = 0;
    const int bad = cracksUnder(block.get(), 200, [](float qx, float qy) {
      return qx >= 1.5f && qy >= 1.5f && qx <= 198.5f && qy <= 198.5f;
    }, &checked);
    EXPECT_GT(checked, 100000);
    EXPECT_EQ(bad, 0) << "cracks at scale " << scale;
    block->removeFromParent();
  }
}

TEST_P(Seams, TeeOfRectanglesHasNoCracks) {
  // A tee of three bars, 60% opaque: traced mostly into rectangles, which SDL's software
  // renderer copies as blits, and triangles between them. A crack shows the black behind, an
  // overlap blends twice; the blit and the triangle paths may differ in the last bit.
  paint("seam_tee.png", 72, 72, [](int x, int y) {
    const bool across = y >= 24 && y < 48, down = x >= 28 && x < 44 && y >= 24;
    return across || down ? Color4B(255, 128, 0, 153) : Color4B(0, 0, 0, 0);
  });
  int worst = 0;
  for (int k = 0; k < 12; ++k) {
    auto tee = PolygonSprite::create("seam_tee.png");
    tee->setPosition(100.13f + k * 20.37f, 200.29f + k * 30.61f);
    tee->setScale(1.13f + k * 0.29f);
    scene->addChild(tee);
    const Image& frame = h->renderFrame();
    // The colour of the first pixel well inside; every other pixel well inside must match.
    const float margin = 2 + 2 / tee->getScaleX();
    int checked = 0;
    Color4B inside{};
    bool haveInside = false;
    int bad = 0;
    const float s = tee->getScaleX();
    const Vec2 at = tee->getPosition();
    for (int py = 0; py < frame.height; ++py) {
      for (int px = 0; px < frame.width; ++px) {
        const float qx = ((px + 0.5f) / 2 - at.x) / s * 2 + 36, qy = 36 - ((frame.height - py - 0.5f) / 2 - at.y) / s * 2;
        const bool across = qy >= 24 + margin && qy < 48 - margin && qx >= margin && qx < 72 - margin;
        const bool down = qx >= 28 + margin && qx < 44 - margin && qy >= 24 + margin && qy < 72 - margin;
        if (!across && !down) continue;
        ++checked;
        const Color4B c = frame.pixel(px, py);
        if (!haveInside) {
          inside = c;
          haveInside = true;
        }
        if (!near(c, inside)) ++bad;
      }
    }
    EXPECT_GT(checked, 300);
    worst = std::max(worst, bad);
    tee->removeFromParent();
  }
  EXPECT_EQ(worst, 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, Seams, ::testing::Values("software", "opengl", "opengles2"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace engine
