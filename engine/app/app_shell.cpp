// The app shell: options, the view the run asked for, the app delegate's hooks, and the frame
// loop. Headless runs step exactly one 1/60 s update per frame as fast as they can; a window
// runs fixed 60 Hz updates from a time accumulator (with capped catch-up), draws once after
// the updates of a pass, and sleeps until the next update is due.
#include "engine/app/app_shell.h"

#include <charconv>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>

#include "engine/app/app_script.h"
#include "engine/audio/audio.h"
#include "engine/base/clock.h"
#include "engine/scene/director.h"
#include "engine/io/file_io.h"
#include "engine/io/file_utils.h"
#include "engine/io/output_file.h"
#include "engine/app/input_recorder.h"
#include "engine/app/stop_signals.h"
#include "engine/base/log.h"
#include "engine/net/http.h"
#include "engine/ui/focus_ring.h"
#include "engine/render/render_device.h"
#include "engine/scene/view.h"

namespace engine {
namespace {


template <class T>
bool parseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Most updates a window catches up in one pass after a stall.
constexpr int kMaxCatchUpUpdates = 5;

}  // namespace

std::optional<AppOptions> parseAppOptions(const std::vector<std::string>& args, std::string* error) {
  AppOptions o;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frame") {
      if (!value(v)) return fail("--frame needs WxH");
      auto x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) || w < 16 ||
          h < 16 || w > 8192 || h > 8192)
        return fail("--frame needs WxH, 16 to 8192 pixels each, not \"" + v + "\"");
      o.frameWidth = w;
      o.frameHeight = h;
      o.frameGiven = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--clock") {
      std::int64_t epoch = 0;
      if (!value(v) || !parseNumber(v, epoch) || epoch < 0) return fail("--clock needs seconds since the epoch");
      o.clockEpoch = epoch;
    } else if (a == "--script") {
      if (!value(o.scriptFile) || o.scriptFile.empty()) return fail("--script needs a file");
    } else if (a == "--screenshots") {
      if (!value(o.screenshotDir) || o.screenshotDir.empty()) return fail("--screenshots needs a folder");
    } else if (a == "--frames") {
      std::uint64_t n = 0;
      if (!value(v) || !parseNumber(v, n)) return fail("--frames needs a count");
      o.frames = n;
    } else if (a == "--record") {
      if (!value(o.recordFile) || o.recordFile.empty()) return fail("--record needs a file");
    } else if (a == "--log") {
      o.logToFile = true;
    } else if (a == "--renderer") {
      if (!value(o.renderer) || o.renderer.empty()) return fail("--renderer needs a name (software, opengl, opengles2)");
    } else if (a == "--assets") {
      if (!value(o.assetsDir) || o.assetsDir.empty()) return fail("--assets needs a folder");
    } else {
      return fail("unknown option \"" + a + "\"");
    }
  }
  return o;
}

void postHttpAnswersToDirector() {
  HttpClient::setMainThreadPoster([](std::function<void()> fn) { Director::getInstance()->runOnMainThread(std::move(fn)); });
}

bool launchApp(AppDelegate& app, bool headless, int frameWidth, int frameHeight, const std::string& renderer) {
  Director* d = Director::getInstance();
  SurfaceAttributes attrs;
  app.initSurfaceAttributes(attrs);
  FLUMO_LOGD("surface: rgba %d%d%d%d depth %d stencil %d samples %d", attrs.red, attrs.green, attrs.blue,
             attrs.alpha, attrs.depth, attrs.stencil, attrs.samples);
  setViewChoice(headless, frameWidth, frameHeight, renderer);
  postHttpAnswersToDirector();
  focusRing();  // the keyboard cursor hears keys from the first frame
  d->onEnterBackground = [&app] { app.applicationDidEnterBackground(); };
  d->onEnterForeground = [&app] { app.applicationWillEnterForeground(); };
  if (!app.applicationDidFinishLaunching()) {
    d->shutdown();
    return false;
  }
  if (!d->hasView()) d->createView("");
  return true;
}

int runApp(AppDelegate& app, int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  auto options = parseAppOptions(args, &error);
  if (!options) {
    std::fprintf(stderr,
                 "%s\nusage: %s [--headless] [--frame WxH] [--data-dir DIR] [--clock EPOCH] [--script FILE]\n"
                 "          [--screenshots DIR] [--frames N] [--assets DIR] [--log] [--record FILE]\n"
                 "          [--renderer NAME]\n",
                 error.c_str(), argc > 0 ? argv[0] : "flumo");
    return 2;
  }
  return runApp(app, *options);
}

