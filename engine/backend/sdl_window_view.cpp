// The desktop window: an SDL2 window showing the device frame scaled to fit the screen (ratio
// kept when resized), and the platform's input turned into the director's touches and keys:
// the left mouse button is one finger, touch-screen fingers are touches, Escape / Back /
// Backspace are the back key (Backspace deletes instead while a text box edits), gamepads are
// keys (sdl_gamepad.h), closing the window ends the app, minimising goes to the background and
// restoring comes back.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/backend/sdl_gamepad.h"
#include "engine/backend/sdl_render_device.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/view.h"

namespace engine {
namespace {

constexpr int kMouseTouchId = 0;
constexpr int kFingerIdBase = 1;

KeyCode mapKey(SDL_Keycode k, bool textEditing) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_BACKSPACE: return textEditing ? KeyCode::Backspace : KeyCode::Back;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_TAB: return KeyCode::Tab;
    default: break;
  }
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  return KeyCode::None;
}

class WindowView : public View {
 public:
  WindowView(SDL_Window* window, std::unique_ptr<SdlRenderDevice> device, int w, int h)
      : window_(window), device_(std::move(device)), w_(w), h_(h) {}
  ~WindowView() override {
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
  }
  Size getFrameSize() const override { return Size(static_cast<float>(w_), static_cast<float>(h_)); }
  RenderDevice& device() override { return *device_; }
  bool isHeadless() const override { return false; }
  void setTitle(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }

  void pollEvents() override {
    Director* d = Director::getInstance();
    syncTextInput(d);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (!gamepads_.handle(d, e)) handle(d, e);
    }
  }

 private:
  // Window pixels (of the renderer's output) to points of the visible area.
  Vec2 windowToPoints(float wx, float wy) const {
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

  void syncTextInput(Director* d) {
    bool want = d->isTextInputActive();
    if (want != textInput_) {
      textInput_ = want;
      if (want) {
        SDL_StartTextInput();
      } else {
        SDL_StopTextInput();
      }
    }
  }

  void cancelHeld(Director* d) {
    if (mouseDown_) {
      d->queueTouch(EventTouch::EventCode::Cancelled, kMouseTouchId, lastMouse_);
      mouseDown_ = false;
    }
    for (auto& [id, at] : fingers_) d->queueTouch(EventTouch::EventCode::Cancelled, id, at);
    fingers_.clear();
  }

  void handle(Director* d, const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: d->end(); break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        lastMouse_ = windowToPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        mouseDown_ = true;
        SDL_CaptureMouse(SDL_TRUE);
        d->queueTouch(EventTouch::EventCode::Began, kMouseTouchId, lastMouse_);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        lastMouse_ = windowToPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        d->queueTouch(EventTouch::EventCode::Moved, kMouseTouchId, lastMouse_);
        break;
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        bool inside = e.button.x >= 0 && e.button.y >= 0 && e.button.x < ww && e.button.y < wh;
        lastMouse_ = windowToPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        // A release outside the window is no tap.
        d->queueTouch(inside ? EventTouch::EventCode::Ended : EventTouch::EventCode::Cancelled, kMouseTouchId,
                      lastMouse_);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int id = kFingerIdBase + static_cast<int>(e.tfinger.fingerId & 0xffff);
        Vec2 at = fingerToPoints(e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERDOWN) {
          fingers_.emplace_back(id, at);
          d->queueTouch(EventTouch::EventCode::Began, id, at);
        } else if (e.type == SDL_FINGERMOTION) {
          for (auto& f : fingers_) {
            if (f.first == id) f.second = at;
          }
          d->queueTouch(EventTouch::EventCode::Moved, id, at);
        } else {
          std::erase_if(fingers_, [id](const auto& f) { return f.first == id; });
          d->queueTouch(EventTouch::EventCode::Ended, id, at);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        KeyCode k = mapKey(e.key.keysym.sym, d->isTextInputActive());
        if (k != KeyCode::None) d->queueKey(k, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        if (d->isTextInputActive()) d->queueTextInput(e.text.text);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // The frame texture's pixels are gone: the next frame is drawn whole.
        d->forgetFrame();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST: cancelHeld(d); break;
          case SDL_WINDOWEVENT_MINIMIZED:
            cancelHeld(d);
            if (!background_) {
              background_ = true;
              if (d->onEnterBackground) d->onEnterBackground();
            }
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            if (background_) {
              background_ = false;
              if (d->onEnterForeground) d->onEnterForeground();
            }
            break;
          default: break;
        }
        break;
      default: break;
    }
  }

  Vec2 fingerToPoints(float nx, float ny) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return windowToPoints(nx * ww, ny * wh);
  }

  SDL_Window* window_;
  std::unique_ptr<SdlRenderDevice> device_;
  int w_, h_;
  bool mouseDown_ = false;
  bool background_ = false;
  bool textInput_ = false;
  Vec2 lastMouse_;
  std::vector<std::pair<int, Vec2>> fingers_;
  Gamepads gamepads_;
};

}  // namespace

bool windowSystemAvailable(std::string* why) {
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

std::unique_ptr<View> createWindowView(const std::string& title, int frameWidth, int frameHeight,
                                       const std::string& rendererAsked) {
  std::string why;
  if (!windowSystemAvailable(&why)) {
    FLUMO_LOGE("no window: %s", why.c_str());
    return nullptr;
  }
  // Scaled down (never up) to fit the screen's usable area.
  int ww = frameWidth, wh = frameHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    float s = std::min({1.0f, usable.w * 0.95f / frameWidth, usable.h * 0.92f / frameHeight});
    ww = std::max(1, static_cast<int>(frameWidth * s));
    wh = std::max(1, static_cast<int>(frameHeight * s));
  }
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    FLUMO_LOGE("no window: %s", SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = nullptr;
  if (!rendererAsked.empty()) {
    const int index = renderDriverIndex(rendererAsked);
    if (index >= 0) renderer = SDL_CreateRenderer(window, index, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
      FLUMO_LOGW("FLUMO: renderer %s cannot start (%s): letting SDL choose", rendererAsked.c_str(),
                 index < 0 ? "SDL has no such renderer" : SDL_GetError());
    }
  }
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) {
    FLUMO_LOGE("no renderer: %s", SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  // SDL starts with text input on; it is turned on only while a text box edits.
  SDL_StopTextInput();
  std::unique_ptr<SdlRenderDevice> device;
  if (rendererName(renderer) == "software") {
    // SDL's software renderer: the frame is drawn into a surface of ours (where the device
    // rasterises triangles itself) and shown through the window's renderer.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* drawing = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (drawing) {
      device = std::make_unique<SdlRenderDevice>(drawing, surface, frameWidth, frameHeight, true);
      if (!device->presentThrough(renderer)) device.reset();
    } else if (surface) {
      SDL_FreeSurface(surface);
    }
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
