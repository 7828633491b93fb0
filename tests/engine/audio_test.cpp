// The audio engine on the silent backend, on SDL's dummy driver (real mixer channels that
// play in real time) and on the disk driver (the mixed samples land in a file).
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/io/file_utils.h"
#include "engine/base/log.h"
#include "engine/io/scratch_folder.h"
#include "engine/testing/test_harness.h"
#include "engine/input/vibration.h"

namespace engine {
namespace {

// A folder with sound.ogg/blip.ogg (0.15 s), sound.ogg/loop.ogg (1 s) and two long files of
// noise (40 s, well over the size from which music is streamed), made with sox.
// One folder for the whole test program, removed when it ends.
std::string soundFolder() {
  static ScratchFolder folder("flumo-audio");
  static std::string dir;
  if (!dir.empty() || !folder.made()) return dir;
  const std::string& d = folder.path();
  std::filesystem::create_directories(d + "sound.ogg");
  std::string blip = "sox -q -n -r 44100 -c 1 " + d + "sound.ogg/blip.ogg synth 0.15 sine 880 vol 0.9";
  std::string loop = "sox -q -n -r 44100 -c 1 " + d + "sound.ogg/loop.ogg synth 1.0 sine 220 vol 0.5";
  if (std::system(blip.c_str()) != 0 || std::system(loop.c_str()) != 0) return {};
  for (const char* name : {"long1", "long2"}) {
    std::string cmd = "sox -q -n -r 44100 -c 1 " + d + "sound.ogg/" + name + ".ogg synth 40 whitenoise vol 0.3";
    if (std::system(cmd.c_str()) != 0) return {};
  }
  dir = d;
  return dir;
}

void useDriver(const char* driver, bool silent) {
  Audio::end();
  ::setenv("SDL_AUDIODRIVER", driver, 1);
  Audio::forceNullBackend(silent);
  Audio::clearRequests();
}

// An upper bound only: a wait ends as soon as the sound has finished, but a machine busy with
// the whole suite in parallel can hold the mixer thread back for seconds.
constexpr double kSettleSeconds = 20.0;

bool waitFor(const std::function<bool()>& done, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = soundFolder();
    if (dir_.empty()) GTEST_SKIP() << "sox cannot make test sounds here";
    setSearchPaths({dir_});
  }
  void TearDown() override {
    Audio::end();
    Audio::forceNullBackend(false);
    setSearchPaths({});
  }
  std::string dir_;
};

TEST_F(AudioTest, RecordsRequestsAndMissingFilesLogWithoutAnId) {
  useDriver("dummy", true);
  setLogCapture(true);
  setLogQuiet(true);
  int missing = Audio::play("sound.ogg/none.ogg", false, 1.0f);
  EXPECT_EQ(missing, Audio::kInvalidId);
  EXPECT_NE(capturedLog().find("FLUMO"), std::string::npos);
  EXPECT_NE(capturedLog().find("sound.ogg/none.ogg"), std::string::npos);
  setLogQuiet(false);
  setLogCapture(false);
  Audio::stop(missing);  // harmless

  int music = Audio::play("sound.ogg/loop.ogg", true, 0.5f);
  EXPECT_NE(music, Audio::kInvalidId);
  EXPECT_STREQ(Audio::backendName(), "null");
  Audio::setVolume(music, 2.0f);  // clamped
  EXPECT_FLOAT_EQ(Audio::getVolume(music), 1.0f);
  Audio::stop(music);
  EXPECT_EQ(Audio::getState(music), AudioState::Finished);

  const auto& r = Audio::requests();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].op, AudioOp::Play);
  EXPECT_EQ(r[0].id, Audio::kInvalidId);
  EXPECT_EQ(r[2].op, AudioOp::Play);
  EXPECT_EQ(r[2].file, "sound.ogg/loop.ogg");
  EXPECT_TRUE(r[2].loop);
  EXPECT_FLOAT_EQ(r[2].volume, 0.5f);
  EXPECT_EQ(r[2].id, music);
  EXPECT_EQ(r[3].op, AudioOp::Volume);
  EXPECT_EQ(r[4].op, AudioOp::Stop);
  EXPECT_EQ(r[4].id, music);
}

