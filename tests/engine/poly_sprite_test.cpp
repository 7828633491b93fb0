// Polygon sprites: a picture is traced once and shared, its sprites draw the opaque part only
// (mirrored when flipped), and they stand where a plain sprite of the picture would.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/director.h"
#include "engine/2d/polygon_sprite.h"
#include "engine/render/render_device.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using namespace engine::testing;

TEST(PolygonSprites, TraceOncePerPictureAndDrawOnlyTheOpaquePart) {
  // A 40 x 40 point picture: an opaque disc in its left half, transparent elsewhere.
  paint("p_blob.png", 80, 80, [](int x, int y) {
    float dx = x + 0.5f - 24, dy = y + 0.5f - 40;
    return dx * dx + dy * dy <= 20 * 20 ? Color4B(250, 200, 0, 255) : Color4B(0, 0, 0, 0);
  });
  PictureStage s;
  PolygonInfo::clearCache();
  Ref<PolygonInfo> a = PolygonInfo::forPicture("p_blob.png", 0.05f, 2.0f);
  ASSERT_TRUE(a);
  EXPECT_EQ(PolygonInfo::forPicture("p_blob.png", 0.05f, 2.0f), a);
  EXPECT_EQ(PolygonInfo::cacheSize(), 1u);
  EXPECT_EQ(a->getSize(), Size(40, 40));
  EXPECT_LT(a->coverage(), 0.35f);
  EXPECT_GT(a->coverage(), 0.19f);  // the disc is pi * 10^2 / 40^2 of the picture
  EXPECT_FALSE(PolygonInfo::forPicture("missing.png"));

  auto plain = PolygonSprite::create(a.get());
  plain->setPosition(100, 100);
  auto flipped = PolygonSprite::create("p_blob.png");
  EXPECT_EQ(flipped->getPolygon(), a.get());
  flipped->setPosition(200, 100);
  flipped->setFlippedX(true);
  s.scene->addChild(plain);
  s.scene->addChild(flipped);
  s.h.renderFrame();
  const Color4B disc(250, 200, 0, 255);
  // Disc centre at 12 points from the sprite's left edge (x = 80 + 12), or from its right when flipped.
  EXPECT_EQ(s.h.pixelAt(92, 100), disc);
  EXPECT_NE(s.h.pixelAt(110, 100), disc);
  EXPECT_EQ(s.h.pixelAt(208, 100), disc);
  EXPECT_NE(s.h.pixelAt(192, 100), disc);
  // Opacity and colour apply as on any sprite.
  plain->setColor(Color3B(0, 0, 255));
  s.h.renderFrame();
  Color4B tinted = s.h.pixelAt(92, 100);
  EXPECT_EQ(tinted.r, 0);
  EXPECT_EQ(tinted.b, 0);
  // Another picture swaps in with its own size.
  paintSolid("p_square.png", 20, 20, {10, 250, 10, 255});
  plain->setPolygon(PolygonInfo::forPicture("p_square.png").get());
  plain->setColor(Color3B::WHITE);
  EXPECT_EQ(plain->getContentSize(), Size(10, 10));
  s.h.renderFrame();
  EXPECT_EQ(s.h.pixelAt(100, 100), Color4B(10, 250, 10, 255));
  PolygonInfo::clearCache();
}

// GL drivers pay per triangle, the software device per pixel: the same sprite is two triangles
// on one and its traced mesh on the other, and shows the same disc.
class PolygonSpriteOn : public ::testing::TestWithParam<const char*> {};

TEST_P(PolygonSpriteOn, GlDrawsThePictureAsOneQuadAndOurRasteriserItsMesh) {
  paint("p_disc.png", 80, 80, [](int x, int y) {
    float dx = x + 0.5f - 40, dy = y + 0.5f - 40;
    return dx * dx + dy * dy <= 30 * 30 ? Color4B(20, 120, 250, 255) : Color4B(0, 0, 0, 0);
  });
  const std::string renderer = GetParam();
  HarnessOptions o = pictureOptions();
  o.renderer = renderer;
  TestHarness h(o);
  if (Director::getInstance()->renderDevice().name() != renderer) GTEST_SKIP() << renderer << " is not available here";
  Ref<Scene> scene = Scene::create();
  h.run(scene);
  PolygonInfo::clearCache();
  auto disc = PolygonSprite::create("p_disc.png");
  ASSERT_TRUE(disc);
  disc->setPosition(100, 100);
  scene->addChild(disc);
  h.renderFrame();
  const int triangles = Director::getInstance()->renderer().lastStats().triangles;
  if (renderer == "software") {
    EXPECT_EQ(triangles, disc->getPolygon()->triangleCount());
    EXPECT_GT(triangles, 2);
  } else {
    EXPECT_EQ(triangles, 2);
  }
  EXPECT_EQ(h.pixelAt(100, 100), Color4B(20, 120, 250, 255));
  EXPECT_EQ(h.pixelAt(82, 82), Color4B(0, 0, 0, 255)) << "the corner stays clear";
  PolygonInfo::clearCache();
}

INSTANTIATE_TEST_SUITE_P(Renderers, PolygonSpriteOn, ::testing::Values("software", "opengl"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace engine
