// Pixels of a known headless frame: a rectangle, a rotated and tinted sprite, an additive sprite,
// a TTF label and a bitmap-font label in the right places, plus draw order and batching.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/camera.h"
#include "engine/2d/draw_node.h"
#include "engine/io/file_utils.h"
#include "engine/text/label.h"
#include "engine/scene/scene.h"
#include "engine/io/scratch_folder.h"
#include "engine/2d/sprite.h"
#include "engine/testing/test_harness.h"
#include "tests/support/images.h"

using namespace engine;
using flumo_test::filledImage;

namespace {

// The picture as a sheet stores a rotated frame: turned a quarter clockwise.
Image turnedClockwise(const Image& src) {
  Image out;
  out.width = src.height;
  out.height = src.width;
  out.rgba.resize(src.rgba.size());
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      int nx = src.height - 1 - y, ny = x;
      for (int k = 0; k < 4; ++k) out.rgba[(ny * out.width + nx) * 4 + k] = src.rgba[(y * src.width + x) * 4 + k];
    }
  return out;
}

// A 360x640 frame at content scale 1: one frame pixel per point, with fixture pictures.
struct RenderTest : ::testing::Test {
  ScratchFolder folder{"flumo-render"};
  const std::string& dir = folder.path();
  std::unique_ptr<TestHarness> h;
  Scene* scene = nullptr;

  void SetUp() override {
    ASSERT_TRUE(saveImagePng(filledImage(20, 20, Color4B::WHITE), dir + "white.png"));
    ASSERT_TRUE(saveImagePng(filledImage(20, 20, Color4B(255, 0, 0, 255)), dir + "red.png"));
    // A bitmap font page: 'A' is a red 8x8 block, 'B' a blue one beside it.
    Image page = filledImage(16, 8, Color4B(255, 0, 0, 255));
    for (int y = 0; y < 8; ++y)
      for (int x = 8; x < 16; ++x) {
        std::uint8_t* p = &page.rgba[(y * 16 + x) * 4];
        p[0] = 0;
        p[2] = 255;
      }
    ASSERT_TRUE(saveImagePng(page, dir + "blocks.png"));
    std::ofstream(dir + "blocks.fnt") << "info face=\"blocks\" size=8\n"
                                         "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1\n"
                                         "page id=0 file=\"blocks.png\"\n"
                                         "chars count=2\n"
                                         "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=1 xadvance=8 page=0\n"
                                         "char id=66 x=8 y=0 width=8 height=8 xoffset=0 yoffset=1 xadvance=8 page=0\n";
    HarnessOptions o;
    o.frameWidth = 360;
    o.frameHeight = 640;
    o.contentScale = 1;
    o.bucket = "";
    o.assetsRoot = dir;
    h = std::make_unique<TestHarness>(o);
    auto s = Scene::create();
    scene = s.get();
    h->run(s);
  }
  void TearDown() override { h.reset(); }
};

