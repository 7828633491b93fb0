// The app shell of the browser build: the same launch and hooks as runApp, with the frame loop
// on the browser's animation frame (fixed 60 Hz updates from a time accumulator, one draw per
// animation frame) and the data folder kept in the browser's storage.
#pragma once

#include "engine/app/app_shell.h"

namespace engine {

struct BrowserOptions {
  int frameWidth = 720, frameHeight = 1280;  // the canvas in device pixels, chosen by the page
  std::string dataDir = "/data/";             // mounted on the browser's storage by the page
  std::string assetsDir = "/assets";
};

// Launches the app and hands the frame loop to the browser; returns only when the launch fails
// (the loop itself never returns: the page runs it until it is closed).
int runBrowserApp(AppDelegate& app, const BrowserOptions& options);

}  // namespace engine
