// The render device over an SDL2 renderer: a window's renderer or a software renderer drawing
// into an offscreen surface. Everything is drawn with SDL_RenderGeometry.
#pragma once
#include <SDL.h>

#include "engine/render_device.h"

namespace engine {

class SdlRenderDevice : public RenderDevice {
 public:
  // Takes over the renderer (and the surface, when it draws offscreen).
  SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height);
  ~SdlRenderDevice() override;

  int pixelWidth() const override { return width_; }
  int pixelHeight() const override { return height_; }
  void* createTexture(const Image& image) override;
  void* createRenderTarget(int width, int height) override;
  void destroyTexture(void* native) override;
  void setRenderTarget(void* target) override;
  void clear(Color4B color) override;
  void drawTriangles(void* texture, BlendMode blend, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  bool readPixels(Image& out) override;
  void present() override;

  SDL_Renderer* renderer() const { return renderer_; }
  // The window backend letterboxes the frame inside a resized window.
  void setViewport(const SDL_Rect* viewport, float scale);

 private:
  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  int width_, height_;
};

// Makes sure SDL (without video) and SDL_image are initialised once, with linear filtering.
void ensureSdlCore();

}  // namespace engine
