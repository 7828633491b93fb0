// The SDL2_mixer audio backend: sounds are decoded chunks on their own channels, so several
// loops mix together; one long file at a time (music) is streamed instead, so that playing it
// returns at once rather than after decoding the whole file. With no usable device it retries
// on SDL's dummy driver, which plays (silently) in real time, so sounds still finish.
// A sound that does not loop also ends in game time: a headless run steps the game faster than
// the mixer plays, and its channels would otherwise all stay busy with sounds long over.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/scene/director.h"
#include "engine/base/log.h"
#include "engine/io/file_io.h"
#include "engine/scene/view.h"

namespace engine {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 128;
// Files at least this large are music: streamed while the music stream is free.
constexpr long kStreamBytes = 150 * 1024;
// Larger files are never decoded whole.
constexpr long kMaxEffectBytes = 16L << 20;
// The voice of the music stream; channel voices stay below it.
constexpr int kMusicVoice = 1000;

long fileBytes(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return -1;
  noteFileOpened(path);
  Sint64 n = SDL_RWsize(rw);
  SDL_RWclose(rw);
  return static_cast<long>(n);
}

bool openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// Seconds of game time: the director's updates, which the mixer's clock need not keep up with.
double gameSeconds() { return Director::getInstance()->getTotalTime(); }

class SdlAudioBackend final : public AudioBackend {
 public:
  SdlAudioBackend() {
    Mix_Init(MIX_INIT_OGG);
    channels_ = Mix_AllocateChannels(kFirstChannels);
    int rate = 0, outputs = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &outputs) != 0)
      bytesPerSecond_ = double(rate) * outputs * (SDL_AUDIO_BITSIZE(format) / 8);
  }
  ~SdlAudioBackend() override { shutdown(); }

  const char* name() const override { return "sdl"; }
  const char* driverName() const override {
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "";
  }

  bool preload(const std::string& path) override {
    SoundFile* f = known(path);
    if (!f) return false;
    // Music is streamed when played; decoding it here would cost the time streaming saves.
    return f->bytes >= kStreamBytes || decoded(*f, path) != nullptr;
  }

  int start(const std::string& path, bool loop, float volume) override {
    SoundFile* f = known(path);
    if (!f) {
      FLUMO_LOGE("FLUMO: cannot open sound %s", path.c_str());
      return -1;
    }
    if (f->bytes >= kStreamBytes && !Mix_PlayingMusic()) {
      if (startMusic(path, loop, volume)) return kMusicVoice;
    }
    Mix_Chunk* c = decoded(*f, path);
    if (!c) return -1;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 && haltEndedInGameTime() > 0) ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    while (ch < 0 && channels_ < kMaxChannels) {
      channels_ = Mix_AllocateChannels(std::min(channels_ + 16, kMaxChannels));
      ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    if (ch < 0) {
      FLUMO_LOGW("FLUMO: no free audio channel for %s", path.c_str());
      return -1;
    }
    Mix_Volume(ch, toMix(volume));
    clocks_[std::size_t(ch)] = ChannelClock{gameSeconds(), loop ? -1.0 : f->seconds, -1.0};
    return ch;
  }

  void stop(int voice) override {
    if (voice == kMusicVoice)
      Mix_HaltMusic();
    else
      Mix_HaltChannel(voice);
  }
  void pause(int voice) override {
    if (voice == kMusicVoice) {
      Mix_PauseMusic();
    } else if (isChannel(voice)) {
      Mix_Pause(voice);
      ChannelClock& c = clocks_[std::size_t(voice)];
      if (c.pausedAt < 0) c.pausedAt = gameSeconds();
    }
  }
  void resume(int voice) override {
    if (voice == kMusicVoice) {
      Mix_ResumeMusic();
    } else if (isChannel(voice)) {
      Mix_Resume(voice);
      ChannelClock& c = clocks_[std::size_t(voice)];
      if (c.pausedAt >= 0) c.startedAt += gameSeconds() - c.pausedAt;  // a pause holds the sound's end back
      c.pausedAt = -1;
    }
  }
  void setVolume(int voice, float volume) override {
    if (voice == kMusicVoice)
      Mix_VolumeMusic(toMix(volume));
    else
      Mix_Volume(voice, toMix(volume));
  }
  bool active(int voice) override {
    if (voice == kMusicVoice) return Mix_PlayingMusic() != 0;  // paused music counts as playing
    return isChannel(voice) && Mix_Playing(voice) != 0 && !endedInGameTime(voice);
  }

  void shutdown() override {
    if (closed_) return;
    closed_ = true;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    for (auto& [path, f] : files_)
      if (f.chunk) Mix_FreeChunk(f.chunk);
    files_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  static int toMix(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

  bool startMusic(const std::string& path, bool loop, float volume) {
    // The stream that played last is finished (nothing is playing): free it first.
    if (music_) Mix_FreeMusic(music_);
    music_ = Mix_LoadMUS(path.c_str());
    if (music_) noteFileOpened(path);
    if (!music_) return false;  // decoded as a chunk instead
    Mix_VolumeMusic(toMix(volume));
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
      Mix_FreeMusic(music_);
      music_ = nullptr;
      return false;
    }
    return true;
  }

  // What is known of a file, learnt once: its size, and for an effect its decoded sound.
  struct SoundFile {
    long bytes = -1;
    bool decodeTried = false;
    Mix_Chunk* chunk = nullptr;
    double seconds = -1;  // the decoded sound's length; < 0 when the device format is unknown
  };

  // A file's entry; a file that cannot be opened is asked about again next time.
  SoundFile* known(const std::string& path) {
    if (auto it = files_.find(path); it != files_.end()) return &it->second;
    const long bytes = fileBytes(path);
    if (bytes < 0) return nullptr;
    return &files_.emplace(path, SoundFile{bytes}).first->second;
  }

  Mix_Chunk* decoded(SoundFile& f, const std::string& path) {
    // Failures are kept too, so a broken file logs once rather than on every play.
    if (f.decodeTried) return f.chunk;
    f.decodeTried = true;
    // A sound effect is decoded whole into memory: a file past any sound's size is refused.
    if (f.bytes > kMaxEffectBytes) {
      FLUMO_LOGE("FLUMO: sound %s is larger than %ld bytes; not loaded", path.c_str(), kMaxEffectBytes);
      return nullptr;
    }
    f.chunk = Mix_LoadWAV(path.c_str());
    if (!f.chunk) {
      FLUMO_LOGE("FLUMO: cannot decode sound %s: %s", path.c_str(), Mix_GetError());
      return nullptr;
    }
    if (bytesPerSecond_ > 0) f.seconds = f.chunk->alen / bytesPerSecond_;
    return f.chunk;
  }

  // When a channel's sound started in game time, moved on by its pauses.
  struct ChannelClock {
    double startedAt = 0;
    double seconds = -1;  // its length; < 0: it loops (or its length is unknown) and ends only in the mixer
    double pausedAt = -1;  // >= 0 while paused
  };

  bool isChannel(int voice) const { return voice >= 0 && voice < channels_; }

  bool endedInGameTime(int ch) const {
    const ChannelClock& c = clocks_[std::size_t(ch)];
    return c.seconds >= 0 && c.pausedAt < 0 && gameSeconds() - c.startedAt >= c.seconds;
  }

  // Frees the channels whose sound the mixer still plays but whose length in game time is over.
  int haltEndedInGameTime() {
    int halted = 0;
    for (int ch = 0; ch < channels_; ++ch) {
      if (Mix_Playing(ch) == 0 || !endedInGameTime(ch)) continue;
      Mix_HaltChannel(ch);
      ++halted;
    }
    return halted;
  }

  int channels_ = 0;
  bool closed_ = false;
  double bytesPerSecond_ = 0;
  Mix_Music* music_ = nullptr;
  std::unordered_map<std::string, SoundFile> files_;
  std::array<ChannelClock, kMaxChannels> clocks_{};
};

// Opens on the dummy driver and lets later openings choose from the environment again.
bool openDummyDevice() {
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  bool opened = openDevice();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return opened;
}

}  // namespace

std::unique_ptr<AudioBackend> createSdlAudioBackend() {
  // Headless runs (tests, scripts, CI) play to nobody: probing the system's sound servers and
  // cards there only costs start-up time and stderr noise.
  const char* chosen = SDL_getenv("SDL_AUDIODRIVER");
  Director* d = Director::getInstance();
  const bool headless = d->hasView() && d->getView()->isHeadless();
  if ((!chosen || !*chosen) && headless && openDummyDevice()) return std::make_unique<SdlAudioBackend>();
  if (!openDevice()) {
    FLUMO_LOGW("FLUMO: no audio device (%s); using the dummy audio driver", SDL_GetError());
    if (!openDummyDevice()) {
      FLUMO_LOGW("FLUMO: dummy audio driver failed too (%s)", SDL_GetError());
      return nullptr;
    }
  }
  return std::make_unique<SdlAudioBackend>();
}

}  // namespace engine
