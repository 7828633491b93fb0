// The browser's view: the page's canvas, sized by the page to its device pixels, drawn through
// SDL2's WebGL renderer straight into the canvas (the frame is the canvas, so nothing is
// scaled; it keeps its pixels, so only what changed is drawn again), and the page's input as
// the director's touches and keys as on the desktop (sdl_view.h; gamepads through the
// browser's Gamepad API), plus the page's own text field and back button. Leaving the tab
// cancels held touches; it and the page losing the focus are the director's focus loss.
#include <SDL.h>

#include "engine/backend/sdl_render_device.h"
#include "engine/backend/sdl_view.h"
#include "engine/backend/web/web_page.h"
#include "engine/scene/director.h"
#include "engine/base/log.h"
#include "engine/scene/view.h"

namespace engine {
namespace {

// The page asks for a WebGL context that keeps its drawing buffer (web/index.html), so the
// canvas holds the last frame's pixels and a frame draws again only what changed.
class CanvasDevice final : public SdlRenderDevice {
 public:
  using SdlRenderDevice::SdlRenderDevice;
  bool keepsFrame() const override { return true; }
};

class CanvasView final : public SdlView {
 public:
  using SdlView::SdlView;

  void pollEvents() override {
    Director* d = Director::getInstance();
    if (syncTextInput(d)) web::setTextFieldActive(textInputOn());
    pollSdlEvents(d);
    // The page's own text field (a phone's keyboard types there) and its back button.
    while (const char* text = web::takeTypedText()) d->queueTextInput(text);
    for (int n = web::takeBackPresses(); n > 0; --n) {
      d->queueKey(KeyCode::Back, true);
      d->queueKey(KeyCode::Back, false);
    }
    if (web::takePageHidden()) {
      cancelHeld(d);
      d->queueFocusLost();
    }
    if (web::takePageBlurred()) d->queueFocusLost();
  }

 private:
  // SDL reports the mouse in canvas pixels (it scales by the canvas's CSS size), which are the
  // frame's pixels here.
  Vec2 pixelToPoints(float px, float py) const override {
    return Director::getInstance()->convertToGL(Vec2(px, py));
  }
  SDL_Point pointerArea() const override { return SDL_Point{w_, h_}; }
  bool takesSdlText() const override { return !web::textFieldOwnsTyping(); }
  void handleOther(Director* d, const SDL_Event& e) override {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      cancelHeld(d);
      d->queueFocusLost();
    }
  }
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

// The page sizes the canvas (and so the frame) itself.
void windowSizeFor(int&, int&) {}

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
  auto device = std::make_unique<CanvasDevice>(gl, nullptr, frameWidth, frameHeight, true);
  return std::make_unique<CanvasView>(window, std::move(device), frameWidth, frameHeight);
}

}  // namespace engine