// Files the hook calls not ready yet (the browser's music still downloading).
std::set<std::string> gNotReady;
bool readyUnlessListed(const std::string& path) { return gNotReady.count(path) == 0; }

// A loop asked for before its file is ready plays from the game's view at once (its id, pause
// and volume kept) and starts on the mixer once the file is there; a one-shot is skipped without
// a word; a loop stopped while it waited never starts.
TEST_F(AudioTest, ALoopWaitsForItsFileAndAOneShotIsSkipped) {
  useDriver("dummy", false);
  gNotReady = {dir_ + "sound.ogg/long1.ogg", dir_ + "sound.ogg/loop.ogg", dir_ + "sound.ogg/blip.ogg"};
  setFileReadyHook(readyUnlessListed);
  clearCapturedLog();
  setLogCapture(true);
  const int music = Audio::play("sound.ogg/long1.ogg", true, 0.4f, AudioGroup::Music);
  const int blip = Audio::play("sound.ogg/blip.ogg", false);
  const int dropped = Audio::play("sound.ogg/loop.ogg", true);
  EXPECT_EQ(capturedLog(), "");
  setLogCapture(false);
  EXPECT_NE(music, Audio::kInvalidId);
  EXPECT_NE(dropped, Audio::kInvalidId);
  EXPECT_EQ(blip, Audio::kInvalidId);
  EXPECT_EQ(Audio::waitingCount(), 2);
  EXPECT_EQ(Audio::getState(music), AudioState::Playing);
  Audio::stop(dropped);
  Audio::setVolume(music, 0.75f);
  Audio::setGroupVolume(AudioGroup::Music, 0.5f);
  Audio::pause(music);
  EXPECT_EQ(Audio::getState(music), AudioState::Paused);

  Audio::startArrived();  // nothing has arrived
  EXPECT_EQ(Audio::waitingCount(), 1);
  EXPECT_FALSE(Mix_PlayingMusic());

  gNotReady.clear();
  Audio::startArrived();
  EXPECT_EQ(Audio::waitingCount(), 0);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_TRUE(Mix_PausedMusic()) << "paused while it waited, it starts paused";
  EXPECT_EQ(Mix_VolumeMusic(-1), int(0.75f * 0.5f * MIX_MAX_VOLUME + 0.5f));
  EXPECT_EQ(Audio::activeCount(), 1) << "the loop stopped while it waited started after all";
  Audio::resume(music);
  EXPECT_FALSE(Mix_PausedMusic());
  EXPECT_EQ(Audio::getState(music), AudioState::Playing);
  Audio::stop(music);
  EXPECT_FALSE(Mix_PlayingMusic());
  Audio::setGroupVolume(AudioGroup::Music, 1.0f);
  setFileReadyHook(nullptr);
}

