// The headless view. Either SDL's software renderer drawing into an offscreen ARGB surface
// (needs no video driver; the same frame comes out byte for byte on every run), or a GL
// renderer of a hidden window on SDL's offscreen video driver (EGL; Mesa's software GL on a
// machine without a GPU), which draws what a window would show. A GL renderer that cannot
// start falls back to the software one.
#include <SDL.h>

#include "engine/backend/sdl_render_device.h"
#include "engine/base/log.h"
#include "engine/scene/view.h"

namespace engine {
namespace {

class HeadlessView : public View {
 public:
  HeadlessView(std::unique_ptr<SdlRenderDevice> device, SDL_Window* window, int w, int h)
      : device_(std::move(device)), window_(window), w_(w), h_(h) {}
  ~HeadlessView() override {
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
  }
  Size getFrameSize() const override { return Size(static_cast<float>(w_), static_cast<float>(h_)); }
  RenderDevice& device() override { return *device_; }
  bool isHeadless() const override { return true; }

 private:
  std::unique_ptr<SdlRenderDevice> device_;
  SDL_Window* window_;
  int w_, h_;
};

std::unique_ptr<View> softwareView(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    FLUMO_LOGE("offscreen frame %dx%d failed: %s", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    FLUMO_LOGE("software renderer failed: %s", SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  auto device = std::make_unique<SdlRenderDevice>(renderer, surface, width, height);
  return std::make_unique<HeadlessView>(std::move(device), nullptr, width, height);
}

// Video on SDL's offscreen driver, whatever SDL_VIDEODRIVER says (tests ask for "dummy", which
// has no GL). A process whose video already runs keeps its driver.
bool offscreenVideo(std::string* why) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, nullptr, SDL_HINT_OVERRIDE);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!ok) {
      *why = SDL_GetError();
      return false;
    }
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && SDL_strcmp(driver, "dummy") == 0) {
    *why = "video runs on the dummy driver, which has no GL";
    return false;
  }
  return true;
}

std::unique_ptr<View> glView(int width, int height, const std::string& name) {
  std::string why;
  const int index = renderDriverIndex(name);
  if (index < 0) {
    why = "SDL has no such renderer";
  } else if (offscreenVideo(&why)) {
    SDL_Window* window = SDL_CreateWindow("flumo", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, index, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    why = SDL_GetError();
    if (renderer) {
      auto device = std::make_unique<SdlRenderDevice>(renderer, nullptr, width, height);
      if (device->useFrameTexture()) return std::make_unique<HeadlessView>(std::move(device), window, width, height);
      why = SDL_GetError();
    }
    if (window) SDL_DestroyWindow(window);
  }
  FLUMO_LOGW("FLUMO: headless renderer %s cannot start (%s): drawing with software", name.c_str(), why.c_str());
  return nullptr;
}

}  // namespace

std::unique_ptr<View> createHeadlessView(int width, int height, const std::string& renderer) {
  ensureSdlCore();
  const std::string name = renderer.empty() ? kDefaultHeadlessRenderer : renderer;
  if (name != "software") {
    if (auto view = glView(width, height, name)) return view;
  }
  return softwareView(width, height);
}

}  // namespace engine
