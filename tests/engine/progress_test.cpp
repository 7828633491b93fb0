// Bar progress indicators: the uncovered part for each midpoint and change rate, the pixels it
// draws, and the progress actions' timing.
#include <gtest/gtest.h>

#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/2d/progress_bar.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using namespace engine::testing;

TEST(ProgressBar, ShowsThePartTheMidpointAndRateUncover) {
  paintSolid("pb_bar.png", 80, 40, {250, 20, 20, 255});
  PictureStage s;
  auto bar = ProgressTimer::create(Sprite::create("pb_bar.png").get());
  ASSERT_EQ(bar->getContentSize(), Size(40, 20));
  const struct {
    Vec2 midpoint, rate;
    float percent;
    Rect shown;
  } cases[] = {
      {{0, 0}, {1, 0}, 25, Rect(0, 0, 10, 20)},     // fills from the left
      {{1, 0}, {1, 0}, 25, Rect(30, 0, 10, 20)},    // from the right
      {{0, 0}, {0, 1}, 50, Rect(0, 0, 40, 10)},     // from the bottom
      {{0, 1}, {0, 1}, 50, Rect(0, 10, 40, 10)},    // from the top
      {{0.5f, 0.5f}, {1, 1}, 50, Rect(10, 5, 20, 10)},
      {{0, 0}, {1, 0}, 0, Rect(0, 0, 0, 20)},
      {{0, 0}, {1, 0}, 140, Rect(0, 0, 40, 20)},    // clamped to 100
  };
  for (const auto& c : cases) {
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percent);
    EXPECT_EQ(bar->visibleRect(), c.shown) << c.percent;
  }
  bar->setMidpoint({0, 0});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(25);
  bar->setPosition(100, 100);  // spans 80..120
  s.scene->addChild(bar);
  paintSolid("pb_outline.png", 80, 40, {20, 250, 20, 255});
  auto outline = Sprite::create("pb_outline.png");
  outline->setPosition(20, 10);
  bar->addChild(outline, -1);  // behind the bar: shows where the bar is not filled
  s.h.renderFrame();
  EXPECT_EQ(s.h.pixelAt(85, 100), Color4B(250, 20, 20, 255));
  EXPECT_EQ(s.h.pixelAt(95, 100), Color4B(20, 250, 20, 255));
  // Faded inside a layer that cascades, the bar and what dresses it go together.
  auto layer = Layer::create();
  layer->setCascadeOpacityEnabled(true);
  s.scene->addChild(layer);
  Ref<ProgressTimer> keep = bar;
  bar->removeFromParentAndCleanup(false);
  layer->addChild(bar);
  layer->setOpacity(0);
  s.h.renderFrame();
  EXPECT_EQ(s.h.pixelAt(85, 100), Color4B(0, 0, 0, 255));
  EXPECT_EQ(s.h.pixelAt(95, 100), Color4B(0, 0, 0, 255));
}

TEST(ProgressBar, ProgressActionsMoveThePercentageOverTime) {
  paintSolid("pb_bar.png", 80, 40, {250, 20, 20, 255});
  PictureStage s;
  auto bar = ProgressTimer::create(Sprite::create("pb_bar.png").get());
  s.scene->addChild(bar);
  bar->setPercentage(10);
  bar->runAction(ProgressTo::create(2, 50));
  s.h.advanceSeconds(1);
  EXPECT_NEAR(bar->getPercentage(), 30, 0.01);
  s.h.advanceSeconds(1.5);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 50);

  // After a delay, from 0 to 60 in 3 s: halfway through, half of it.
  bar->runAction(Sequence::create(DelayTime::create(5), ProgressFromTo::create(3, 0, 60)));
  s.h.advanceSeconds(4.5);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 50);  // untouched during the delay
  s.h.advanceSeconds(2);
  EXPECT_NEAR(bar->getPercentage(), 30, 0.01);
  s.h.advanceSeconds(2);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 60);
  auto copy = ProgressFromTo::create(1, 20, 80)->clone();
  bar->runAction(copy);
  s.h.advanceSeconds(0.5);
  EXPECT_NEAR(bar->getPercentage(), 50, 0.01);
}

}  // namespace
}  // namespace engine