TEST_F(AudioTest, LoopsPlayTogetherAndOneShotsFinish) {
  useDriver("dummy", false);
  int music = Audio::play("sound.ogg/loop.ogg", true, 0.5f);
  int water = Audio::play("sound.ogg/loop.ogg", true, 1.0f);
  int flame = Audio::play("sound.ogg/loop.ogg", true, 0.8f);
  ASSERT_STREQ(Audio::backendName(), "sdl");
  ASSERT_NE(music, Audio::kInvalidId);
  EXPECT_NE(music, water);
  EXPECT_NE(water, flame);
  EXPECT_EQ(Audio::activeCount(), 3);

  int blip = Audio::play("sound.ogg/blip.ogg");
  EXPECT_EQ(Audio::getState(blip), AudioState::Playing);
  EXPECT_TRUE(waitFor([&] { return Audio::getState(blip) == AudioState::Finished; }, kSettleSeconds));
  // Its channel is free again; a new sound may take it, and the old id must not reach it.
  int blip2 = Audio::play("sound.ogg/loop.ogg", true);
  Audio::stop(blip);
  EXPECT_EQ(Audio::getState(blip2), AudioState::Playing);
  Audio::stop(blip2);

  // Going to the background and back leaves a sound the game paused itself paused.
  Audio::pause(flame);
  Audio::pauseAll();
  EXPECT_EQ(Audio::getState(music), AudioState::Paused);
  EXPECT_EQ(Audio::getState(water), AudioState::Paused);
  Audio::resumeAll();
  EXPECT_EQ(Audio::getState(music), AudioState::Playing);
  EXPECT_EQ(Audio::getState(water), AudioState::Playing);
  EXPECT_EQ(Audio::getState(flame), AudioState::Paused);
  Audio::resume(flame);
  EXPECT_EQ(Audio::getState(flame), AudioState::Playing);

  // Loops outlive their length.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(Audio::activeCount(), 3);
  Audio::stop(water);
  EXPECT_EQ(Audio::getState(water), AudioState::Finished);
  EXPECT_EQ(Audio::getState(music), AudioState::Playing);
  Audio::stopAll();
  EXPECT_EQ(Audio::activeCount(), 0);
}

// How long starting it takes, against decoding it whole, is measured in bench/audio.cpp.
TEST_F(AudioTest, MusicIsStreamedAndALongFileBesideItIsDecoded) {
  ASSERT_GT(std::filesystem::file_size(dir_ + "sound.ogg/long1.ogg"), 200000u);
  useDriver("dummy", false);
  Audio::stop(Audio::play("sound.ogg/blip.ogg"));
  ASSERT_STREQ(Audio::backendName(), "sdl");
  EXPECT_FALSE(Mix_PlayingMusic());
  int music = Audio::play("sound.ogg/long1.ogg", true, 0.5f);
  ASSERT_NE(music, Audio::kInvalidId);
  EXPECT_TRUE(Mix_PlayingMusic());  // the mixer's one stream, not a decoded chunk on a channel
  EXPECT_EQ(Mix_Playing(-1), 0);
  // A second long file while the music plays is decoded and plays beside it on a channel.
  int second = Audio::play("sound.ogg/long2.ogg", true, 1.0f);
  EXPECT_EQ(Mix_Playing(-1), 1);
  int loop = Audio::play("sound.ogg/loop.ogg", true);
  EXPECT_EQ(Audio::activeCount(), 3);
  Audio::pause(music);
  EXPECT_EQ(Audio::getState(music), AudioState::Paused);
  Audio::pauseAll();
  Audio::resumeAll();
  EXPECT_EQ(Audio::getState(music), AudioState::Paused);
  EXPECT_EQ(Audio::getState(second), AudioState::Playing);
  Audio::resume(music);
  Audio::setVolume(music, 0.2f);
  EXPECT_FLOAT_EQ(Audio::getVolume(music), 0.2f);
  EXPECT_EQ(Audio::getState(music), AudioState::Playing);
  Audio::stop(music);
  EXPECT_EQ(Audio::getState(music), AudioState::Finished);
  EXPECT_EQ(Audio::getState(second), AudioState::Playing);
  // The stream is free again for the next music, and the old id does not reach it.
  int next = Audio::play("sound.ogg/long1.ogg", false, 1.0f);
  EXPECT_TRUE(Mix_PlayingMusic());
  Audio::stop(music);
  EXPECT_EQ(Audio::getState(next), AudioState::Playing);
  Audio::stopAll();
  EXPECT_EQ(Audio::getState(loop), AudioState::Finished);
  EXPECT_EQ(Audio::activeCount(), 0);
}

