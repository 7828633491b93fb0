// The seam between the audio engine and what makes sound. A backend plays voices; the audio
// engine maps the game's ids onto them. The SDL2_mixer backend lives in backend/, the silent
// one beside this file.
#pragma once
#include <memory>
#include <string>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // The system driver behind it ("dummy", "pulseaudio", ...), or "" when there is none.
  virtual const char* driverName() const { return ""; }
  // Decodes and keeps a file (a full path); false when it cannot be read.
  virtual bool preload(const std::string& path) = 0;
  // Starts a voice; returns its handle (>= 0) or -1. A handle may be handed out again once
  // its voice has finished.
  virtual int start(const std::string& path, bool loop, float volume) = 0;
  virtual void stop(int voice) = 0;
  virtual void pause(int voice) = 0;
  virtual void resume(int voice) = 0;
  virtual void setVolume(int voice, float volume) = 0;
  // Still playing or paused.
  virtual bool active(int voice) = 0;
  // Frees every decoded file and closes the device.
  virtual void shutdown() = 0;
};

// SDL2_mixer on the default device, else on SDL's dummy driver; null when neither opens. A
// headless run goes straight to the dummy driver unless SDL_AUDIODRIVER names one.
std::unique_ptr<AudioBackend> createSdlAudioBackend();
// Silent: voices play until stopped.
std::unique_ptr<AudioBackend> createNullAudioBackend();

}  // namespace engine
