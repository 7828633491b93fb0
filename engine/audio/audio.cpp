// Ids over backend voices. Voices (mixer channels) are reused once a sound ends, so each sound
// remembers its voice, and a voice handed to a new id takes it from any sound that still held it.
// The sounds sit in a table whose slots are reused, and each file's full path is looked up once
// per set of search paths, so that a sound played many times a second allocates nothing.
// A loop whose file has not arrived yet (the browser's music) gets its id at once and a voice
// once the file is there; a sound that does not loop is not worth waiting for and is skipped.
#include "engine/audio/audio.h"

#include <algorithm>
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/io/file_utils.h"
#include "engine/base/log.h"

namespace engine {
namespace {

constexpr std::size_t kRecordLimit = 20000;
// More sounds at once than the mixer has channels; the table only grows past it if a backend
// keeps more voices alive.
constexpr std::size_t kSoundSlots = 256;
// The voice of a loop waiting for its file.
constexpr int kWaitingVoice = -2;

struct Sound {
  int id = Audio::kInvalidId;  // kInvalidId: a free slot
  int voice = -1;
  float volume = 1.0f;
  AudioGroup group = AudioGroup::Sound;
  bool paused = false;
  bool pausedByAll = false;
  std::string waitingFor;  // the file's path while voice is kWaitingVoice
};

// A file name as the game plays it and where the search paths found it.
struct ResolvedFile {
  std::string name;
  std::string path;
};

struct AudioEngineState {
  AudioEngineState() { sounds.resize(kSoundSlots); }
  std::unique_ptr<AudioBackend> backend;
  bool forceNull = false;
  bool keepRecord = true;
  int nextId = 0;
  std::vector<Sound> sounds;
  std::vector<ResolvedFile> files;
  std::uint64_t filesGeneration = 0;
  std::vector<AudioRequest> record;
  float groupVolumes[2] = {1.0f, 1.0f};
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

void note(AudioOp op, int id, std::string_view file = {}, bool loop = false, float volume = 1.0f,
          AudioGroup group = AudioGroup::Sound) {
  auto& r = st().record;
  if (!st().keepRecord) return;
  // A long session must not grow without bound; tests read far fewer than this.
  if (r.size() >= kRecordLimit) r.erase(r.begin(), r.begin() + kRecordLimit / 2);
  r.push_back({op, std::string(file), loop, volume, id, group});
}

float& groupVolumeOf(AudioGroup group) { return st().groupVolumes[group == AudioGroup::Music ? 1 : 0]; }

// What the mixer plays a sound at.
float mixed(float volume, AudioGroup group) { return volume * groupVolumeOf(group); }

void release(Sound& snd) { snd = Sound{}; }

// The sound of id while its voice still plays for it; forgets it otherwise.
Sound* live(int id) {
  if (id == Audio::kInvalidId) return nullptr;
  AudioEngineState& s = st();
  for (Sound& snd : s.sounds) {
    if (snd.id != id) continue;
    if (snd.voice == kWaitingVoice || (s.backend && s.backend->active(snd.voice))) return &snd;
    release(snd);
    return nullptr;
  }
  return nullptr;
}

void forgetFinished() {
  AudioEngineState& s = st();
  for (Sound& snd : s.sounds)
    if (snd.id != Audio::kInvalidId && snd.voice != kWaitingVoice && !(s.backend && s.backend->active(snd.voice)))
      release(snd);
}

bool hasVoice(const Sound& snd) { return snd.voice >= 0; }

Sound& freeSlot() {
  AudioEngineState& s = st();
  for (Sound& snd : s.sounds)
    if (snd.id == Audio::kInvalidId) return snd;
  s.sounds.emplace_back();
  return s.sounds.back();
}

// A slot for a new sound on voice: the one that held the voice before, else a free one.
Sound& slotFor(int voice) {
  AudioEngineState& s = st();
  Sound* free = nullptr;
  for (Sound& snd : s.sounds) {
    if (snd.id != Audio::kInvalidId && snd.voice == voice) return snd;
    if (!free && snd.id == Audio::kInvalidId) free = &snd;
  }
  if (free) return *free;
  s.sounds.emplace_back();
  return s.sounds.back();
}

// The full path of a file, "" when it is not found (logged each time, as it is asked for).
const std::string& resolve(std::string_view file) {
  static const std::string none;
  AudioEngineState& s = st();
  if (s.filesGeneration != searchPathsGeneration()) {
    s.files.clear();
    s.filesGeneration = searchPathsGeneration();
  }
  for (const ResolvedFile& f : s.files)
    if (f.name == file && fileExists(f.path)) return f.path;
  std::string name(file);
  std::string path = fullPathForFilename(name);
  if (path.empty()) {
    FLUMO_LOGW("FLUMO: sound file not found: %s", name.c_str());
    return none;
  }
  for (ResolvedFile& f : s.files) {
    if (f.name == file) {
      f.path = std::move(path);
      return f.path;
    }
  }
  s.files.push_back({std::move(name), std::move(path)});
  return s.files.back().path;
}

}  // namespace

int Audio::play(std::string_view file, bool loop, float volume, AudioGroup group) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  AudioEngineState& s = st();
  int id = kInvalidId;
  const std::string& path = resolve(file);
  if (!path.empty() && !fileReadyNow(path)) {
    if (loop) {
      Sound& waiting = freeSlot();
      id = s.nextId++;
      waiting = Sound{id, kWaitingVoice, volume, group, false, false, path};
    }
  } else if (!path.empty()) {
    forgetFinished();
    int voice = backend().start(path, loop, mixed(volume, group));
    if (voice >= 0) {
      id = s.nextId++;
      slotFor(voice) = Sound{id, voice, volume, group, false, false, {}};
    }
  }
  note(AudioOp::Play, id, file, loop, volume, group);
  return id;
}

void Audio::stop(int id) {
  note(AudioOp::Stop, id);
  if (Sound* snd = live(id)) {
    if (hasVoice(*snd)) backend().stop(snd->voice);
    release(*snd);
  }
}

void Audio::pause(int id) {
  note(AudioOp::Pause, id);
  if (Sound* snd = live(id); snd && !snd->paused) {
    if (hasVoice(*snd)) backend().pause(snd->voice);
    snd->paused = true;
  }
}

void Audio::resume(int id) {
  note(AudioOp::Resume, id);
  if (Sound* snd = live(id); snd && snd->paused) {
    if (hasVoice(*snd)) backend().resume(snd->voice);
    snd->paused = false;
    snd->pausedByAll = false;
  }
}

void Audio::setVolume(int id, float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  note(AudioOp::Volume, id, {}, false, volume);
  if (Sound* snd = live(id)) {
    if (hasVoice(*snd)) backend().setVolume(snd->voice, mixed(volume, snd->group));
    snd->volume = volume;
  }
}

void Audio::setGroupVolume(AudioGroup group, float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  groupVolumeOf(group) = volume;
  AudioEngineState& s = st();
  if (!s.backend) return;
  forgetFinished();
  for (Sound& snd : s.sounds)
    if (snd.id != kInvalidId && snd.group == group && hasVoice(snd))
      s.backend->setVolume(snd.voice, mixed(snd.volume, group));
}

float Audio::groupVolume(AudioGroup group) { return groupVolumeOf(group); }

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
  const std::string& path = resolve(file);
  if (!path.empty()) backend().preload(path);
}

