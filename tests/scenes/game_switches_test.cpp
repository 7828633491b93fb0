// The click feedback follows the sound switch, and the switches load with their defaults.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/io/file_io.h"
#include "engine/io/kv_store.h"
#include "engine/input/vibration.h"

namespace {

// Drives the global sound and music switches and reads the results back from the null audio
// backend's request list and the vibration record. Both are shared state, so they are cleared
// before the first click. The second test points the key-value store at an empty directory, so
// that loadSwitches has only its defaults to go by.
TEST(Switches, ClickFeedbackOnlyWithSound) {
  engine::Audio::forceNullBackend(true);
  engine::Audio::clearRequests();
  engine::resetVibrationRecord();
  isSound = false;
  clickFeedback();
  playEffect("sound.ogg/coin.ogg");
  EXPECT_TRUE(engine::Audio::requests().empty());
  EXPECT_EQ(engine::vibrationCount(), 0);

  isSound = true;
  clickFeedback();
  ASSERT_EQ(engine::Audio::requests().size(), 1u);
  const auto& r = engine::Audio::requests()[0];
  EXPECT_EQ(r.op, engine::AudioOp::Play);
  EXPECT_EQ(r.file, "sound.ogg/rotate.ogg");
  EXPECT_FALSE(r.loop);
  EXPECT_FLOAT_EQ(r.volume, 1.0f);
  EXPECT_EQ(engine::vibrationCount(), 1);
  EXPECT_FLOAT_EQ(engine::lastVibrationSeconds(), 0.01f);
}

TEST(Switches, LoadWithDefaultsOn) {
  static int run = 0;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("flumo_switches_test_" + std::to_string(::getpid()) + "_" + std::to_string(++run));
  std::filesystem::remove_all(dir);
  engine::setWritablePath(dir.string());
  isSound = isMusic = false;
  loadSwitches();
  EXPECT_TRUE(isSound);
  EXPECT_TRUE(isMusic);
  // The test stores only music, so the second load must take 0 for it while sound still comes out
  // on.
  engine::KeyValueStore::instance().setInteger("music", 0);
  loadSwitches();
  EXPECT_TRUE(isSound);
  EXPECT_FALSE(isMusic);
  std::filesystem::remove_all(dir);
}

}  // namespace
