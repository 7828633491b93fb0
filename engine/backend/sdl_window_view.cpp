// The desktop window: an SDL2 window showing the device frame scaled to fit the screen (ratio
// kept when resized), with the platform's input as the director's touches and keys (sdl_view.h);
// closing the window ends the app, minimising goes to the background and restoring comes back.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/backend/sdl_render_device.h"
#include "engine/backend/sdl_view.h"
#include "engine/scene/director.h"
#include "engine/base/log.h"
#include "engine/scene/view.h"

namespace engine {
namespace {

class WindowView final : public SdlView {
 public:
  using SdlView::SdlView;

  void pollEvents() override {
    Director* d = Director::getInstance();
    syncTextInput(d);
    pollSdlEvents(d);
  }

 private:
  // Window pixels (of the renderer's output) to points of the visible area.
  Vec2 pixelToPoints(float wx, float wy) const override {
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_Point out = device_->outputSize();
    int outW = out.x > 0 ? out.x : winW, outH = out.y > 0 ? out.y : winH;
    float ox = winW > 0 ? wx * outW / winW : wx, oy = winH > 0 ? wy * outH / winH : wy;
    SDL_Rect shown = device_->shownRect();
    if (shown.w <= 0) shown = SDL_Rect{0, 0, outW, outH};
    float fx = (ox - shown.x) * w_ / std::max(1, shown.w), fy = (oy - shown.y) * h_ / std::max(1, shown.h);
    return Director::getInstance()->convertToGL(Vec2(fx, fy));
  }

  SDL_Point pointerArea() const override {
    SDL_Point size{0, 0};
    SDL_GetWindowSize(window_, &size.x, &size.y);
    return size;
  }

  void pointerHeld(bool held) override { SDL_CaptureMouse(held ? SDL_TRUE : SDL_FALSE); }

  void handleOther(Director* d, const SDL_Event& e) override {
    if (e.type == SDL_QUIT) {
      d->end();
      return;
    }
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
      // The frame texture's pixels are gone: the next frame is drawn whole.
      d->forgetFrame();
      return;
    }
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED: device_->showAgain(); break;
      default: break;
    }
    switch (e.window.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        cancelHeld(d);
        d->queueFocusLost();
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        cancelHeld(d);
        if (!background_) {
          background_ = true;
          if (d->onEnterBackground) d->onEnterBackground();
        }
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
        device_->showAgain();
        if (background_) {
          background_ = false;
          if (d->onEnterForeground) d->onEnterForeground();
        }
        break;
      default: break;
    }
  }

  bool background_ = false;
};

}  // namespace

bool windowSystemAvailable(std::string* why) {
  // No display named and no driver asked for: nothing to try, and SDL's trying would let the
  // Wayland client library print its own complaint first. (A console asks with SDL_VIDEODRIVER.)
  auto named = [](const char* v) { return v && *v; };
  if (!named(std::getenv("DISPLAY")) && !named(std::getenv("WAYLAND_DISPLAY")) &&
      !named(std::getenv("WAYLAND_SOCKET")) && !named(SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
    if (why) *why = "no display";
    return false;
  }
  ensureSdlCore();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (why) *why = std::string("no display (") + SDL_GetError() + ")";
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // also reads SDL_VIDEODRIVER
  bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
  if (invisible && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
    if (why) *why = "no display";
    return false;
  }
  return true;
}

// A frame of ours that the device rasterises into itself, shown by a window (set up by the caller).
static std::unique_ptr<SdlRenderDevice> softwareDevice(int frameWidth, int frameHeight) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* drawing = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!drawing) {
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::make_unique<SdlRenderDevice>(drawing, surface, frameWidth, frameHeight, true);
}

// Scaled down (never up) to fit the screen's usable area.
static void fitToScreen(int frameWidth, int frameHeight, int& ww, int& wh) {
  ww = frameWidth;
  wh = frameHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    float s = std::min({1.0f, usable.w * 0.95f / frameWidth, usable.h * 0.92f / frameHeight});
    ww = std::max(1, static_cast<int>(frameWidth * s));
    wh = std::max(1, static_cast<int>(frameHeight * s));
  }
}

void windowSizeFor(int& frameWidth, int& frameHeight) {
  if (!windowSystemAvailable(nullptr)) return;
  int ww = 0, wh = 0;
  fitToScreen(frameWidth, frameHeight, ww, wh);
  frameWidth = ww;
  frameHeight = wh;
}

std::unique_ptr<View> createWindowView(const std::string& title, int frameWidth, int frameHeight,
                                       const std::string& rendererAsked) {
  std::string why;
  if (!windowSystemAvailable(&why)) {
    FLUMO_LOGE("no window: %s", why.c_str());
    return nullptr;
  }
  int ww = 0, wh = 0;
  fitToScreen(frameWidth, frameHeight, ww, wh);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    FLUMO_LOGE("no window: %s", SDL_GetError());
    return nullptr;
  }
  // Software drawing goes straight into the window's own surface, without the GL framebuffer
  // SDL would otherwise put between a window's surface and the screen.
  std::unique_ptr<SdlRenderDevice> device;
  const char* hinted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);  // also SDL_RENDER_DRIVER
  if (rendererAsked == "software" || (rendererAsked.empty() && hinted && SDL_strcasecmp(hinted, "software") == 0)) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    device = softwareDevice(frameWidth, frameHeight);
    if (device && !device->presentToSurfaceOf(window)) device.reset();
    if (!device) FLUMO_LOGW("FLUMO: no surface of the window's own to draw into: letting SDL choose");
  }
  SDL_Renderer* renderer = nullptr;
  if (!device && !rendererAsked.empty()) {
    const int index = renderDriverIndex(rendererAsked);
    if (index >= 0) renderer = SDL_CreateRenderer(window, index, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
      FLUMO_LOGW("FLUMO: renderer %s cannot start (%s): letting SDL choose", rendererAsked.c_str(),
                 index < 0 ? "SDL has no such renderer" : SDL_GetError());
    }
  }
  if (!device && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!device && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!device && !renderer) {
    FLUMO_LOGE("no renderer: %s", SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  // SDL starts with text input on; it is turned on only while a text box edits.
  SDL_StopTextInput();
  if (!device && rendererName(renderer) == "software") {
    // SDL's software renderer on a window without a surface of its own: the frame is drawn
    // into a surface of ours and shown through the window's renderer.
    device = softwareDevice(frameWidth, frameHeight);
    if (device && !device->presentThrough(renderer)) device.reset();
  }
  if (!device) {
    device = std::make_unique<SdlRenderDevice>(renderer, nullptr, frameWidth, frameHeight, true);
    if (!device->useFrameTexture()) {
      FLUMO_LOGE("no frame texture: %s", SDL_GetError());
      device.reset();
      SDL_DestroyWindow(window);
      return nullptr;
    }
  }
  return std::make_unique<WindowView>(window, std::move(device), frameWidth, frameHeight);
}

}  // namespace engine
