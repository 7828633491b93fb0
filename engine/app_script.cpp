// Script files for scripted runs, and the runner that feeds them to the director frame by frame.
#include "engine/app_script.h"

#include <cmath>
#include <sstream>

#include "engine/director.h"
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
}  // namespace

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
      if (!(words >> c.x) || !std::isfinite(c.x) || c.x < 0) return fail("wait needs seconds >= 0");
    } else if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
      c.kind = cmd == "tap" ? ScriptCommand::Kind::Tap
               : cmd == "down" ? ScriptCommand::Kind::Down
               : cmd == "move" ? ScriptCommand::Kind::Move
                               : ScriptCommand::Kind::Up;
      if (!(words >> c.x >> c.y) || !std::isfinite(c.x) || !std::isfinite(c.y)) return fail(cmd + " needs X Y");
    } else if (cmd == "key") {
      std::string which;
      if (!(words >> which) || which != "back") return fail("only \"key back\" is known");
      c.kind = ScriptCommand::Kind::KeyBack;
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
    if (releaseKey_) {
      d->queueKey(KeyCode::Back, false);
    } else {
      d->queueTouch(EventTouch::EventCode::Ended, 0, origin + Vec2(releaseX_, releaseY_));
    }
    releasePending_ = false;
    releaseKey_ = false;
    return;  // the release gets a frame of its own
  }
  if (waitLeft_ > 0) {
    waitLeft_ -= dt;
    if (waitLeft_ > 1e-9) return;
    waitLeft_ = 0;
  }
  while (next_ < commands_.size()) {
    const ScriptCommand& c = commands_[next_++];
    Vec2 at = origin + Vec2(c.x, c.y);
    switch (c.kind) {
      case ScriptCommand::Kind::Wait:
        // This frame counts as the first of the wait.
        waitLeft_ = c.x - dt;
        if (waitLeft_ > 1e-9) return;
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
      case ScriptCommand::Kind::KeyBack:
        d->queueKey(KeyCode::Back, true);
        releasePending_ = true;
        releaseKey_ = true;
        return;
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
