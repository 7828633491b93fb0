// The silent audio backend, used when no audio device opens (and by tests that ask for it).
// It checks that files exist but decodes nothing; a voice stays active until it is stopped, or
// until every voice is busy and the oldest sound that does not loop makes room, as it would
// long have finished on a real mixer. Its one POSIX call, stat, allocates nothing (a filesystem
// path would, on every sound played); the desktop and the browser share it.
#include <sys/stat.h>

#include <array>
#include <cstdint>

#include "engine/audio/audio_backend.h"

namespace engine {
namespace {

class NullAudioBackend final : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
  bool preload(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  int start(const std::string& path, bool loop, float) override {
    if (!preload(path)) return -1;
    int pick = -1;
    for (int v = 0; v < kVoices && pick < 0; ++v)
      if (!voices_[std::size_t(v)].active) pick = v;
    for (int v = 0; v < kVoices && pick < 0; ++v) {
      const Voice& c = voices_[std::size_t(v)];
      if (!c.loop && (pick < 0 || c.started < voices_[std::size_t(pick)].started)) pick = v;
    }
    if (pick < 0) return -1;
    voices_[std::size_t(pick)] = Voice{true, loop, ++starts_};
    return pick;
  }
  void stop(int voice) override {
    if (valid(voice)) voices_[std::size_t(voice)].active = false;
  }
  void pause(int) override {}
  void resume(int) override {}
  void setVolume(int, float) override {}
  bool active(int voice) override { return valid(voice) && voices_[std::size_t(voice)].active; }
  void shutdown() override { voices_.fill(Voice{}); }

 private:
  static constexpr int kVoices = 128;
  struct Voice {
    bool active = false;
    bool loop = false;
    std::uint64_t started = 0;
  };
  static bool valid(int voice) { return voice >= 0 && voice < kVoices; }
  std::array<Voice, kVoices> voices_{};
  std::uint64_t starts_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> createNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace engine
