// The runner that feeds a script's commands to the director frame by frame.
#include "engine/app/app_script.h"

#include "engine/scene/director.h"
#include "engine/base/log.h"

namespace engine {

namespace {
// Waits end within this of a frame boundary: a wait written as N frames in seconds (six decimals)
// lasts exactly N frames.
constexpr double kWaitSlack = 1e-4;
}  // namespace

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
      case ScriptCommand::Kind::Blur: d->queueFocusLost(); break;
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
