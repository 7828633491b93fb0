// A headless screenshot of a scene with an additive emitter, a flipped button, a check box, a
// slider and a progress bar; a few pixels show that each is drawn where and as it should be.
// The picture is kept in <build>/screenshots/ for people to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/2d/particle_system.h"
#include "engine/2d/progress_bar.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_check_box.h"
#include "engine/ui/ui_slider.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using namespace engine::testing;

const Color4B kBg(20, 30, 60, 255), kFace(230, 120, 30, 255), kArrow(255, 255, 255, 255), kBox(60, 60, 70, 255),
    kTick(60, 220, 90, 255), kBar(90, 90, 100, 255), kBall(240, 240, 240, 255), kFill(40, 170, 250, 255);

void paintPictures() {
  // A 60 x 30 point button face with a white arrow pointing right in its right half.
  paint("s_button.png", 120, 60, [](int x, int y) {
    int dy = std::abs(y - 30);
    if (x >= 70 && x < 110 && dy < (110 - x) / 2) return kArrow;
    return kFace;
  });
  paintSolid("s_box.png", 48, 48, kBox);
  paint("s_tick.png", 48, 48, [](int x, int y) { return std::abs(x - y) < 6 || std::abs(x + y - 47) < 6 ? kTick : Color4B(0, 0, 0, 0); });
  paintSolid("s_bar.png", 240, 16, kBar);
  paint("s_ball.png", 28, 28, [](int x, int y) {
    int dx = x - 14, dy = y - 14;
    return dx * dx + dy * dy < 13 * 13 ? kBall : Color4B(0, 0, 0, 0);
  });
  paintSolid("s_fill.png", 240, 24, kFill);
}

TEST(Screenshot, EmitterButtonCheckBoxSliderAndProgressBar) {
  paintPictures();
  PictureStage s;
  s.scene->addChild(LayerColor::create(kBg), -1);

  ParticleDef d;
  d.totalParticles = 220;
  d.life = 0.8f;
  d.lifeVar = 0.2f;
  d.angle = 90;
  d.angleVar = 25;
  d.speed = 90;
  d.speedVar = 20;
  d.gravity = {0, -60};
  d.startSize = 14;
  d.startSizeVar = 4;
  d.endSize = 6;
  d.startColor = {0.2f, 0.6f, 1.0f, 0.9f};
  d.endColor = {0.1f, 0.2f, 0.8f, 0.0f};
  d.posVar = {12, 2};
  d.additive = true;
  d.emissionRate = 220 / 0.8f;
  ParticleSystemQuad* emitter = s.scene->addChild(ParticleSystemQuad::create(d));
  emitter->setPosition(180, 470);

  auto button = ui::Button::create("s_button.png");
  button->setPosition(180, 360);
  button->setFlippedX(true);
  s.scene->addChild(button);

  auto box = ui::CheckBox::create("s_box.png", "s_tick.png");
  box->setPosition(180, 280);
  box->setSelected(true);
  s.scene->addChild(box);

  auto slider = ui::Slider::create("s_bar.png", "s_ball.png");
  slider->setPosition(180, 200);  // 120 points wide: 120..240
  slider->setPercent(60);
  s.scene->addChild(slider);

  auto bar = ProgressTimer::create(Sprite::create("s_fill.png").get());
  bar->setMidpoint({0, 0});
  bar->setBarChangeRate({1, 0});
  bar->setPosition(180, 130);  // 120..240
  bar->setPercentage(40);
  s.scene->addChild(bar);
  bar->runAction(ProgressTo::create(1, 70));

  s.h.advanceSeconds(1.2);
  const Image frame = s.h.renderFrame();
  std::filesystem::create_directories(FLUMO_BINARY_DIR "/screenshots");
  EXPECT_TRUE(s.h.screenshot(FLUMO_BINARY_DIR "/screenshots/engine_widgets.png"));
  // The file holds the frame's pixels exactly.
  Image written;
  ASSERT_TRUE(loadImageFile(FLUMO_BINARY_DIR "/screenshots/engine_widgets.png", written));
  EXPECT_EQ(written.width, frame.width);
  EXPECT_TRUE(written.rgba == frame.rgba);

  // The emitter adds light above itself; below it the background stays as it was.
  Color4B glow = s.h.pixelAt(180, 490);
  EXPECT_GT(glow.b, kBg.b + 40);
  EXPECT_GT(glow.g, kBg.g);
  EXPECT_EQ(s.h.pixelAt(60, 470), kBg);
  // The flipped button's arrow points left: it sits in the left half now.
  EXPECT_EQ(s.h.pixelAt(180 - 20, 360), kArrow);
  EXPECT_EQ(s.h.pixelAt(180 + 20, 360), kFace);
  // The tick shows over the box; the box shows where the tick does not.
  EXPECT_EQ(s.h.pixelAt(180, 280), kTick);
  EXPECT_EQ(s.h.pixelAt(180 - 6, 280 + 1), kBox);
  // The slider's ball at 60 % of the bar, the bar elsewhere.
  EXPECT_EQ(s.h.pixelAt(120 + 72, 200), kBall);
  EXPECT_EQ(s.h.pixelAt(130, 200), kBar);
  // The progress bar reached 70 %: filled to x = 204.
  EXPECT_EQ(s.h.pixelAt(200, 130), kFill);
  EXPECT_EQ(s.h.pixelAt(210, 130), kBg);
  // The emitter is one submission of its own.
  EXPECT_GE(s.h.lastSubmissions(), 6);
}

}  // namespace
}  // namespace engine