bool near(Color4B a, Color4B b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST_F(RenderTest, KnownSceneLandsWhereItShould) {
  auto rect = DrawNode::create();
  rect->drawSolidRect(Vec2(10, 10), Vec2(50, 30), Color4F(0, 1, 0, 1));
  scene->addChild(rect);

  // Rotated 45 degrees: a diamond reaching ~14 px along the axes but not into the square's corners.
  auto tinted = Sprite::create("white.png");
  tinted->setPosition(100, 100);
  tinted->setRotation(45);
  tinted->setColor(Color3B(0, 0, 255));
  scene->addChild(tinted);

  auto base = Sprite::create("red.png");
  base->setPosition(200, 100);
  scene->addChild(base);
  auto add = Sprite::create("white.png");
  add->setColor(Color3B(0, 128, 0));
  add->setBlendFunc(BlendMode::Additive);
  add->setPosition(200, 100);
  scene->addChild(add);

  auto label = Label::createWithTTF("WWW", FLUMO_BINARY_DIR "/assets/fonts/Roboto-Regular.ttf", 40);
  label->setPosition(180, 300);
  scene->addChild(label);

  auto bm = Label::createWithBMFont("blocks.fnt", "AB");
  bm->setPosition(180, 500);
  scene->addChild(bm);

  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(30, 20), Color4B(0, 255, 0, 255)));
  EXPECT_TRUE(near(h->pixelAt(55, 20), Color4B(0, 0, 0, 255)));

  EXPECT_TRUE(near(h->pixelAt(100, 100), Color4B(0, 0, 255, 255)));
  EXPECT_TRUE(near(h->pixelAt(112, 100), Color4B(0, 0, 255, 255)));
  EXPECT_TRUE(near(h->pixelAt(108, 108), Color4B(0, 0, 0, 255)));

  EXPECT_TRUE(near(h->pixelAt(200, 100), Color4B(255, 128, 0, 255), 4));

  // The label's text is white on black around its centre and nowhere far from it.
  int lit = 0;
  Size ls = label->getContentSize();
  EXPECT_GT(ls.width, 60);
  EXPECT_GT(ls.height, 30);
  for (int y = 280; y < 320; ++y)
    for (int x = 120; x < 240; ++x) lit += h->pixelAt(x + 0.5f, y + 0.5f).r > 128;
  EXPECT_GT(lit, 300);
  EXPECT_TRUE(near(h->pixelAt(180, 360), Color4B(0, 0, 0, 255)));

  // "AB" is 16 x 10 points around (180, 500): red on the left, blue on the right.
  EXPECT_EQ(bm->getContentSize(), Size(16, 10));
  EXPECT_TRUE(near(h->pixelAt(176, 500), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(near(h->pixelAt(184, 500), Color4B(0, 0, 255, 255)));
}

TEST_F(RenderTest, DrawNodeLinesCirclesAndDots) {
  auto dn = DrawNode::create();
  EXPECT_FLOAT_EQ(dn->getLineWidth(), 2);
  dn->drawLine(Vec2(10, 50), Vec2(100, 50), Color4F(1, 0, 0, 1));
  dn->drawCircle(Vec2(200, 200), 30, 0, 48, true, Color4F(0, 1, 0, 1));
  dn->drawDot(Vec2(300, 300), 5, Color4F(0, 0, 1, 1));
  dn->drawTriangle(Vec2(10, 400), Vec2(60, 400), Vec2(10, 450), Color4F(1, 1, 0, 1));
  scene->addChild(dn);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(50, 50.5f), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(near(h->pixelAt(50, 53.5f), Color4B(0, 0, 0, 255)));
  EXPECT_TRUE(near(h->pixelAt(200.5f, 229.5f), Color4B(0, 255, 0, 255)));  // top of the outline
  EXPECT_TRUE(near(h->pixelAt(215, 200.5f), Color4B(0, 255, 0, 255)));    // the line to the centre
  EXPECT_TRUE(near(h->pixelAt(185, 200.5f), Color4B(0, 0, 0, 255)));      // inside stays empty
  EXPECT_TRUE(near(h->pixelAt(300, 300), Color4B(0, 0, 255, 255)));
  EXPECT_TRUE(near(h->pixelAt(20, 410), Color4B(255, 255, 0, 255)));
  EXPECT_TRUE(near(h->pixelAt(55, 445), Color4B(0, 0, 0, 255)));
  std::size_t before = dn->getTriangleCount();
  EXPECT_GT(before, 0u);
  dn->clear();
  EXPECT_EQ(dn->getTriangleCount(), 0u);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(300, 300), Color4B(0, 0, 0, 255)));
}

TEST_F(RenderTest, OpaquePicturesBlendOnceTheyAreFaded) {
  auto under = Sprite::create("white.png");
  under->setPosition(50, 50);
  scene->addChild(under);
  auto over = Sprite::create("red.png");  // every pixel opaque
  over->setPosition(50, 50);
  scene->addChild(over);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(50, 50), Color4B(255, 0, 0, 255)));
  over->setOpacity(128);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(50, 50), Color4B(255, 127, 127, 255)));
  // A picture with transparent pixels keeps blending at full opacity.
  Image half = filledImage(20, 20, Color4B(0, 0, 255, 128));
  auto glass = Sprite::createWithTexture(h->director().getTextureCache()->addImage(half, "glass"));
  glass->setPosition(50, 50);
  over->setOpacity(255);
  scene->addChild(glass);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(50, 50), Color4B(127, 0, 128, 255)));
}

