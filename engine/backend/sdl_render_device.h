// The render device over an SDL2 renderer: a window's renderer, a GL renderer of a hidden
// window on SDL's offscreen driver (EGL), or a software renderer drawing into an offscreen
// surface. Triangles go through SDL_RenderGeometry, except that into its own surface the
// software device rasterises them itself (soft_raster.h); only the window's present copies,
// and only what was drawn since the last present.
#pragma once
#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_device.h"

namespace engine {

class SdlRenderDevice : public RenderDevice {
 public:
  // Takes over the renderer (and the surface, when it draws offscreen). A device that shows
  // (a window) presents; the others only flush what was drawn.
  SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height, bool shows = false);
  ~SdlRenderDevice() override;

  int pixelWidth() const override { return width_; }
  int pixelHeight() const override { return height_; }
  void* createTexture(const Image& image) override;
  void* createFilledTexture(int width, int height, const PixelFill& fill) override;
  void* createRenderTarget(int width, int height) override;
  void destroyTexture(void* native) override;
  void setRenderTarget(void* target) override;
  void clear(Color4B color) override;
  void setClip(const PixelRect* rect) override;
  bool keepsFrame() const override { return surface_ || frame_; }
  std::uint64_t drawCount() const override { return draws_; }
  void drawTriangles(void* texture, BlendMode blend, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  bool readPixels(Image& out) override;
  void present() override;
  void finish() override;
  std::string name() const override;
  bool wantsWholePixels() const override { return software_; }
  // GL drivers (Mesa's software GL included) set up every triangle at a cost of many pixels; our
  // rasteriser, drawing into its own surface, pays per pixel.
  bool prefersQuads() const override { return !surface_ && !software_; }
  bool cheapCalls() const override { return surface_ != nullptr; }

  SDL_Renderer* renderer() const { return renderer_; }
  // A window draws the frame into a texture of the frame's size, then shows that texture scaled
  // into the window with its ratio kept; screenshots read the texture, so they are exactly the
  // frame whatever the window's size. False when the texture cannot be made.
  bool useFrameTexture();
  // Where the frame is shown in the window's pixels, and the window's size in renderer pixels,
  // as of the last present() (while the frame texture is the target, the renderer reports
  // the texture's size instead).
  SDL_Rect shownRect() const { return shown_; }
  // A device drawing into its own surface shows it through a window's renderer (which it
  // then owns): the frame is uploaded once per present. False when that cannot start.
  bool presentThrough(SDL_Renderer* window);
  // Or straight into the window's own surface, no renderer between them: a present copies only
  // the rectangles drawn since the last one and sends only those to the screen. False when the
  // video driver gives the window no surface of its own.
  bool presentToSurfaceOf(SDL_Window* window);
  // The next present shows the whole frame (the window was uncovered, resized or restored).
  // Until then a present with nothing drawn since the last one shows nothing.
  void showAgain() { showAll_ = true; }
  SDL_Point outputSize() const { return output_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  int width_, height_;
  bool shows_;
  bool software_;
  SDL_Texture* frame_ = nullptr;
  SDL_Renderer* presenter_ = nullptr;
  SDL_Texture* presented_ = nullptr;
  void show(SDL_Renderer* window, SDL_Texture* frame);
  // Presenting into a window's surface (presentToSurfaceOf).
  SDL_Window* window_ = nullptr;
  SDL_Surface* windowSurface_ = nullptr;  // as of the last present
  SDL_Point windowSize_{0, 0};
  bool plainCopy_ = false;           // the window's pixels are ours (XRGB), copied without SDL's blitter
  std::vector<int> columns_, rows_;  // the frame column and row each shown pixel takes
  std::vector<PixelRect> changed_;   // drawn into the frame since the last present
  bool changedAll_ = true;
  std::vector<SDL_Rect> sent_;
  bool showAll_ = true;
  std::uint64_t presentedDraws_ = ~std::uint64_t{0};
  void noteDrawn();
  void placeInWindow(int windowWidth, int windowHeight);
  SDL_Rect copyToWindow(const PixelRect& r);
  void presentToWindow();
  // Drawing into our own surface, textured triangles are rasterised here (soft_raster.h) from
  // each texture's pixels, which SDL's software renderer keeps and lends us (no copy of ours);
  // render targets stay SDL's.
  struct PixelView {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  // pixels per row
  };
  std::unordered_map<void*, PixelView> pixelViews_;
  void* target_ = nullptr;
  bool clipped_ = false;
  std::uint64_t draws_ = 0;
  PixelRect clip_;
  SDL_Rect shown_{0, 0, 0, 0};
  SDL_Point output_{0, 0};
};

// Makes sure SDL (without video) and SDL_image are initialised once, with linear filtering.
void ensureSdlCore();

// The index of SDL's render driver with this name ("software", "opengl", "opengles2", ...),
// -1 when there is none.
int renderDriverIndex(const std::string& name);
// The name of the renderer a device draws with.
std::string rendererName(SDL_Renderer* renderer);

}  // namespace engine
