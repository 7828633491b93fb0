// The browser's view: the page's canvas, sized by the page to its device pixels, drawn through
// SDL2's WebGL renderer straight into the canvas (the frame is the canvas, so nothing is
// scaled), and the page's input turned into the director's touches and keys: every finger of a
// touch screen is a touch, the left mouse button is one finger, Escape / Backspace are the back
// key (Backspace deletes while a text box edits), gamepads (the browser's Gamepad API through
// SDL) are keys as on the desktop. Leaving the tab cancels held touches.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "engine/backend/sdl_gamepad.h"
#include "engine/backend/sdl_render_device.h"
#include "engine/backend/web/web_page.h"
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

class CanvasView : public View {
 public:
  CanvasView(SDL_Window* window, std::unique_ptr<SdlRenderDevice> device, int w, int h)
      : window_(window), device_(std::move(device)), w_(w), h_(h) {
    fingers_.reserve(10);
  }
  ~CanvasView() override {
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
    // The page's own text field (a phone's keyboard types there) and its back button.
    while (const char* text = web::takeTypedText()) d->queueTextInput(text);
    for (int n = web::takeBackPresses(); n > 0; --n) {
      d->queueKey(KeyCode::Back, true);
      d->queueKey(KeyCode::Back, false);
    }
    if (web::takePageHidden()) cancelHeld(d);
  }

 private:
  // SDL reports the mouse in canvas pixels (it scales by the canvas's CSS size), which are the
  // frame's pixels here.
  Vec2 toPoints(float px, float py) const { return Director::getInstance()->convertToGL(Vec2(px, py)); }

  void syncTextInput(Director* d) {
    bool want = d->isTextInputActive();
    if (want == textInput_) return;
    textInput_ = want;
    if (want) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
    web::setTextFieldActive(want);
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
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        lastMouse_ = toPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        mouseDown_ = true;
        d->queueTouch(EventTouch::EventCode::Began, kMouseTouchId, lastMouse_);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        lastMouse_ = toPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        d->queueTouch(EventTouch::EventCode::Moved, kMouseTouchId, lastMouse_);
        break;
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        bool inside = e.button.x >= 0 && e.button.y >= 0 && e.button.x < w_ && e.button.y < h_;
        lastMouse_ = toPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        // A release outside the canvas is no tap.
        d->queueTouch(inside ? EventTouch::EventCode::Ended : EventTouch::EventCode::Cancelled, kMouseTouchId,
                      lastMouse_);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int id = kFingerIdBase + static_cast<int>(e.tfinger.fingerId & 0xffff);
        Vec2 at = toPoints(e.tfinger.x * w_, e.tfinger.y * h_);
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
        if (d->isTextInputActive() && !web::textFieldOwnsTyping()) d->queueTextInput(e.text.text);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) cancelHeld(d);
        break;
      default: break;
    }
  }

  SDL_Window* window_;
  std::unique_ptr<SdlRenderDevice> device_;
  int w_, h_;
  bool mouseDown_ = false;
  bool textInput_ = false;
  Vec2 lastMouse_;
  std::vector<std::pair<int, Vec2>> fingers_;
  Gamepads gamepads_;
};

}  // namespace

bool windowSystemAvailable(std::string* why) {
  ensureSdlCore();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (why) *why = std::string("no canvas (") + SDL_GetError() + ")";
    return false;
  }
  return true;
}

// The renderer is always SDL's WebGL one ("opengles2"): a browser offers no other.
std::unique_ptr<View> createWindowView(const std::string& title, int frameWidth, int frameHeight,
                                       const std::string& renderer) {
  (void)renderer;
  std::string why;
  if (!windowSystemAvailable(&why)) {
    FLUMO_LOGE("no canvas: %s", why.c_str());
    return nullptr;
  }
  // The page sized the canvas to its device pixels and shows it at its CSS size; SDL scales the
  // mouse by that CSS size, so the window is the frame, one pixel per canvas pixel.
  SDL_Window* window = SDL_CreateWindow(title.c_str(), 0, 0, frameWidth, frameHeight, 0);
  if (!window) {
    FLUMO_LOGE("no canvas: %s", SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* gl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!gl) {
    FLUMO_LOGE("no WebGL renderer: %s", SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  SDL_StopTextInput();
  web::canvasSized(frameWidth, frameHeight);
  auto device = std::make_unique<SdlRenderDevice>(gl, nullptr, frameWidth, frameHeight, true);
  return std::make_unique<CanvasView>(window, std::move(device), frameWidth, frameHeight);
}

}  // namespace engine