int runApp(AppDelegate& app, const AppOptions& o) {
  Director* d = Director::getInstance();
  Audio::keepRecord(false);  // the record of sound requests is for tests
  setWritablePath(o.dataDir.empty() ? defaultWritablePath() : o.dataDir);
  if (o.logToFile) setLogFile(writablePath() + "flumo.log");
  setAssetsRoot(o.assetsDir.empty() ? executableDirectory() + "assets" : o.assetsDir);
  if (o.clockEpoch) setFixedClock(*o.clockEpoch);

  std::optional<ScriptRunner> script;
  if (!o.scriptFile.empty()) {
    FileRead file = readFile(o.scriptFile, kMaxTextBytes);
    if (file.status == ReadStatus::TooLarge) {
      FLUMO_LOGE("script %s: larger than %zu bytes, not a script", o.scriptFile.c_str(), kMaxTextBytes);
      return 2;
    }
    if (file.status != ReadStatus::Ok) {
      FLUMO_LOGE("script not readable: %s", o.scriptFile.c_str());
      return 2;
    }
    const Bytes* bytes = &file.bytes;
    std::string err;
    auto commands = parseScript(std::string(bytes->begin(), bytes->end()), &err);
    if (!commands) {
      FLUMO_LOGE("script %s: %s", o.scriptFile.c_str(), err.c_str());
      return 2;
    }
    std::string shots = o.screenshotDir.empty() ? "./" : o.screenshotDir;
    if (!makeDirectories(shots)) {
      FLUMO_LOGE("screenshot folder not usable: %s", shots.c_str());
      return 2;
    }
    script.emplace(std::move(*commands), shots);
  }

  if (!o.recordFile.empty()) {
    // Checked now: a recording that cannot be written would be lost at the end of the session.
    std::string why;
    if (!checkOutputFile(o.recordFile, &why)) {
      FLUMO_LOGE("cannot record to %s: %s", o.recordFile.c_str(), why.c_str());
      return 2;
    }
  }

  if (!o.headless) {
    // Without a display the window would be drawn nowhere: say so instead of running unseen.
    std::string why;
    if (!windowSystemAvailable(&why)) {
      std::fprintf(stderr, "%s: run with --headless\n", why.c_str());
      return 2;
    }
  }

  std::string renderer = o.renderer;
  if (renderer.empty()) {
    if (const char* env = std::getenv("FLUMO_RENDERER")) renderer = env;
  }
  // A window draws its frame at the size it is shown (the default frame scaled down to fit the
  // screen): drawing the bigger frame and scaling it down at every present costs more for a
  // softer picture. A frame asked for with --frame is drawn as asked.
  int frameWidth = o.frameWidth, frameHeight = o.frameHeight;
  if (!o.headless && !o.frameGiven) windowSizeFor(frameWidth, frameHeight);
  catchStopSignals();  // before the view starts SDL, which would take them otherwise
  if (!launchApp(app, o.headless, frameWidth, frameHeight, renderer)) return 1;
  View* view = d->getView();
  const bool headless = view->isHeadless();
  InputRecorder recorder;
  if (!o.recordFile.empty()) recorder.start();

  std::uint64_t frames = 0;
  auto done = [&] {
    return d->hasEnded() || stopSignalled() || (o.frames && frames >= *o.frames) ||
           (script && script->quitRequested()) || (o.driver && o.driver->finished());
  };

  if (headless) {
    while (!done()) {
      const double dt = d->getAnimationInterval();
      if (script) {
        // Without a frame count, a finished script ends the run: nothing more will happen.
        if (script->finished() && !o.frames) break;
        script->beforeUpdate(dt);
        if (script->quitRequested()) {
          script->afterUpdate();  // shots asked for just before the quit show this frame
          break;
        }
      }
      if (o.driver) o.driver->beforeUpdate(dt);
      // A stopped frame loop (the game went to the background) still counts frames, so that
      // --frames and the script's waits end the run.
      if (d->isAnimating()) {
        d->update(static_cast<float>(dt));
      } else {
        d->runQueuedFunctions();
      }
      ++frames;
      if (script) script->afterUpdate();
      if (o.driver) o.driver->afterUpdate();
    }
  } else {
    using Clock = std::chrono::steady_clock;
    auto seconds = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
    auto sleepFor = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
    double last = seconds();
    double acc = 0;
    while (!done()) {
      const double dt = d->getAnimationInterval();
      double now = seconds();
      acc += now - last;
      last = now;
      view->pollEvents();
      if (!d->isAnimating()) {
        d->runQueuedFunctions();
        acc = 0;
        sleepFor(0.016);
        continue;
      }
      int steps = 0;
      while (acc >= dt && steps < kMaxCatchUpUpdates && !done()) {
        if (script && !script->finished()) script->beforeUpdate(dt);
        if (script && script->quitRequested()) {
          script->afterUpdate();
          break;
        }
        if (o.driver) o.driver->beforeUpdate(dt);
        d->update(static_cast<float>(dt));
        ++frames;
        if (script) script->afterUpdate();
        if (o.driver) o.driver->afterUpdate();
        acc -= dt;
        ++steps;
      }
      if (steps == kMaxCatchUpUpdates) acc = 0;  // too far behind: drop the backlog
      // A frame is drawn only when the game moved on; then the loop sleeps until the next
      // update is due instead of spinning (a software GL renderer would keep cores busy).
      if (steps > 0) d->drawFrame();
      const double wait = dt - acc - (seconds() - last);
      if (wait > 0.0005) sleepFor(wait);
    }
  }
  if (stopSignalled()) FLUMO_LOGI("FLUMO: stopped by a signal after %llu frames", static_cast<unsigned long long>(frames));
  if (!o.recordFile.empty()) {
    recorder.stop();
    recorder.save(o.recordFile, d->getTotalFrames());
  }
  d->shutdown();
  if (o.logToFile) setLogFile("");
  return 0;
}

}  // namespace engine
