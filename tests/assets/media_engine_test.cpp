// The media as the engine shows them, in every bucket: the LED label measures in points whatever the
// bucket (so the layouts hold), its dots light up over dark glass, and the characters' frames come
// out of the sheet at their designed point sizes, drawn where the sprite is.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/text/label.h"
#include "engine/scene/scene.h"
#include "engine/2d/sprite.h"
#include "engine/2d/sprite_frames.h"
#include "engine/testing/test_harness.h"

namespace {

using namespace engine;

struct Bucket { int folder; float scale; };
const Bucket kBuckets[] = {{36, 1}, {72, 2}, {108, 3}, {144, 4}};

std::unique_ptr<TestHarness> harnessFor(const Bucket& b) {
    HarnessOptions o;
    o.frameWidth = static_cast<int>(360 * b.scale);
    o.frameHeight = static_cast<int>(640 * b.scale);
    o.bucket = std::to_string(b.folder);
    o.contentScale = b.scale;
    o.assetsRoot = FLUMO_BINARY_DIR "/assets";
    return std::make_unique<TestHarness>(o);
}

int brightness(Color4B c) { return (c.r + c.g + c.b) / 3; }

TEST(MediaInTheEngine, LedLabelLightsItsDotsOverDarkGlass) {
    for (const Bucket& b : kBuckets) {
        SCOPED_TRACE(b.folder);
        auto h = harnessFor(b);
        auto scene = Scene::create();
        auto wall = LayerColor::create(Color4B(255, 255, 255, 255));
        scene->addChild(wall.get());
        auto label = Label::createWithBMFont("ledmono.fnt", "system:ok");
        label->setPosition(180, 320);
        scene->addChild(label.get());
        h->run(scene);
        // Nine monospaced cells of 18 x 30 points.
        EXPECT_FLOAT_EQ(label->getContentSize().width, 162);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 30);
        h->renderFrame();
        // The label spans x 99..261 and y 305..335. The "s" has a lit dot in its second column of
        // its third row: its centre lies 5 points in and 8 points down from the cell's corner.
        EXPECT_GT(brightness(h->pixelAt(104, 327)), 200);
        // Between the rows of dots, under the letters, the glass is dark; beside the label, white.
        const Color4B glass = h->pixelAt(100.5f, 306.5f);
        EXPECT_LT(brightness(glass), 90);
        EXPECT_GT(brightness(h->pixelAt(95, 320)), 240);
        // The glass hides what is behind it: over black it looks the same.
        wall->setColor(Color3B(0, 0, 0));
        h->renderFrame();
        EXPECT_NEAR(brightness(h->pixelAt(100.5f, 306.5f)), brightness(glass), 1);
    }
}

TEST(MediaInTheEngine, CharacterFramesComeOutAtTheirPointSizes) {
    for (const Bucket& b : kBuckets) {
        SCOPED_TRACE(b.folder);
        auto h = harnessFor(b);
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("persons-1.plist"));
        auto scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)).get());
        auto squirrel = createSpriteWithFrameName("squirrel/idle/__brown_squirrel_idle_000.png");
        auto roach = createSpriteWithFrameName("cockroach/walk/cr_walk_000.png");
        squirrel->setPosition(120, 320);
        roach->setPosition(240, 320);
        scene->addChild(squirrel.get());
        scene->addChild(roach.get());
        h->run(scene);
        EXPECT_FLOAT_EQ(squirrel->getContentSize().width, 48);
        EXPECT_FLOAT_EQ(squirrel->getContentSize().height, 40);
        EXPECT_FLOAT_EQ(roach->getContentSize().width, 24);
        EXPECT_FLOAT_EQ(roach->getContentSize().height, 32);
        h->renderFrame();
        // The squirrel's body fills its frame's middle; its frame's corners are empty.
        EXPECT_LT(brightness(h->pixelAt(120, 320)), 230);
        EXPECT_GT(brightness(h->pixelAt(120 + 23, 320 + 19)), 245);
        // The cockroach's shell is dark brown at its centre.
        EXPECT_LT(brightness(h->pixelAt(240, 318)), 120);
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
}

}  // namespace
