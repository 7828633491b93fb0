// Scripted runs: one command a line ("wait S", "tap X Y", "down X Y", "move X Y", "up X Y",
// "cancel X Y" (a touch that ends as no tap), "key NAME", "keydown NAME", "keyup NAME", "text WORD", "shot NAME", "quit"; '#' starts a
// comment). Coordinates are points of the visible area, origin at the bottom-left; key names are
// those of key_names.h; a text word is typed input with %XX escapes (%20 a space). The runner is
// stepped once per frame by the app shell.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/input/event.h"

namespace engine {

struct ScriptCommand {
  enum class Kind { Wait, Tap, Down, Move, Up, Cancel, Key, KeyDown, KeyUp, Text, Blur, Shot, Quit } kind;
  float x = 0, y = 0;   // tap/down/move/up/cancel
  double seconds = 0;   // wait
  KeyCode key = KeyCode::None;  // key/keydown/keyup
  std::string name;     // shot; text: the typed text, unescaped
  int line = 0;
};

// Script text for typed input: %XX for '%', '#', spaces and control bytes; other bytes as they are.
std::string escapeScriptText(const std::string& text);

// A wait is at most a day; coordinates lie within this many points of the origin.
constexpr double kMaxScriptWait = 86400;
constexpr double kMaxScriptCoordinate = 100000;

// The commands, or nullopt with "line N: reason" in *error. A file that is not text is refused
// without its bytes in the message.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string* error);

class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptCommand> commands, std::string screenshotDir);
  // Before each update: queues the input due now; a wait of N frames' time lets N updates run
  // before the commands after it (the frame that reads it is the first). Taps and keys press in one frame and release in the next. A shot draws and writes the frame at once, before the input of
  // the commands after it.
  void beforeUpdate(double dt);
  // Writes any screenshot still due; true if it drew.
  bool afterUpdate();
  bool finished() const { return next_ >= commands_.size() && !releasePending_; }
  bool quitRequested() const { return quit_; }

 private:
  std::vector<ScriptCommand> commands_;
  std::string shotDir_;
  std::size_t next_ = 0;
  double waitLeft_ = 0;
  bool releasePending_ = false;
  KeyCode releaseKey_ = KeyCode::None;
  float releaseX_ = 0, releaseY_ = 0;
  std::vector<std::string> shotsDue_;
  bool quit_ = false;
};

}  // namespace engine
