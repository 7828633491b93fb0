// The seam between the engine and a drawing backend: textures, render targets, batched triangle
// submission and reading back the frame. The SDL2 window and the headless backend implement it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/image.h"
#include "engine/render/render_types.h"
#include "engine/render/texture.h"

namespace engine {

class RenderDevice {
 public:
  RenderDevice();
  virtual ~RenderDevice();
  // Textures may outlive their device (caches released at exit): they check it is still there.
  std::uint64_t deviceId() const { return id_; }
  static bool isLive(std::uint64_t id);
  // Size of what the device draws into, in pixels.
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  // A texture from RGBA pixels (linear filtering); null on failure.
  virtual void* createTexture(const Image& image) = 0;
  // A texture of width x height whose pixels fill writes once, in place: into the memory the
  // device draws from where it keeps the pixels itself (so no second copy stays beside them),
  // else into a scratch buffer that is uploaded and let go. Null on failure or when fill fails.
  // By default, through createTexture(Image).
  using PixelFill = std::function<bool(const PixelRows& rows)>;
  virtual void* createFilledTexture(int width, int height, const PixelFill& fill);
  // A texture the device can draw into (for transitions); null on failure.
  virtual void* createRenderTarget(int width, int height) = 0;
  virtual void destroyTexture(void* native) = 0;
  // Null draws into the frame again.
  virtual void setRenderTarget(void* target) = 0;
  // Fills the frame (or, under a clip, the clip's rectangle) with one colour.
  virtual void clear(Color4B color) = 0;
  // Limits clears and triangles to rect (frame pixels); null lifts the limit.
  virtual void setClip(const PixelRect* rect) = 0;
  // Whether the frame's pixels stay from one frame to the next (the device draws into a frame
  // texture or surface of its own), so that a frame may draw again only what changed.
  virtual bool keepsFrame() const { return false; }
  // Counts clears and triangle batches (into any target): a change means pixels were drawn.
  virtual std::uint64_t drawCount() const { return 0; }
  // One batch: indexed triangles of one texture (null: flat colour) and blend mode.
  virtual void drawTriangles(void* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) = 0;
  // The frame drawn so far (call before present()).
  virtual bool readPixels(Image& out) = 0;
  // Shows the frame (a window) or does nothing (offscreen).
  virtual void present() = 0;
  // Waits until everything submitted is drawn (GL draws asynchronously); for timing.
  virtual void finish() {}
  // Whether vertices must land on whole pixels. SDL's software renderer truncates each vertex,
  // and copies a pair of triangles forming an axis-aligned rectangle as a blit whose right
  // edge is trunc(x) + trunc(w): at fractional positions its pictures crack or overlap inside.
  virtual bool wantsWholePixels() const { return false; }
  // Whether a picture costs less drawn as one quad than as its traced mesh (polygon_sprite.h):
  // true where a driver pays per triangle more than per pixel.
  virtual bool prefersQuads() const { return false; }
  // Whether a batch costs little beyond its pixels (a CPU rasteriser drawing into its own
  // frame), so that a frame may be drawn again in many small rectangles, a pass over the
  // batches each; a GL driver pays for every call.
  virtual bool cheapCalls() const { return false; }
  // The renderer's name for the log ("software", "opengl", ...).
  virtual std::string name() const { return {}; }

  // Wraps a native texture of this device in a Texture (used by the backends).
  Ref<Texture> wrapTexture(void* native, int width, int height, float scale);

 private:
  std::uint64_t id_;
};

}  // namespace engine
