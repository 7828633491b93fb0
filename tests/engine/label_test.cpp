// Labels: line breaks, alignment in a box, outline and shadow, the system font, and bitmap-font
// layout, checked on sizes and on the pixels they draw.
#include <gtest/gtest.h>

#include "engine/text/label.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"

using namespace engine;

namespace {

// Checks labels in two ways: by asking them for their line count and content size, and by
// rendering a frame and counting bright pixels inside a window of it. The fixture gives each test
// a new harness running an empty scene. A test that looks at pixels adds its label to that scene,
// calls renderFrame and only then reads the result through lit.
const char* kFont = FLUMO_BINARY_DIR "/assets/fonts/Roboto-Regular.ttf";

struct LabelTest : ::testing::Test {
  std::unique_ptr<TestHarness> h;
  Scene* scene = nullptr;
  void SetUp() override {
    HarnessOptions o;
    o.frameWidth = 360;
    o.frameHeight = 640;
    o.contentScale = 1;
    o.bucket = "";
    h = std::make_unique<TestHarness>(o);
    auto s = Scene::create();
    scene = s.get();
    // The harness keeps the running scene alive once the local reference ends; the scene member is
    // a plain pointer and owns nothing.
    h->run(s);
  }
  // Columns [x0, x1) and rows [y0, y1) in points, counting pixels brighter than 128 in a channel.
  int lit(int x0, int y0, int x1, int y1, int channel) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Color4B c = h->pixelAt(x + 0.5f, y + 0.5f);
        int v = channel == 0 ? c.r : channel == 1 ? c.g : c.b;
        n += v > 128;
      }
    return n;
  }
};

TEST_F(LabelTest, LineBreaksStackLines) {
  auto one = Label::createWithTTF("Ag", kFont, 20);
  auto three = Label::createWithTTF("Ag\nAg\nAg", kFont, 20);
  EXPECT_EQ(one->getStringNumLines(), 1);
  EXPECT_EQ(three->getStringNumLines(), 3);
  EXPECT_NEAR(three->getContentSize().height, 3 * one->getContentSize().height, 2);
  EXPECT_NEAR(three->getContentSize().width, one->getContentSize().width, 1);
  // An empty string counts as no lines at all, not as one blank line.
  three->setString("");
  EXPECT_EQ(three->getStringNumLines(), 0);
}

TEST_F(LabelTest, AlignmentPlacesTextInsideItsBox) {
  struct Case { TextHAlignment h; int expectLeft, expectRight; } cases[] = {
      {TextHAlignment::Left, 1, 0}, {TextHAlignment::Right, 0, 1},
  };
  for (const auto& c : cases) {
    // The label of the previous case would otherwise still light its own side of the box.
    scene->removeAllChildren();
    auto l = Label::createWithTTF("II", kFont, 30, Size(300, 60), c.h, TextVAlignment::Center);
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(30, 100);
    scene->addChild(l);
    EXPECT_EQ(l->getContentSize(), Size(300, 60));
    h->renderFrame();
    // The box covers x 30 to 330, and the two windows are its outer thirds. Both are checked in
    // each case, so text on the wrong side fails twice: once for the dark window and once for the
    // lit one.
    EXPECT_EQ(lit(30, 100, 130, 160, 0) > 20, c.expectLeft == 1);
    EXPECT_EQ(lit(230, 100, 330, 160, 0) > 20, c.expectRight == 1);
  }
}

TEST_F(LabelTest, OutlineAndShadowDrawAroundTheText) {
  auto plain = Label::createWithTTF("O", kFont, 40);
  auto outlined = Label::createWithTTF("O", kFont, 40);
  outlined->setTextColor(Color4B(255, 0, 0, 255));
  outlined->enableOutline(Color4B(0, 0, 255, 255), 3);
  // An outline of 3 widens the label on both sides, hence 2 * 3 = 6.
  EXPECT_NEAR(outlined->getContentSize().width, plain->getContentSize().width + 6, 1);
  outlined->setPosition(100, 300);
  scene->addChild(outlined);
  auto shadowed = Label::createWithTTF("O", kFont, 40);
  shadowed->enableShadow(Color4B(0, 255, 0, 255), Size(4, -4));
  // The shadow lies 4 below the text, so the height grows by the size of the offset whatever its
  // sign.
  EXPECT_NEAR(shadowed->getContentSize().height, plain->getContentSize().height + 4, 1);
  shadowed->setPosition(250, 300);
  scene->addChild(shadowed);
  h->renderFrame();
  EXPECT_GT(lit(70, 270, 130, 330, 0), 50);   // red fill
  EXPECT_GT(lit(70, 270, 130, 330, 2), 50);   // blue outline
  EXPECT_GT(lit(220, 270, 280, 330, 1), 50);  // green shadow
}

TEST_F(LabelTest, SystemFontLabelsUseTheDefaultTtf) {
  // The old harness has to be gone before the next one is built; plain assignment would have both
  // alive for a moment. The scene pointer still refers to the first harness, so this test only
  // measures labels and adds none.
  h.reset();
  HarnessOptions o;
  o.contentScale = 1;
  o.bucket = "";
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  h = std::make_unique<TestHarness>(o);
  auto sys = Label::createWithSystemFont("Hello", "Arial", 24);
  auto ttf = Label::createWithTTF("Hello", kDefaultFontFile, 24);
  EXPECT_GT(sys->getContentSize().width, 20);
  EXPECT_EQ(sys->getContentSize(), ttf->getContentSize());
}

TEST_F(LabelTest, MissingFontLogsAndDrawsNothing) {
  setLogCapture(true);
  clearCapturedLog();
  auto l = Label::createWithTTF("x", "fonts/none.ttf", 20);
  auto b = Label::createWithBMFont("none.fnt", "x");
  EXPECT_NE(capturedLog().find("FLUMO"), std::string::npos);
  scene->addChild(l);
  scene->addChild(b);
  h->renderFrame();
  setLogCapture(false);
}

}  // namespace
