// What the menu and map scene tests share: a headless director on a fixed clock, a fresh progress
// record, a recording analytics client and a silent audio engine whose requests the tests read.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/asset_bucket.h"
#include "core/prefs.h"
#include "core/settings.h"
#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/io/file_io.h"
#include "engine/io/kv_store.h"
#include "engine/testing/test_harness.h"
#include "engine/input/vibration.h"
#include "platform/recording_analytics.h"

namespace scenetest {

inline constexpr std::int64_t kEpoch = 1700000000;

inline engine::HarnessOptions harnessOptions(int frameWidth = 720, int frameHeight = 1280) {
  engine::HarnessOptions o;
  o.frameWidth = frameWidth;
  o.frameHeight = frameHeight;
  const AssetBucket bucket = assetBucketForWidth(frameWidth);
  o.bucket = bucket.folder;
  o.contentScale = bucket.scale;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  o.clockEpoch = kEpoch;
  return o;
}

// One scene test: construct with the frame, then set up the record and run a scene.
class SceneTest : public ::testing::Test {
 protected:
  explicit SceneTest(int frameWidth = 720, int frameHeight = 1280) : harness(harnessOptions(frameWidth, frameHeight)) {
    engine::Audio::forceNullBackend(true);
    engine::Audio::end();
    engine::Audio::clearRequests();
    engine::resetVibrationRecord();
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    prefsCrypted->undoLimit = kDefaultUndoLimit;
    prefsCrypted->undoLimitSet = 1;
    isSound = true;
    isMusic = true;
    playerSettings = PlayerSettings{};
    applyPlayerSettings();
  }
  ~SceneTest() override { prefsCrypted.reset(); }

  // Plays, stops and the like of one file, in order.
  static int playsOf(const std::string& file) {
    const auto& r = engine::Audio::requests();
    return int(std::count_if(r.begin(), r.end(), [&](const engine::AudioRequest& q) {
      return q.op == engine::AudioOp::Play && q.file == file;
    }));
  }
  static bool savedRecordExists() { return engine::readWholeFile(prefsFilePath()).has_value(); }
  static std::unique_ptr<prefsCryptedType> savedRecord() { return loadCryptedSettings(); }

  // The running scene once any transition has finished.
  engine::Scene* settledScene(double seconds = 3) {
    harness.advanceUntil([] { return !engine::Director::getInstance()->isInTransition(); },
                         int(seconds * 60));
    harness.advance(1);
    return harness.runningScene();
  }

  engine::TestHarness harness;
  platform::RecordingAnalytics analytics;
  platform::ScopedAnalyticsClient scopedAnalytics{analytics};
};

// A node's rectangle on screen (for nodes that are not rotated by a quarter turn).
inline engine::Rect screenBox(const engine::Node* n) {
  const engine::Size s = n->getContentSize();
  const engine::Vec2 a = n->convertToWorldSpace(engine::Vec2(0, 0));
  const engine::Vec2 b = n->convertToWorldSpace(engine::Vec2(s.width, s.height));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

inline bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
         a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

inline bool inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
         inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
         inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

}  // namespace scenetest
