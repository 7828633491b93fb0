// The application object: what the engine calls when the process starts, goes to the background and
// comes back. Launch sets up the screen and the asset folder, loads the progress record, starts the
// game services and analytics, and shows the main menu.
#pragma once
#include <memory>

#include "engine/app/app_shell.h"

class PlayServices;

class GameApp : public engine::AppDelegate {
 public:
  GameApp();
  // Shuts the audio engine down.
  ~GameApp() override;

  void initSurfaceAttributes(engine::SurfaceAttributes& attrs) override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

 private:
  std::unique_ptr<PlayServices> playServices_;
};
