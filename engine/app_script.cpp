// Script files for scripted runs, and the runner that feeds them to the director frame by frame.
#include "engine/app_script.h"

#include <cmath>
#include <sstream>

#include "engine/director.h"
#include "engine/key_names.h"
#include "engine/log.h"

namespace engine {

namespace {
// Screenshot names become file names: plain names only, never a path.
bool safeShotName(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.size() > 120) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.';
    if (!ok) return false;
  }
  return true;
}
// Waits end within this of a frame boundary: a wait written as N frames in seconds (six decimals)
// lasts exactly N frames.
constexpr double kWaitSlack = 1e-4;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unescapeScriptText(const std::string& word, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      out += word[i];
      continue;
    }
    if (i + 2 >= word.size()) return false;
    const int hi = hexDigit(word[i + 1]), lo = hexDigit(word[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

}  // namespace

std::string escapeScriptText(const std::string& text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b <= 0x20 || b == 0x7f || ch == '%' || ch == '#') {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string* error) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string cmd;
    if (!(words >> cmd)) continue;
    ScriptCommand c{};
    c.line = number;
    std::string extra;
    if (cmd == "wait") {
      c.kind = ScriptCommand::Kind::Wait;
      if (!(words >> c.seconds) || !std::isfinite(c.seconds) || c.seconds < 0) return fail("wait needs seconds >= 0");
    } else if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel") {
      c.kind = cmd == "tap" ? ScriptCommand::Kind::Tap
               : cmd == "down" ? ScriptCommand::Kind::Down
               : cmd == "move" ? ScriptCommand::Kind::Move
               : cmd == "up"   ? ScriptCommand::Kind::Up
                               : ScriptCommand::Kind::Cancel;
      if (!(words >> c.x >> c.y) || !std::isfinite(c.x) || !std::isfinite(c.y)) return fail(cmd + " needs X Y");
    } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
      c.kind = cmd == "key" ? ScriptCommand::Kind::Key
               : cmd == "keydown" ? ScriptCommand::Kind::KeyDown
                                  : ScriptCommand::Kind::KeyUp;
      std::string which;
      if (!(words >> which) || (c.key = keyFromName(which)) == KeyCode::None) return fail(cmd + " needs a key name");
    } else if (cmd == "text") {
      c.kind = ScriptCommand::Kind::Text;
      std::string word;
      if (!(words >> word) || !unescapeScriptText(word, c.name)) return fail("text needs one word (%XX escapes)");
    } else if (cmd == "shot") {
      c.kind = ScriptCommand::Kind::Shot;
      if (!(words >> c.name) || !safeShotName(c.name)) return fail("shot needs a plain file name");
    } else if (cmd == "quit") {
      c.kind = ScriptCommand::Kind::Quit;
    } else {
      return fail("unknown command \"" + cmd + "\"");
    }
    if (words >> extra) return fail("unexpected \"" + extra + "\"");
    out.push_back(std::move(c));
  }
  return out;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, std::string screenshotDir)
    : commands_(std::move(commands)), shotDir_(std::move(screenshotDir)) {
  if (shotDir_.empty()) shotDir_ = "./";
  if (shotDir_.back() != '/') shotDir_ += '/';
}

void ScriptRunner::beforeUpdate(double dt) {
  Director* d = Director::getInstance();
  Vec2 origin = d->getVisibleOrigin();
  if (releasePending_) {
    if (releaseKey_ != KeyCode::None) {
      d->queueKey(releaseKey_, false);
    } else {
      d->queueTouch(EventTouch::EventCode::Ended, 0, origin + Vec2(releaseX_, releaseY_));
    }
    releasePending_ = false;
    releaseKey_ = KeyCode::None;
    return;  // the release gets a frame of its own
  }
  if (waitLeft_ > 0) {
    waitLeft_ -= dt;
    if (waitLeft_ > kWaitSlack) return;
    waitLeft_ = 0;
  }
  while (next_ < commands_.size()) {
    const ScriptCommand& c = commands_[next_++];
    Vec2 at = origin + Vec2(c.x, c.y);
    switch (c.kind) {
      case ScriptCommand::Kind::Wait:
        // The commands after it go in once its frames have run (this frame is the first).
        waitLeft_ = c.seconds;
        if (waitLeft_ > kWaitSlack) return;
        waitLeft_ = 0;
        break;
      case ScriptCommand::Kind::Tap:
        d->queueTouch(EventTouch::EventCode::Began, 0, at);
        releasePending_ = true;
        releaseX_ = c.x;
        releaseY_ = c.y;
        return;
      case ScriptCommand::Kind::Down: d->queueTouch(EventTouch::EventCode::Began, 0, at); break;
      case ScriptCommand::Kind::Move: d->queueTouch(EventTouch::EventCode::Moved, 0, at); break;
      case ScriptCommand::Kind::Up: d->queueTouch(EventTouch::EventCode::Ended, 0, at); break;
      case ScriptCommand::Kind::Cancel: d->queueTouch(EventTouch::EventCode::Cancelled, 0, at); break;
      case ScriptCommand::Kind::Key:
        d->queueKey(c.key, true);
        releasePending_ = true;
        releaseKey_ = c.key;
        return;
      case ScriptCommand::Kind::KeyDown: d->queueKey(c.key, true); break;
      case ScriptCommand::Kind::KeyUp: d->queueKey(c.key, false); break;
      case ScriptCommand::Kind::Text: d->queueTextInput(c.name); break;
      case ScriptCommand::Kind::Shot:
        // Now, before the next command's input goes in: the picture shows what the commands
        // so far left on screen.
        shotsDue_.push_back(c.name);
        afterUpdate();
        break;
      case ScriptCommand::Kind::Quit:
        quit_ = true;
        return;
    }
  }
}

bool ScriptRunner::afterUpdate() {
  if (shotsDue_.empty()) return false;
  Director* d = Director::getInstance();
  d->render();
  for (const std::string& name : shotsDue_) {
    std::string file = shotDir_ + name;
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
    if (d->saveScreenshot(file)) FLUMO_LOGI("screenshot %s", file.c_str());
  }
  shotsDue_.clear();
  return true;
}

}  // namespace engine