TEST_F(RenderTest, FlatShapesKeepTheirOrderWhateverTheirKind) {
  auto dn = DrawNode::create();
  dn->drawSolidRect(Vec2(0, 0), Vec2(100, 100), Color4F(1, 0, 0, 1));
  dn->drawTriangle(Vec2(0, 0), Vec2(100, 0), Vec2(0, 100), Color4F(0, 1, 0, 1));
  dn->drawSolidRect(Vec2(0, 0), Vec2(30, 30), Color4F(0, 0, 1, 1));
  dn->drawSolidRect(Vec2(200, 0), Vec2(250, 50), Color4F(1, 1, 1, 0.5f));  // blended, not a fill
  scene->addChild(dn);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(90, 90), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(near(h->pixelAt(40, 40), Color4B(0, 255, 0, 255)));
  EXPECT_TRUE(near(h->pixelAt(10, 10), Color4B(0, 0, 255, 255)));
  EXPECT_TRUE(near(h->pixelAt(225, 25), Color4B(128, 128, 128, 255), 2));
}

TEST_F(RenderTest, OpacityCascadesOnlyWhenAsked) {
  auto parent = Node::create();
  parent->setOpacity(0);
  auto child = Sprite::create("white.png");
  child->setPosition(50, 50);
  parent->addChild(child);
  scene->addChild(parent);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(50, 50), Color4B::WHITE));
  parent->setCascadeOpacityEnabled(true);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(50, 50), Color4B(0, 0, 0, 255)));
}

TEST_F(RenderTest, DrawOrderFollowsLocalThenGlobalZ) {
  auto parent = Sprite::create("red.png");
  parent->setPosition(50, 50);
  scene->addChild(parent);
  auto behind = Sprite::create("white.png");
  behind->setPosition(10, 10);  // the parent's centre
  parent->addChild(behind, -1);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(50, 50), Color4B(255, 0, 0, 255)));

  // A later sibling covers an earlier one, unless the earlier one has a higher global z.
  auto a = Sprite::create("white.png");
  a->setPosition(150, 50);
  auto b = Sprite::create("red.png");
  b->setPosition(150, 50);
  scene->addChild(a);
  scene->addChild(b);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(150, 50), Color4B(255, 0, 0, 255)));
  a->setGlobalZOrder(1);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(150, 50), Color4B::WHITE));
  // A global z carries the node's subtree with it.
  auto child = Sprite::create("white.png");
  child->setPosition(30, 10);  // right of a, over where c will be
  b->addChild(child);
  auto c = Sprite::create("red.png");
  c->setPosition(180, 50);
  scene->addChild(c);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(175, 50), Color4B(255, 0, 0, 255)));
  b->setGlobalZOrder(2);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(175, 50), Color4B::WHITE));
}

TEST_F(RenderTest, NegativeScaleMirrorsAboutTheAnchor) {
  auto s = Sprite::create("white.png");
  s->setAnchorPoint(Vec2(0, 0));
  s->setPosition(100, 100);
  s->setScaleX(-1);
  scene->addChild(s);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(90, 110), Color4B::WHITE));
  EXPECT_TRUE(near(h->pixelAt(110, 110), Color4B(0, 0, 0, 255)));
  EXPECT_TRUE(s->hitTest(Vec2(90, 110)));
  EXPECT_FALSE(s->hitTest(Vec2(110, 110)));
}

TEST_F(RenderTest, SubmissionsEqualTextureOrBlendChanges) {
  struct Case { const char* pattern; int submissions; } cases[] = {
      {"wwwwww", 1}, {"wwrrww", 3}, {"wrwrwr", 6}, {"wwWWww", 3},  // W: white, additive
  };
  for (const auto& c : cases) {
    scene->removeAllChildren();
    int i = 0;
    for (const char* p = c.pattern; *p; ++p, ++i) {
      auto s = Sprite::create(*p == 'r' ? "red.png" : "white.png");
      if (*p == 'W') s->setBlendFunc(BlendMode::Additive);
      s->setPosition(20.f + 25 * i, 200);
      scene->addChild(s);
    }
    h->renderFrame();
    EXPECT_EQ(h->lastSubmissions(), c.submissions) << c.pattern;
  }
}

