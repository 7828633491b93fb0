// The app shell the game's main() calls: parses the command line, makes the view (window or
// headless), calls the app delegate at launch and on background/foreground, and runs the frame
// loop and the optional script until the app ends.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What the game asks of the drawing surface before it is made.
struct SurfaceAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, samples = 0;
};

class AppDelegate {
 public:
  virtual ~AppDelegate() = default;
  // Before the view exists.
  virtual void initSurfaceAttributes(SurfaceAttributes& attrs) { (void)attrs; }
  // Once; the game sets the resolution, runs its first scene. Returning false ends the app.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

// Input from a program instead of a player (a bot, a demo): stepped once per update like a
// script, it queues touches and keys through the director as the platform's input would arrive.
class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  // Before each update.
  virtual void beforeUpdate(double dt) = 0;
  // After each update (it may draw the frame, e.g. to record it).
  virtual void afterUpdate() {}
  // True ends the run.
  virtual bool finished() const = 0;
};

struct AppOptions {
  bool headless = false;
  int frameWidth = 720, frameHeight = 1280;
  bool frameGiven = false;     // --frame: a window draws this frame even where it is shown smaller
  std::string dataDir;         // empty: FLUMO_DATA_DIR, else the XDG default
  std::optional<std::int64_t> clockEpoch;
  std::string scriptFile;
  std::string screenshotDir;   // default: the working folder
  std::optional<std::uint64_t> frames;  // stop after N frames
  std::string assetsDir;       // default: "<exe dir>/assets"
  bool logToFile = false;      // also write the log to "flumo.log" in the data directory
  std::string recordFile;      // the session's input is written here as a script at the end
  std::string renderer;        // SDL's renderer by name; empty: FLUMO_RENDERER, else the default
  FrameDriver* driver = nullptr;  // set by the program, not by an option; stepped with every update
};

// Parses --headless --frame WxH --data-dir DIR --clock EPOCH --script FILE --screenshots DIR
// --frames N --assets DIR --log --record FILE --renderer NAME. On a bad option: nullopt and the
// reason in *error.
std::optional<AppOptions> parseAppOptions(const std::vector<std::string>& args, std::string* error);

// The whole life of the app; returns the process exit code.
int runApp(AppDelegate& app, int argc, char** argv);
int runApp(AppDelegate& app, const AppOptions& options);

// HTTP answers (net/http.h) reach the main thread through the director's queue, a later update.
// launchApp and the test harness install this.
void postHttpAnswersToDirector();

// The launch every shell shares: the app's surface attributes, the view it will get, the HTTP
// answers' way to the main thread, the keyboard cursor, the background and foreground hooks, the app's own launch and then the view if the app made none.
// False when the app's launch failed (the director is shut down then).
bool launchApp(AppDelegate& app, bool headless, int frameWidth, int frameHeight, const std::string& renderer = "");

}  // namespace engine
