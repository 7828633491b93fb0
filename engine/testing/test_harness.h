// A headless director for tests: a fixed 1/60 s clock, an offscreen frame, the asset search
// paths of a bucket, and helpers to run a scene, advance frames, inject touches and keys and read
// pixels. Coordinates are points of the visible area (origin bottom-left), as the game's.
//
//   engine::TestHarness h;                       // 720x1280, bucket "72", scale 2
//   h.run(MyScene::createScene());
//   h.advanceSeconds(1.0);
//   h.tap(180, 320);
//   EXPECT_EQ(h.pixelAt(180, 320), engine::Color4B(255, 0, 0, 255));
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/director.h"
#include "engine/render/image.h"
#include "engine/base/ref.h"
#include "engine/scene/scene.h"
#include "engine/io/scratch_folder.h"

namespace engine {

struct HarnessOptions {
  int frameWidth = 720, frameHeight = 1280;
  // The asset folder added to the search paths, and the content scale that goes with it.
  std::string bucket = "72";
  float contentScale = 2;
  // Where assets live; default: FLUMO_BINARY_DIR "/assets" when the test defines it, passed here.
  std::string assetsRoot;
  // Fixes the wall clock at this epoch (0: leave the clock alone).
  std::int64_t clockEpoch = 0;
  // The headless renderer (see createHeadlessView); software draws the same bytes every run,
  // which pixel checks rely on.
  std::string renderer = "software";
  // A fresh temporary data directory for the key/value store and files (removed afterwards).
  bool tempDataDir = true;
};

class TestHarness {
 public:
  TestHarness();
  explicit TestHarness(const HarnessOptions& options);
  ~TestHarness();  // resets the director: the next harness starts clean
  TestHarness(const TestHarness&) = delete;
  TestHarness& operator=(const TestHarness&) = delete;

  Director& director() { return *Director::getInstance(); }
  // runWithScene the first time, replaceScene afterwards; then one update so that it is entered.
  void run(const Ref<Scene>& scene);
  Scene* runningScene() const;
  Size visibleSize() const;
  Vec2 visibleOrigin() const;
  // The temporary data directory ("" when none); it goes with the harness, after the director.
  const std::string& dataDir() const { return dataFolder_ ? dataFolder_->path() : kNoFolder; }

  // Updates of exactly 1/60 s each (no drawing).
  void advance(int frames = 1);
  // As many frames as the seconds hold (rounded to the nearest frame).
  void advanceSeconds(double seconds);
  // Until pred() holds or maxFrames pass; true if it held.
  template <class Pred>
  bool advanceUntil(Pred pred, int maxFrames = 6000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      advance(1);
    }
    return pred();
  }
  // Until pred() holds or `seconds` of real time pass, a millisecond of real time between frames:
  // for answers made on another thread or in another process (HTTP, a server). True if it held.
  bool advanceUntilRealTime(const std::function<bool()>& pred, double seconds);

  // Touch input: queued and delivered at the start of the next update (as the platform's).
  void touchDown(float x, float y, int id = 0);
  void touchMove(float x, float y, int id = 0);
  void touchUp(float x, float y, int id = 0);
  // Down, one frame, up, one frame.
  void tap(float x, float y, int id = 0);
  // Press and release, one frame each.
  void key(KeyCode key);
  void keyBack() { key(KeyCode::Back); }

  // Draws the current frame and returns it.
  const Image& renderFrame();
  // A pixel of the last rendered frame (renders if none yet) at a point of the visible area.
  Color4B pixelAt(float x, float y);
  // At a pixel of the frame (origin top-left).
  Color4B framePixel(int px, int py);
  bool screenshot(const std::string& pngPath);
  // Submissions to the device in the last rendered frame.
  int lastSubmissions() const;

 private:
  void setUp(const HarnessOptions& options);
  Image frame_;
  bool haveFrame_ = false;
  bool ran_ = false;
  static inline const std::string kNoFolder;
  std::optional<ScratchFolder> dataFolder_;
};

}  // namespace engine
