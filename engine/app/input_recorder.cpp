// The recorder's script writer. A replay issues the commands before each update: a wait of N
// frames moves it on by N updates, a tap or a key presses in one frame and releases in the next,
// every other command goes in with the update it is read before.
#include "engine/app/input_recorder.h"

#include <cstdio>

#include "engine/app/app_script.h"
#include "engine/io/output_file.h"
#include "engine/input/key_names.h"
#include "engine/base/log.h"

namespace engine {
namespace {

using Input = Director::InputEvent;
using Code = EventTouch::EventCode;

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

std::string waitFrames(std::uint64_t frames) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "wait %.6f\n", static_cast<double>(frames) / 60.0);
  return buf;
}

// The release that makes a press and it one tap or key command.
bool releases(const Input& press, const Input& release) {
  if (press.kind == Input::Kind::Touch) {
    return release.kind == Input::Kind::Touch && press.phase == Code::Began && release.phase == Code::Ended &&
           release.id == press.id && release.location == press.location;
  }
  return press.kind == Input::Kind::Key && press.pressed && release.kind == Input::Kind::Key && !release.pressed &&
         release.key == press.key;
}

}  // namespace

void InputRecorder::start() {
  Director* d = Director::getInstance();
  base_ = d->getTotalFrames();
  entries_.clear();
  d->setInputObserver([this](std::uint64_t update, const Input& input) { record(update, input); });
}

void InputRecorder::stop() { Director::getInstance()->setInputObserver(nullptr); }

void InputRecorder::record(std::uint64_t update, const Input& input) {
  // Scripts speak for the mouse's finger only; other fingers have no command.
  if (input.kind == Input::Kind::Touch && input.id != 0) return;
  if (input.kind == Input::Kind::Key && keyName(input.key).empty()) return;
  entries_.push_back({update - base_, input});
}

std::string InputRecorder::script(std::uint64_t lastUpdate) const {
  std::string out = "# recorded session: replay with --script and the same --frame, --data-dir and --clock\n";
  std::uint64_t at = 1;  // the update the next command goes in with
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& e = entries_[i];
    if (e.update > at) {
      out += waitFrames(e.update - at);
      at = e.update;
    }
    const Input& in = e.input;
    // Pressed last in its update and released alone in the next: one command, two frames.
    const bool lastOfUpdate = i + 1 >= n || entries_[i + 1].update != e.update;
    const bool releasedAlone = i + 1 < n && entries_[i + 1].update == e.update + 1 &&
                               (i + 2 >= n || entries_[i + 2].update != e.update + 1) &&
                               releases(in, entries_[i + 1].input);
    if (lastOfUpdate && releasedAlone) {
      out += in.kind == Input::Kind::Touch ? "tap " + number(in.location.x) + " " + number(in.location.y) + "\n"
                                           : "key " + keyName(in.key) + "\n";
      ++i;
      at = e.update + 2;
      continue;
    }
    switch (in.kind) {
      case Input::Kind::Touch: {
        const char* cmd = in.phase == Code::Began   ? "down"
                          : in.phase == Code::Moved ? "move"
                          : in.phase == Code::Ended ? "up"
                                                    : "cancel";
        out += std::string(cmd) + " " + number(in.location.x) + " " + number(in.location.y) + "\n";
        break;
      }
      case Input::Kind::Key: out += (in.pressed ? "keydown " : "keyup ") + keyName(in.key) + "\n"; break;
      case Input::Kind::Text: out += "text " + escapeScriptText(in.text) + "\n"; break;
      case Input::Kind::FocusLost: out += "blur\n"; break;
    }
  }
  const std::uint64_t end = lastUpdate > base_ ? lastUpdate - base_ : 0;
  if (end + 1 > at) out += waitFrames(end + 1 - at);
  out += "quit\n";
  return out;
}

bool InputRecorder::save(const std::string& path, std::uint64_t lastUpdate) const {
  const std::string text = script(lastUpdate);
  std::string why;
  if (!replaceOutputFile(path, text.data(), text.size(), &why)) {
    FLUMO_LOGW("FLUMO: recording not written: %s", why.c_str());
    return false;
  }
  FLUMO_LOGI("recorded %zu inputs in %s", entries_.size(), path.c_str());
  return true;
}

}  // namespace engine
