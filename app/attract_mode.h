// The attract mode of a window left alone: after a minute untouched on the main menu the player
// bot plays a demo on a copy of the progress, until any touch or key brings the menu back. The
// demo runs in a scratch copy of the data folder and on a copy of the record: nothing of the
// player's (record, settings, boards, packs) is written, and the record in memory comes back as
// it was. Every screen of the demo says "DEMO", and its level is played on another board than
// the one the player will meet there, so the demo gives nothing away.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "core/prefs.h"
#include "engine/app/app_shell.h"
#include "engine/scene/scene.h"
#include "engine/io/scratch_folder.h"

class AttractMode : public engine::FrameDriver {
 public:
  static constexpr double kIdleSeconds = 60;
  // The prefix of the demo's scratch folders under the temporary folder.
  static constexpr const char* kScratchPrefix = "flumo-demo";
  // The name of the "DEMO" mark on each scene of the demo.
  static constexpr const char* kMarkName = "demo mark";

  // Clears the scratch folders that demos of ended runs left (a crash's).
  AttractMode();
  // Ends with the app, after the director: a demo still running gives the player's folder and
  // record back, and its scratch folder goes.
  ~AttractMode() override;

  void beforeUpdate(double dt) override;
  bool finished() const override { return false; }

  bool demoRunning() const { return state_ != State::Idle; }
  int demosPlayed() const { return demos_; }
  // The scratch folder of the running demo (empty when none).
  std::string scratchFolder() const { return scratch_ ? scratch_->path() : std::string(); }

 private:
  enum class State { Idle, Demo, Leaving };
  void startDemo();
  void stopDemo();
  void restore();
  // The demo's own board on the player's level: another seed in the scratch copy of its pack, and
  // the record's copy told that the level has not been started.
  void reseedDemoLevel();
  // The running scene gets its "DEMO" mark once.
  void markScene();

  State state_ = State::Idle;
  double idle_ = 0;
  double solvedFor_ = 0;
  int demos_ = 0;
  std::unique_ptr<Autoplay> bot_;
  std::optional<prefsCryptedType> savedRecord_;
  std::string playerFolder_;
  std::optional<engine::ScratchFolder> scratch_;
  engine::Ref<engine::Scene> blank_;
};
