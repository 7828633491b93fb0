// Records a session's input as a script (app_script.h) that a scripted run replays to the same
// state: every queued touch, key and typed text with the update that delivered it, written with
// waits in whole frames.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/director.h"

namespace engine {

class InputRecorder {
 public:
  // Starts listening to the director's input (from its next update on).
  void start();
  void stop();
  // What the director delivered in this update (the director's observer calls it).
  void record(std::uint64_t update, const Director::InputEvent& input);
  // The script: the input, then a wait to lastUpdate and "quit", so a replay runs exactly as
  // many updates as the session did.
  std::string script(std::uint64_t lastUpdate) const;
  bool save(const std::string& path, std::uint64_t lastUpdate) const;

 private:
  struct Entry {
    std::uint64_t update;
    Director::InputEvent input;
  };
  std::vector<Entry> entries_;
  std::uint64_t base_ = 0;  // the director's frame count when recording started
};

}  // namespace engine
