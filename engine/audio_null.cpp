// The silent audio backend, used when no audio device opens (and by tests that ask for it).
// It checks that files exist but decodes nothing; a voice stays active until it is stopped.
#include <sys/stat.h>

#include <unordered_map>

#include "engine/audio_backend.h"

namespace engine {
namespace {

class NullAudioBackend final : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
  bool preload(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  int start(const std::string& path, bool, float) override {
    if (!preload(path)) return -1;
    int voice = next_++;
    voices_[voice] = true;
    return voice;
  }
  void stop(int voice) override { voices_.erase(voice); }
  void pause(int) override {}
  void resume(int) override {}
  void setVolume(int, float) override {}
  bool active(int voice) override { return voices_.count(voice) != 0; }
  void shutdown() override { voices_.clear(); }

 private:
  int next_ = 0;
  std::unordered_map<int, bool> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> createNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace engine