TEST_F(RenderTest, CamerasDrawTheirGroupsFromTheirPositionInDepthOrder) {
  auto world = Sprite::create("red.png");
  world->setPosition(150, 50);
  world->setCameraMask(static_cast<unsigned short>(CameraFlag::User1));
  scene->addChild(world);
  auto hud = Sprite::create("white.png");
  hud->setPosition(50, 50);
  scene->addChild(hud);
  auto cam = Camera::createOrthographic(360, 640, 1, 1000);
  cam->setCameraFlag(CameraFlag::User1);
  cam->setDepth(10);
  cam->setPosition(100, 0);  // the world point shown at the bottom-left
  scene->addChild(cam);
  h->renderFrame();
  // The world sprite shows 100 points to the left, over the default camera's sprite.
  EXPECT_TRUE(near(h->pixelAt(50, 50), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(near(h->pixelAt(150, 50), Color4B(0, 0, 0, 255)));
  // Drawn before the default camera instead, it is covered.
  cam->setDepth(-1);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(50, 50), Color4B::WHITE));
  cam->removeFromParent();
  h->renderFrame();
  // Only the default camera is left: the world group is drawn by nobody.
  EXPECT_TRUE(near(h->pixelAt(55, 55), Color4B::WHITE));
  EXPECT_TRUE(near(h->pixelAt(150, 50), Color4B(0, 0, 0, 255)));
}

TEST_F(RenderTest, ANewChildJoinsItsParentsCameraGroupUnlessItHasOne) {
  const auto world = static_cast<unsigned short>(CameraFlag::User1), hud = static_cast<unsigned short>(CameraFlag::User3);
  auto layer = Node::create();
  layer->setCameraMask(world);
  auto plain = Sprite::create("red.png");
  auto own = Sprite::create("red.png");
  own->setCameraMask(hud);
  auto grandchild = Sprite::create("red.png");
  plain->addChild(grandchild);
  layer->addChild(plain);
  layer->addChild(own);
  EXPECT_EQ(plain->getCameraMask(), world);
  EXPECT_EQ(grandchild->getCameraMask(), world);
  EXPECT_EQ(own->getCameraMask(), hud);
  auto underDefault = Sprite::create("red.png");
  scene->addChild(underDefault);
  EXPECT_EQ(underDefault->getCameraMask(), static_cast<unsigned short>(CameraFlag::Default));
}

TEST_F(RenderTest, SpriteFramesRotatedAndTrimmed) {
  // A 40 x 20 atlas: red left half, blue right half.
  Image atlas = filledImage(40, 20, Color4B(255, 0, 0, 255));
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) {
      atlas.rgba[(y * 40 + x) * 4 + 0] = 0;
      atlas.rgba[(y * 40 + x) * 4 + 2] = 255;
    }
  Texture* tex = h->director().getTextureCache()->addImage(atlas, "atlas");
  // Stored a quarter turn clockwise: a 20 x 40 picture whose top half is the region's right half.
  auto rotated = Sprite::createWithSpriteFrame(SpriteFrame::create(tex, Rect(0, 0, 20, 40), true).get());
  EXPECT_EQ(rotated->getContentSize(), Size(20, 40));
  rotated->setPosition(100, 100);
  scene->addChild(rotated);
  // Trimmed: the blue half of the atlas is the top-right quarter of a 40 x 40 picture.
  auto trimmed = Sprite::createWithSpriteFrame(
      SpriteFrame::create(tex, Rect(20, 0, 20, 20), false, Vec2(10, 10), Size(40, 40)).get());
  EXPECT_EQ(trimmed->getContentSize(), Size(40, 40));
  trimmed->setPosition(200, 100);
  scene->addChild(trimmed);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(100, 110), Color4B(0, 0, 255, 255)));
  EXPECT_TRUE(near(h->pixelAt(100, 90), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(near(h->pixelAt(210, 110), Color4B(0, 0, 255, 255)));
  EXPECT_TRUE(near(h->pixelAt(190, 90), Color4B(0, 0, 0, 255)));
  // Flipping mirrors the picture inside its box.
  trimmed->setFlippedX(true);
  h->renderFrame();
  EXPECT_TRUE(near(h->pixelAt(190, 110), Color4B(0, 0, 255, 255)));
  EXPECT_TRUE(near(h->pixelAt(210, 110), Color4B(0, 0, 0, 255)));
}

TEST_F(RenderTest, QuarterTurnsTurnThePictureNotMirrorIt) {
  // 10 x 30: red top third, white below. Turned clockwise the red end points right.
  Image bar = filledImage(10, 30, Color4B::WHITE);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      bar.rgba[(y * 10 + x) * 4 + 1] = 0;
      bar.rgba[(y * 10 + x) * 4 + 2] = 0;
    }
  Texture* tex = h->director().getTextureCache()->addImage(bar, "bar");
  struct Case { float degrees; Vec2 red, white; } cases[] = {
      {0, {0, 12}, {0, -12}}, {90, {12, 0}, {-12, 0}}, {180, {0, -12}, {0, 12}},
      {270, {-12, 0}, {12, 0}}, {-90, {-12, 0}, {12, 0}}, {450, {12, 0}, {-12, 0}},
  };
  for (const auto& c : cases) {
    scene->removeAllChildren();
    auto s = Sprite::createWithTexture(tex);
    s->setPosition(100, 100);
    s->setRotation(c.degrees);
    scene->addChild(s);
    // The same picture as a rotated sheet frame shown upright must look like the original.
    auto framed = Sprite::createWithSpriteFrame(SpriteFrame::create(
        h->director().getTextureCache()->addImage(turnedClockwise(bar), "bar-turned"), Rect(0, 0, 10, 30), true).get());
    framed->setPosition(200, 100);
    framed->setRotation(c.degrees);
    scene->addChild(framed);
    h->renderFrame();
    for (float x : {100.f, 200.f}) {
      EXPECT_TRUE(near(h->pixelAt(x + c.red.x, 100 + c.red.y), Color4B(255, 0, 0, 255))) << c.degrees << " at " << x;
      EXPECT_TRUE(near(h->pixelAt(x + c.white.x, 100 + c.white.y), Color4B::WHITE)) << c.degrees << " at " << x;
    }
  }
}

