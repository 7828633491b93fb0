// Ids over backend voices. Voices (mixer channels) are reused once a sound ends, so each voice
// remembers the id that owns it; an id whose voice went to a newer id has finished.
#include "engine/audio.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/audio_backend.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr std::size_t kRecordLimit = 20000;

struct Sound {
  int voice = -1;
  std::string file;
  float volume = 1.0f;
  bool paused = false;
  bool pausedByAll = false;
};

struct AudioEngineState {
  std::unique_ptr<AudioBackend> backend;
  bool forceNull = false;
  int nextId = 0;
  std::unordered_map<int, Sound> sounds;
  std::unordered_map<int, int> voiceOwner;
  std::vector<AudioRequest> record;
};

AudioEngineState& st() {
  static AudioEngineState s;
  return s;
}

AudioBackend& backend() {
  AudioEngineState& s = st();
  if (!s.backend) {
    if (!s.forceNull) s.backend = createSdlAudioBackend();
    if (!s.backend) s.backend = createNullAudioBackend();
  }
  return *s.backend;
}

void note(AudioOp op, int id, const std::string& file = {}, bool loop = false, float volume = 1.0f) {
  auto& r = st().record;
  // A long session must not grow without bound; tests read far fewer than this.
  if (r.size() >= kRecordLimit) r.erase(r.begin(), r.begin() + kRecordLimit / 2);
  r.push_back({op, file, loop, volume, id});
}

// The sound of id while its voice still belongs to it and has not finished; forgets it otherwise.
Sound* live(int id) {
  AudioEngineState& s = st();
  auto it = s.sounds.find(id);
  if (it == s.sounds.end()) return nullptr;
  auto owner = s.voiceOwner.find(it->second.voice);
  if (owner == s.voiceOwner.end() || owner->second != id || !s.backend || !s.backend->active(it->second.voice)) {
    if (owner != s.voiceOwner.end() && owner->second == id) s.voiceOwner.erase(owner);
    s.sounds.erase(it);
    return nullptr;
  }
  return &it->second;
}

void forgetFinished() {
  std::vector<int> ids;
  for (const auto& [id, sound] : st().sounds) ids.push_back(id);
  for (int id : ids) live(id);
}

std::string resolve(const std::string& file) {
  std::string path = fullPathForFilename(file);
  if (path.empty()) FLUMO_LOGW("FLUMO: sound file not found: %s", file.c_str());
  return path;
}

}  // namespace

int Audio::play(const std::string& file, bool loop, float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  AudioEngineState& s = st();
  int id = kInvalidId;
  std::string path = resolve(file);
  if (!path.empty()) {
    forgetFinished();
    int voice = backend().start(path, loop, volume);
    if (voice >= 0) {
      id = s.nextId++;
      if (auto old = s.voiceOwner.find(voice); old != s.voiceOwner.end()) s.sounds.erase(old->second);
      s.voiceOwner[voice] = id;
      s.sounds[id] = Sound{voice, file, volume};
    }
  }
  note(AudioOp::Play, id, file, loop, volume);
  return id;
}

void Audio::stop(int id) {
  note(AudioOp::Stop, id);
  if (Sound* snd = live(id)) {
    backend().stop(snd->voice);
    st().voiceOwner.erase(snd->voice);
    st().sounds.erase(id);
  }
}

void Audio::pause(int id) {
  note(AudioOp::Pause, id);
  if (Sound* snd = live(id); snd && !snd->paused) {
    backend().pause(snd->voice);
    snd->paused = true;
  }
}

void Audio::resume(int id) {
  note(AudioOp::Resume, id);
  if (Sound* snd = live(id); snd && snd->paused) {
    backend().resume(snd->voice);
    snd->paused = false;
    snd->pausedByAll = false;
  }
}

void Audio::setVolume(int id, float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  note(AudioOp::Volume, id, {}, false, volume);
  if (Sound* snd = live(id)) {
    backend().setVolume(snd->voice, volume);
    snd->volume = volume;
  }
}

float Audio::getVolume(int id) {
  Sound* snd = live(id);
  return snd ? snd->volume : 0.0f;
}

AudioState Audio::getState(int id) {
  Sound* snd = live(id);
  if (!snd) return AudioState::Finished;
  return snd->paused ? AudioState::Paused : AudioState::Playing;
}

void Audio::preload(const std::string& file) {
  note(AudioOp::Preload, kInvalidId, file);
  std::string path = resolve(file);
  if (!path.empty()) backend().preload(path);
}

void Audio::stopAll() {
  note(AudioOp::StopAll, kInvalidId);
  AudioEngineState& s = st();
  if (!s.backend) return;
  for (const auto& [id, snd] : s.sounds) s.backend->stop(snd.voice);
  s.sounds.clear();
  s.voiceOwner.clear();
}

void Audio::pauseAll() {
  note(AudioOp::PauseAll, kInvalidId);
  forgetFinished();
  for (auto& [id, snd] : st().sounds) {
    if (snd.paused) continue;
    backend().pause(snd.voice);
    snd.paused = true;
    snd.pausedByAll = true;
  }
}

void Audio::resumeAll() {
  note(AudioOp::ResumeAll, kInvalidId);
  forgetFinished();
  for (auto& [id, snd] : st().sounds) {
    if (!snd.pausedByAll) continue;
    backend().resume(snd.voice);
    snd.paused = false;
    snd.pausedByAll = false;
  }
}

void Audio::end() {
  note(AudioOp::End, kInvalidId);
  AudioEngineState& s = st();
  if (s.backend) s.backend->shutdown();
  s.backend.reset();
  s.sounds.clear();
  s.voiceOwner.clear();
}

const char* Audio::backendName() { return st().backend ? st().backend->name() : ""; }

const char* Audio::driverName() { return st().backend ? st().backend->driverName() : ""; }

void Audio::forceNullBackend(bool on) { st().forceNull = on; }

const std::vector<AudioRequest>& Audio::requests() { return st().record; }

void Audio::clearRequests() { st().record.clear(); }

int Audio::activeCount() {
  forgetFinished();
  return static_cast<int>(st().sounds.size());
}

}  // namespace engine
