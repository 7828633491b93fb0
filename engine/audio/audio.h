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
// Which of the player's volumes a sound follows.
enum class AudioGroup { Sound, Music };

// One request as the game made it; id is the id it concerned (or the one Play handed out).
struct AudioRequest {
  AudioOp op;
  std::string file;
  bool loop = false;
  float volume = 1.0f;
  int id = -1;
  AudioGroup group = AudioGroup::Sound;
};

class Audio {
 public:
  static constexpr int kInvalidId = -1;

  // Starts file (a name resolved through the search paths) at volume 0..1, times its group's
  // volume. A missing or unreadable file logs one "FLUMO" line and gives kInvalidId. A file
  // that is there but not ready (engine/io/file_utils.h: still arriving) gives a loop its id at
  // once, playing from the game's view, and its sound once startArrived() finds the file; a
  // sound that does not loop is skipped then (kInvalidId, nothing logged).
  static int play(std::string_view file, bool loop = false, float volume = 1.0f,
                  AudioGroup group = AudioGroup::Sound);
  static void stop(int id);
  static void pause(int id);
  static void resume(int id);
  // A sound's own volume; what the mixer gets is that times its group's volume.
  static void setVolume(int id, float volume);
  static float getVolume(int id);
  // The player's volume for a group (0..1, 1 at start), applied at once to its sounds playing.
  static void setGroupVolume(AudioGroup group, float volume);
  static float groupVolume(AudioGroup group);
  static AudioState getState(int id);
  // Decodes a file ahead of its first play.
  static void preload(const std::string& file);

  static void stopAll();
  // For going to the background: pauses what plays; resumeAll resumes only what pauseAll paused.
  static void pauseAll();
  static void resumeAll();
  // Stops everything and closes the device; the next play opens it again.
  static void end();
  // Starts the loops whose files have become ready (the browser's frame loop calls it as files
  // arrive); loops waiting for their file.
  static void startArrived();
  static int waitingCount();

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
