// The headless test harness: a fresh director with an offscreen frame, fixed 1/60 s updates,
// queued input and pixel reads in points of the visible area.
#include "engine/testing/test_harness.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/app/app_shell.h"
#include "engine/base/clock.h"
#include "engine/io/file_io.h"
#include "engine/render/render_device.h"
#include "engine/io/search_paths.h"
#include "engine/ui/focus_ring.h"
#include "engine/scene/view.h"

namespace engine {

TestHarness::TestHarness() : TestHarness(HarnessOptions{}) {}

TestHarness::TestHarness(const HarnessOptions& options) { setUp(options); }

void TestHarness::setUp(const HarnessOptions& o) {
  Director* d = Director::getInstance();
  d->shutdown();
  d->setView(createHeadlessView(o.frameWidth, o.frameHeight, o.renderer));
  d->setAnimationInterval(1.0 / 60);
  d->setDesignResolutionSize(360, 640, ResolutionPolicy::FixedWidth);
  d->setContentScaleFactor(o.contentScale);
  postHttpAnswersToDirector();
  focusRing();  // the keyboard cursor hears keys from the first frame
  if (!o.assetsRoot.empty()) setAssetsRoot(o.assetsRoot);
  setSearchPaths({});
  if (!o.bucket.empty()) addSearchPath(o.bucket);
  if (o.clockEpoch != 0) setFixedClock(o.clockEpoch);
  if (o.tempDataDir) {
    dataFolder_.emplace("flumo-test");
    if (dataFolder_->made()) setWritablePath(dataFolder_->path());
  }
}

TestHarness::~TestHarness() {
  Director::getInstance()->shutdown();
  if (clockIsFixed()) clearFixedClock();
}

void TestHarness::run(const Ref<Scene>& scene) {
  Director* d = Director::getInstance();
  if (!d->getRunningScene()) {
    d->runWithScene(scene);
  } else {
    d->replaceScene(scene);
  }
  advance(1);
}

Scene* TestHarness::runningScene() const { return Director::getInstance()->getRunningScene(); }
Size TestHarness::visibleSize() const { return Director::getInstance()->getVisibleSize(); }
Vec2 TestHarness::visibleOrigin() const { return Director::getInstance()->getVisibleOrigin(); }

void TestHarness::advance(int frames) {
  Director* d = Director::getInstance();
  const float dt = static_cast<float>(d->getAnimationInterval());
  for (int i = 0; i < frames; ++i) d->update(dt);
  haveFrame_ = false;
}

void TestHarness::advanceSeconds(double seconds) {
  double dt = Director::getInstance()->getAnimationInterval();
  advance(static_cast<int>(std::lround(seconds / dt)));
}

void TestHarness::touchDown(float x, float y, int id) {
  Director::getInstance()->queueTouch(EventTouch::EventCode::Began, id, Vec2(x, y));
}
void TestHarness::touchMove(float x, float y, int id) {
  Director::getInstance()->queueTouch(EventTouch::EventCode::Moved, id, Vec2(x, y));
}
void TestHarness::touchUp(float x, float y, int id) {
  Director::getInstance()->queueTouch(EventTouch::EventCode::Ended, id, Vec2(x, y));
}

void TestHarness::tap(float x, float y, int id) {
  touchDown(x, y, id);
  advance(1);
  touchUp(x, y, id);
  advance(1);
}

void TestHarness::key(KeyCode k) {
  Director* d = Director::getInstance();
  d->queueKey(k, true);
  advance(1);
  d->queueKey(k, false);
  advance(1);
}

const Image& TestHarness::renderFrame() {
  Director* d = Director::getInstance();
  d->render();
  d->renderDevice().readPixels(frame_);
  haveFrame_ = true;
  return frame_;
}

Color4B TestHarness::pixelAt(float x, float y) {
  Vec2 px = Director::getInstance()->convertToUI(Vec2(x, y));
  return framePixel(static_cast<int>(std::floor(px.x)), static_cast<int>(std::floor(px.y)));
}

Color4B TestHarness::framePixel(int px, int py) {
  if (!haveFrame_) renderFrame();
  px = std::clamp(px, 0, frame_.width - 1);
  py = std::clamp(py, 0, frame_.height - 1);
  return frame_.pixel(px, py);
}

bool TestHarness::screenshot(const std::string& pngPath) {
  if (!haveFrame_) renderFrame();
  return saveImagePng(frame_, pngPath);
}

int TestHarness::lastSubmissions() const { return Director::getInstance()->renderer().lastStats().submissions; }

bool TestHarness::advanceUntilRealTime(const std::function<bool()>& pred, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    advance(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace engine
