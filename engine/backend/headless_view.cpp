// The headless view: an offscreen ARGB surface drawn by SDL's software renderer. Needs no video
// driver, and the same frame comes out byte for byte on every run.
#include <SDL.h>

#include "engine/backend/sdl_render_device.h"
#include "engine/log.h"
#include "engine/view.h"

namespace engine {
namespace {

class HeadlessView : public View {
 public:
  HeadlessView(std::unique_ptr<SdlRenderDevice> device, int w, int h) : device_(std::move(device)), w_(w), h_(h) {}
  Size getFrameSize() const override { return Size(static_cast<float>(w_), static_cast<float>(h_)); }
  RenderDevice& device() override { return *device_; }
  bool isHeadless() const override { return true; }

 private:
  std::unique_ptr<SdlRenderDevice> device_;
  int w_, h_;
};

}  // namespace

std::unique_ptr<View> createHeadlessView(int width, int height) {
  ensureSdlCore();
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
  return std::make_unique<HeadlessView>(std::make_unique<SdlRenderDevice>(renderer, surface, width, height), width,
                                        height);
}

}  // namespace engine