// A headless run steps game time far faster than the dummy driver plays; a sound that does not
// loop is over once its length in game time has passed, and its channel is free again.
TEST_F(AudioTest, ASoundThatDoesNotLoopEndsInGameTimeSoAFastRunKeepsItsChannels) {
  TestHarness h;  // headless: game time moves with its updates only
  setSearchPaths({dir_});
  useDriver("dummy", false);
  setLogCapture(true);
  setLogQuiet(true);
  clearCapturedLog();
  int refused = 0;
  for (int i = 0; i < 400; ++i) {  // a 0.15 s blip every 0.2 s of game time
    refused += Audio::play("sound.ogg/blip.ogg") == Audio::kInvalidId;
    h.advance(12);
  }
  EXPECT_STREQ(Audio::backendName(), "sdl");
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(capturedLog().find("no free audio channel"), std::string::npos);
  EXPECT_EQ(Audio::activeCount(), 0);

  // A pause holds the end back: a 1 s tone paused for 2 s after 0.5 s still has 0.5 s to play.
  const int tone = Audio::play("sound.ogg/loop.ogg", false);
  h.advance(30);
  Audio::pause(tone);
  h.advance(120);
  EXPECT_EQ(Audio::getState(tone), AudioState::Paused);
  Audio::resume(tone);
  h.advance(24);
  EXPECT_EQ(Audio::getState(tone), AudioState::Playing);
  h.advance(12);
  EXPECT_EQ(Audio::getState(tone), AudioState::Finished);

  // Loops never end by themselves: with every channel holding one, a play is refused and logged.
  int loops = 0;
  for (int i = 0; i < 128; ++i) loops += Audio::play("sound.ogg/loop.ogg", true) != Audio::kInvalidId;
  EXPECT_EQ(loops, 128);
  h.advance(600);
  clearCapturedLog();
  EXPECT_EQ(Audio::play("sound.ogg/blip.ogg"), Audio::kInvalidId);
  EXPECT_NE(capturedLog().find("no free audio channel"), std::string::npos);
  setLogQuiet(false);
  setLogCapture(false);
  Audio::stopAll();
}

// The player's two volumes scale what the mixer gets, for sounds started after a change and for
// those already playing, each group on its own; a sound's own volume stays what the game set.
TEST_F(AudioTest, GroupVolumesReachTheMixer) {
  useDriver("dummy", false);
  struct Reset {
    ~Reset() {
      Audio::setGroupVolume(AudioGroup::Music, 1);
      Audio::setGroupVolume(AudioGroup::Sound, 1);
    }
  } reset;
  Audio::setGroupVolume(AudioGroup::Sound, 0.5f);
  Audio::setGroupVolume(AudioGroup::Music, 0.25f);
  const int music = Audio::play("sound.ogg/long1.ogg", true, 0.5f, AudioGroup::Music);
  const int water = Audio::play("sound.ogg/loop.ogg", true, 0.8f);
  ASSERT_STREQ(Audio::backendName(), "sdl");
  ASSERT_TRUE(Mix_PlayingMusic());
  int channel = -1;
  for (int ch = 0; ch < 32; ++ch)
    if (Mix_Playing(ch)) channel = ch;
  ASSERT_GE(channel, 0);
  const auto mix = [](float v) { return int(v * MIX_MAX_VOLUME + 0.5f); };
  EXPECT_EQ(Mix_VolumeMusic(-1), mix(0.5f * 0.25f));
  EXPECT_EQ(Mix_Volume(channel, -1), mix(0.8f * 0.5f));

  Audio::setGroupVolume(AudioGroup::Music, 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), mix(0.5f));
  EXPECT_EQ(Mix_Volume(channel, -1), mix(0.4f));  // the other group is left alone
  Audio::setGroupVolume(AudioGroup::Sound, 0);
  EXPECT_EQ(Mix_Volume(channel, -1), 0);
  EXPECT_FLOAT_EQ(Audio::getVolume(water), 0.8f);
  // The game's own volume change keeps the group's share.
  Audio::setGroupVolume(AudioGroup::Sound, 0.5f);
  Audio::setVolume(water, 0.2f);
  EXPECT_EQ(Mix_Volume(channel, -1), mix(0.1f));
  EXPECT_FLOAT_EQ(Audio::groupVolume(AudioGroup::Sound), 0.5f);
  // The record says which group each sound was played in.
  const auto& r = Audio::requests();
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[0].group, AudioGroup::Music);
  EXPECT_EQ(r[1].group, AudioGroup::Sound);
  Audio::stop(music);
  Audio::stopAll();
}

