// The game's audio engine: play a file (looping or not, at a volume) and get an id; stop, pause,
// resume or change the volume of that id; the same for everything at once. Several loops play
// together. Every request is also kept in a record that tests read, whatever the backend, unless
// the record is turned off (the app shell does: the game itself reads none). In steady state a
// play allocates nothing: ids live in a preallocated table and each file's path is found once.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioOp { Play, Stop, Pause, Resume, Volume, Preload, StopAll, PauseAll, ResumeAll, End };
enum class AudioState { Finished, Playing, Paused };

// One request as the game made it; id is the id it concerned (or the one Play handed out).
struct AudioRequest {
  AudioOp op;
  std::string file;
  bool loop = false;
  float volume = 1.0f;
  int id = -1;
};

class Audio {
 public:
  static constexpr int kInvalidId = -1;

  // Starts file (a name resolved through the search paths) at volume 0..1. A missing or
  // unreadable file logs one "FLUMO" line and gives kInvalidId.
  static int play(std::string_view file, bool loop = false, float volume = 1.0f);
  static void stop(int id);
  static void pause(int id);
  static void resume(int id);
  static void setVolume(int id, float volume);
  static float getVolume(int id);
  static AudioState getState(int id);
  // Decodes a file ahead of its first play.
  static void preload(const std::string& file);

  static void stopAll();
  // For going to the background: pauses what plays; resumeAll resumes only what pauseAll paused.
  static void pauseAll();
  static void resumeAll();
  // Stops everything and closes the device; the next play opens it again.
  static void end();

  // "sdl", "null" or "" before the first request.
  static const char* backendName();
  // The system's driver behind the backend ("dummy", "pulseaudio", ...; "" for none).
  static const char* driverName();
  // Tests may pick the silent backend (the record works the same); takes effect after end().
  static void forceNullBackend(bool on);

  static const std::vector<AudioRequest>& requests();
  static void clearRequests();
  // On by default; off, requests are no longer added to the record.
  static void keepRecord(bool on);
  // Sounds that have not finished (playing or paused).
  static int activeCount();
};

}  // namespace engine