void Audio::stopAll() {
  note(AudioOp::StopAll, kInvalidId);
  AudioEngineState& s = st();
  for (Sound& snd : s.sounds) {
    if (snd.id == kInvalidId) continue;
    if (s.backend && hasVoice(snd)) s.backend->stop(snd.voice);
    release(snd);
  }
}

void Audio::pauseAll() {
  note(AudioOp::PauseAll, kInvalidId);
  forgetFinished();
  for (Sound& snd : st().sounds) {
    if (snd.id == kInvalidId || snd.paused) continue;
    if (hasVoice(snd)) backend().pause(snd.voice);
    snd.paused = true;
    snd.pausedByAll = true;
  }
}

void Audio::resumeAll() {
  note(AudioOp::ResumeAll, kInvalidId);
  forgetFinished();
  for (Sound& snd : st().sounds) {
    if (snd.id == kInvalidId || !snd.pausedByAll) continue;
    if (hasVoice(snd)) backend().resume(snd.voice);
    snd.paused = false;
    snd.pausedByAll = false;
  }
}

void Audio::end() {
  note(AudioOp::End, kInvalidId);
  AudioEngineState& s = st();
  if (s.backend) s.backend->shutdown();
  s.backend.reset();
  for (Sound& snd : s.sounds) release(snd);
}

void Audio::startArrived() {
  AudioEngineState& s = st();
  for (Sound& snd : s.sounds) {
    if (snd.id == kInvalidId || snd.voice != kWaitingVoice || !fileReadyNow(snd.waitingFor)) continue;
    const int voice = backend().start(snd.waitingFor, true, mixed(snd.volume, snd.group));
    if (voice < 0) {
      release(snd);  // there, but it cannot play: as if it had failed at once
      continue;
    }
    for (Sound& other : s.sounds)
      if (&other != &snd && other.id != kInvalidId && other.voice == voice) release(other);
    snd.voice = voice;
    snd.waitingFor.clear();
    if (snd.paused) backend().pause(voice);
  }
}

int Audio::waitingCount() {
  int n = 0;
  for (const Sound& snd : st().sounds) n += snd.id != kInvalidId && snd.voice == kWaitingVoice;
  return n;
}

const char* Audio::backendName() { return st().backend ? st().backend->name() : ""; }

const char* Audio::driverName() { return st().backend ? st().backend->driverName() : ""; }

void Audio::forceNullBackend(bool on) { st().forceNull = on; }

const std::vector<AudioRequest>& Audio::requests() { return st().record; }

void Audio::clearRequests() { st().record.clear(); }

void Audio::keepRecord(bool on) { st().keepRecord = on; }

int Audio::activeCount() {
  forgetFinished();
  int n = 0;
  for (const Sound& snd : st().sounds) n += snd.id != kInvalidId;
  return n;
}

}  // namespace engine