TEST_F(AudioTest, FallsBackToTheDummyDriverWithoutADevice) {
  useDriver("alsa", false);  // there is no sound card here
  setLogCapture(true);
  setLogQuiet(true);
  int id = Audio::play("sound.ogg/blip.ogg");
  setLogQuiet(false);
  setLogCapture(false);
  EXPECT_NE(capturedLog().find("dummy audio driver"), std::string::npos);
  EXPECT_NE(id, Audio::kInvalidId);
  EXPECT_STREQ(Audio::backendName(), "sdl");
}

TEST_F(AudioTest, AHeadlessRunGoesStraightToTheDummyDriver) {
  TestHarness h;  // a headless view
  setSearchPaths({dir_});  // the harness set its own
  useDriver("", false);
  ::unsetenv("SDL_AUDIODRIVER");
  setLogCapture(true);
  clearCapturedLog();
  int id = Audio::play("sound.ogg/blip.ogg");
  setLogCapture(false);
  EXPECT_NE(id, Audio::kInvalidId);
  EXPECT_STREQ(Audio::backendName(), "sdl");
  EXPECT_STREQ(Audio::driverName(), "dummy");
  EXPECT_EQ(capturedLog().find("no audio device"), std::string::npos);  // nothing else was tried
  Audio::end();
  // A driver named in the environment still wins.
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", (dir_ + "headless.raw").c_str(), 1);
  Audio::play("sound.ogg/blip.ogg");
  EXPECT_STREQ(Audio::driverName(), "disk");
  Audio::end();
  ::unsetenv("SDL_DISKAUDIOFILE");
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(AudioTest, TheMixedOutputCarriesTheSound) {
  std::string raw = dir_ + "out.raw";
  std::filesystem::remove(raw);
  ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  useDriver("disk", false);
  int quiet = Audio::play("sound.ogg/blip.ogg", false, 0.0f);
  ASSERT_NE(quiet, Audio::kInvalidId);
  ASSERT_TRUE(waitFor([&] { return Audio::getState(quiet) == AudioState::Finished; }, kSettleSeconds));
  Audio::end();
  auto silent = readWholeFile(raw);
  ASSERT_TRUE(silent);

  useDriver("disk", false);
  int id = Audio::play("sound.ogg/blip.ogg", false, 1.0f);
  ASSERT_TRUE(waitFor([&] { return Audio::getState(id) == AudioState::Finished; }, kSettleSeconds));
  Audio::end();
  ::unsetenv("SDL_DISKAUDIOFILE");
  auto loud = readWholeFile(raw);
  ASSERT_TRUE(loud);
  auto peak = [](const Bytes& b) {
    int best = 0;
    for (std::size_t i = 0; i + 1 < b.size(); i += 2)
      best = std::max(best, std::abs(static_cast<int>(static_cast<std::int16_t>(b[i] | (b[i + 1] << 8)))));
    return best;
  };
  EXPECT_LT(peak(*silent), 100);
  EXPECT_GT(peak(*loud), 10000);
}

TEST(Vibration, IsCountedAndLogged) {
  resetVibrationRecord();
  vibrate(0.01f);
  vibrate(0.02f);
  EXPECT_EQ(vibrationCount(), 2);
  EXPECT_FLOAT_EQ(lastVibrationSeconds(), 0.02f);
}

}  // namespace
}  // namespace engine
