// The browser's frame loop. The browser calls frame() once per animation frame (60, 120 or
// 144 Hz, or throttled); the game still updates at exactly 60 Hz with dt = 1/60 s, catching up
// at most a few updates after a stall. Visibility changes are going to the background and
// coming back, as minimising the desktop window is.
#include "engine/backend/web/web_shell.h"

#include <cxxabi.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/audio/audio.h"
#include "engine/backend/web/web_page.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/io/file_io.h"
#include "engine/io/file_utils.h"
#include "engine/base/log.h"
#include "engine/scene/view.h"

namespace engine {
namespace {

// Most updates one animation frame catches up after a stall (as the desktop window).
constexpr int kMaxCatchUpUpdates = 5;

struct Loop {
  Director* director = nullptr;
  View* view = nullptr;
  double last = 0;
  double acc = 0;
  bool background = false;
  double updates = 0;  // 60 a second of game time, for scripts that wait in game time
  int lateFilesArrived = 0;
  // Frames drawn and frame pixels painted since a test last asked (a whole frame counts all).
  double framesDrawn = 0, pixelsDrawn = 0, framePixels = 1;
};
Loop gLoop;

double nowSeconds() { return emscripten_get_now() / 1000.0; }

void frame() {
  Loop& l = gLoop;
  Director* d = l.director;
  const double dt = d->getAnimationInterval();
  const double now = nowSeconds();
  l.acc += now - l.last;
  l.last = now;
  l.view->pollEvents();
  // Music asked for before its file arrived starts now.
  if (const int arrived = web::lateFilesArrived(); arrived != l.lateFilesArrived) {
    l.lateFilesArrived = arrived;
    Audio::startArrived();
  }
  if (!d->isAnimating()) {
    d->runQueuedFunctions();
    l.acc = 0;
  } else {
    int steps = 0;
    while (l.acc >= dt && steps < kMaxCatchUpUpdates && !d->hasEnded()) {
      d->update(static_cast<float>(dt));
      l.updates += 1;
      l.acc -= dt;
      ++steps;
    }
    if (steps == kMaxCatchUpUpdates) l.acc = 0;  // too far behind: drop the backlog
    if (steps > 0) {
      d->drawFrame();
      web::frameShown();
      const FrameDamage::Stats& drawn = d->lastRedraw();
      l.framesDrawn += 1;
      l.pixelsDrawn += drawn.full ? l.framePixels : double(drawn.pixels);
    }
  }
  web::flushStorageSync();
  if (d->hasEnded()) {
    emscripten_cancel_main_loop();
    d->shutdown();
    web::flushStorageSync();
    web::gameEnded();
  }
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  Loop& l = gLoop;
  Director* d = l.director;
  if (e->hidden && !l.background) {
    l.background = true;
    if (d->onEnterBackground) d->onEnterBackground();
    web::flushStorageSync();
  } else if (!e->hidden && l.background) {
    l.background = false;
    l.last = nowSeconds();
    l.acc = 0;
    if (d->onEnterForeground) d->onEnterForeground();
  }
  return EM_FALSE;
}

void fileChanged(const std::string&) { web::requestStorageSync(); }

}  // namespace

int runBrowserApp(AppDelegate& app, const BrowserOptions& o) {
  Director* d = Director::getInstance();
  setWritablePath(o.dataDir);
  setAssetsRoot(o.assetsDir);
  setFileChangedHook(fileChanged);
  setFileReadyHook(web::fileReady);

  if (!launchApp(app, false, o.frameWidth, o.frameHeight)) return 1;
  gLoop.director = d;
  gLoop.view = d->getView();
  gLoop.last = nowSeconds();
  gLoop.framePixels = double(o.frameWidth) * o.frameHeight;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  // The launch may have written files (a first record, the analytics start line).
  web::requestStorageSync();
  // 0 frames per second: the browser's animation frame. Never returns: main's locals (the app)
  // stay alive for the life of the page.
  emscripten_set_main_loop(frame, 0, true);
  return 0;
}

}  // namespace engine

// The updates run so far; a test driving the page waits for game time, not for the wall clock.
extern "C" EMSCRIPTEN_KEEPALIVE double flumo_updates() { return engine::gLoop.updates; }
// The share of the canvas painted again per frame since the last call (1: every frame drawn
// whole); a test reads it to see that an idle scene draws only what changes.
extern "C" EMSCRIPTEN_KEEPALIVE double flumo_redrawn_share() {
  engine::Loop& l = engine::gLoop;
  const double share = l.framesDrawn > 0 ? l.pixelsDrawn / (l.framesDrawn * l.framePixels) : 0;
  l.framesDrawn = l.pixelsDrawn = 0;
  return share;
}
// The running scene's class ("MainMenu", "MainGame", ...) once it is settled (no transition
// runs or is about to start), else "": a test driving the page waits for a scene by it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* flumo_scene() {
  static std::string name;
  name.clear();
  const engine::Director* d = engine::gLoop.director;
  if (d && d->getRunningScene() && !d->isInTransition() && !d->isSceneChangePending()) {
    const engine::Scene& scene = *d->getRunningScene();
    int status = -1;
    char* plain = abi::__cxa_demangle(typeid(scene).name(), nullptr, nullptr, &status);
    name = status == 0 && plain ? plain : typeid(scene).name();
    std::free(plain);
  }
  return name.c_str();
}
// Loops waiting for a file that has not arrived.
extern "C" EMSCRIPTEN_KEEPALIVE int flumo_waiting_sounds() { return engine::Audio::waitingCount(); }
