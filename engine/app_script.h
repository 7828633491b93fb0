// Scripted runs: one command a line ("wait S", "tap X Y", "down X Y", "move X Y", "up X Y",
// "key back", "shot NAME", "quit"; '#' starts a comment). Coordinates are points of the visible
// area, origin at the bottom-left. The runner is stepped once per frame by the app shell.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ScriptCommand {
  enum class Kind { Wait, Tap, Down, Move, Up, KeyBack, Shot, Quit } kind;
  float x = 0, y = 0;   // tap/down/move/up; wait: x = seconds
  std::string name;     // shot
  int line = 0;
};

// The commands, or nullopt with "line N: reason" in *error.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string* error);

class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptCommand> commands, std::string screenshotDir);
  // Before each update: queues the input due now; a wait holds for its frames. Taps press in one
  // frame and release in the next. A shot draws and writes the frame at once, before the input of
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
  bool releaseKey_ = false;
  float releaseX_ = 0, releaseY_ = 0;
  std::vector<std::string> shotsDue_;
  bool quit_ = false;
};

}  // namespace engine