TEST_F(RenderTest, MissingPictureGivesAnEmptySpriteAndALogLine) {
  auto s = Sprite::create("nothing-here.png");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->getContentSize(), Size(0, 0));
  scene->addChild(s);
  h->renderFrame();  // draws nothing, does not crash
}

TEST_F(RenderTest, TexturesAreLoadedOncePerPath) {
  auto a = Sprite::create("white.png");
  auto b = Sprite::create("white.png");
  EXPECT_EQ(a->getTexture(), b->getTexture());
  EXPECT_NE(a->getTexture(), Sprite::create("red.png")->getTexture());
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheFrame) {
  auto rect = DrawNode::create();
  rect->drawSolidRect(Vec2(0, 0), Vec2(10, 10), Color4F(1, 0, 0, 1));
  scene->addChild(rect);
  ASSERT_TRUE(h->screenshot(dir + "shot.png"));
  Image img;
  ASSERT_TRUE(loadImageFile(dir + "shot.png", img));
  EXPECT_EQ(img.width, 360);
  EXPECT_EQ(img.height, 640);
  EXPECT_TRUE(near(img.pixel(5, 635), Color4B(255, 0, 0, 255)));
}

}  // namespace

namespace {

TEST(RenderLargeTest, ScreenSizedTexturedQuadsDrawWholeOnBigFrames) {
  const ScratchFolder folder("flumo-big");
  const std::string& dir = folder.path();
  ASSERT_TRUE(saveImagePng(filledImage(270, 480, Color4B::WHITE), dir + "big.png"));
  HarnessOptions o;
  o.frameWidth = 1080;
  o.frameHeight = 2340;
  o.contentScale = 3;
  o.bucket = "";
  o.assetsRoot = dir;
  TestHarness h(o);
  auto scene = Scene::create();
  auto s = Sprite::create("big.png");  // 90 x 160 points
  s->setAnchorPoint(Vec2(0, 0));
  Size vis = h.visibleSize();
  s->setScale(vis.width / 90, vis.height / 160);
  scene->addChild(s);
  h.run(scene);
  const Image& frame = h.renderFrame();
  int bad = 0;
  for (int y = 0; y < frame.height; y += 7)
    for (int x = 0; x < frame.width; x += 7) bad += frame.pixel(x, y) != Color4B::WHITE;
  EXPECT_EQ(bad, 0);
}

}  // namespace
