// SDL2 implementation of the render device (picture files are read in image_file.cpp).
#include "engine/backend/sdl_render_device.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/backend/soft_raster.h"
#include "engine/base/log.h"

namespace engine {

static_assert(sizeof(SDL_Vertex) == sizeof(Vertex), "our vertex must match SDL's");
static_assert(offsetof(SDL_Vertex, color) == offsetof(Vertex, color));
static_assert(offsetof(SDL_Vertex, tex_coord) == offsetof(Vertex, u));

void ensureSdlCore() {
  static bool done = false;
  if (done) return;
  done = true;
  if (SDL_WasInit(0) == 0) SDL_Init(0);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

int renderDriverIndex(const std::string& name) {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
  }
  return -1;
}

std::string rendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "";
}

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height, bool shows)
    : renderer_(renderer), surface_(surface), width_(width), height_(height), shows_(shows),
      software_(rendererName(renderer) == "software") {}

std::string SdlRenderDevice::name() const { return rendererName(renderer_); }

SdlRenderDevice::~SdlRenderDevice() {
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (presented_) SDL_DestroyTexture(presented_);
  if (presenter_) SDL_DestroyRenderer(presenter_);
}

void* SdlRenderDevice::createTexture(const Image& image) {
  if (image.empty()) return nullptr;
  return createFilledTexture(image.width, image.height, [&image](const PixelRows& rows) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
      const std::uint8_t* from = &image.rgba[static_cast<std::size_t>(y) * rowBytes];
      std::uint8_t* to = rows.pixels + std::ptrdiff_t{y} * rows.pitch;
      if (rows.order == PixelOrder::Rgba) {
        std::memcpy(to, from, rowBytes);
        continue;
      }
      for (std::size_t i = 0; i < rowBytes; i += 4) {
        to[i] = from[i + 2];
        to[i + 1] = from[i + 1];
        to[i + 2] = from[i];
        to[i + 3] = from[i + 3];
      }
    }
    return true;
  });
}

void* SdlRenderDevice::createFilledTexture(int width, int height, const PixelFill& fill) {
  if (width <= 0 || height <= 0) return nullptr;
  if (software_) {
    // SDL's software renderer keeps a streaming texture of a format it draws natively as one
    // surface and lends out that surface's pixels: the picture is decoded straight into it,
    // and our rasteriser draws from the same pixels (0xAARRGGBB words), so they exist once.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!t) {
      FLUMO_LOGE("texture of %dx%d failed: %s", width, height, SDL_GetError());
      return nullptr;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
      FLUMO_LOGE("texture of %dx%d cannot be written: %s", width, height, SDL_GetError());
      SDL_DestroyTexture(t);
      return nullptr;
    }
    const bool filled = fill(PixelRows{static_cast<std::uint8_t*>(pixels), width, height, pitch, PixelOrder::Bgra});
    SDL_UnlockTexture(t);
    if (!filled) {
      SDL_DestroyTexture(t);
      return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (surface_) pixelViews_[t] = PixelView{static_cast<std::uint32_t*>(pixels), width, height, pitch / 4};
    return t;
  }
  // A GL driver keeps the pixels on its side of the upload: ours only live until then, and
  // are never zero-filled first.
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  std::unique_ptr<std::uint8_t[]> scratch(new (std::nothrow) std::uint8_t[bytes]);
  if (!scratch || !fill(PixelRows{scratch.get(), width, height, width * 4, PixelOrder::Rgba})) return nullptr;
  // ABGR8888 is R, G, B, A in memory on a little-endian host: the rows' byte order.
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) {
    FLUMO_LOGE("texture of %dx%d failed: %s", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(t, nullptr, scratch.get(), width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

void* SdlRenderDevice::createRenderTarget(int width, int height) {
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

void SdlRenderDevice::destroyTexture(void* native) {
  if (!native) return;
  pixelViews_.erase(native);
  if (target_ == native) target_ = nullptr;
  SDL_DestroyTexture(static_cast<SDL_Texture*>(native));
}

bool SdlRenderDevice::useFrameTexture() {
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
  if (!frame_) return false;
  SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  SDL_SetRenderTarget(renderer_, frame_);
  return true;
}

void SdlRenderDevice::setRenderTarget(void* target) {
  target_ = target;
  SDL_SetRenderTarget(renderer_, target ? static_cast<SDL_Texture*>(target) : frame_);
}

void SdlRenderDevice::clear(Color4B c) {
  ++draws_;
  noteDrawn();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  if (!clipped_) {
    SDL_RenderClear(renderer_);
    return;
  }
  // SDL's clear ignores the clip rectangle; a fill keeps to it.
  const SDL_Rect r{clip_.x0, clip_.y0, clip_.width(), clip_.height()};
  SDL_RenderFillRect(renderer_, &r);
}

void SdlRenderDevice::setClip(const PixelRect* rect) {
  clipped_ = rect != nullptr;
  if (rect) clip_ = *rect;
  const SDL_Rect r = rect ? SDL_Rect{rect->x0, rect->y0, rect->width(), rect->height()} : SDL_Rect{};
  SDL_RenderSetClipRect(renderer_, rect ? &r : nullptr);
}

namespace {

// The two triangles at indices[i .. i + 6) cover an axis-aligned rectangle of one colour.
bool solidRectangle(const Vertex* v, const int* idx, SDL_FRect* out, Color4B* color) {
  const Vertex* p[6];
  for (int k = 0; k < 6; ++k) p[k] = &v[idx[k]];
  float x0 = p[0]->x, x1 = p[0]->x, y0 = p[0]->y, y1 = p[0]->y;
  for (const Vertex* q : p) {
    if (!(q->color == p[0]->color)) return false;
    x0 = std::min(x0, q->x);
    x1 = std::max(x1, q->x);
    y0 = std::min(y0, q->y);
    y1 = std::max(y1, q->y);
  }
  // Every vertex on a corner; each triangle with three different corners; together all four.
  int seen = 0;
  for (int t = 0; t < 2; ++t) {
    int mine = 0;
    for (int k = 0; k < 3; ++k) {
      const Vertex* q = p[t * 3 + k];
      bool onX = q->x == x0 || q->x == x1, onY = q->y == y0 || q->y == y1;
      if (!onX || !onY) return false;
      int corner = (q->x == x1 ? 1 : 0) | (q->y == y1 ? 2 : 0);
      if (mine & (1 << corner)) return false;
      mine |= 1 << corner;
    }
    seen |= mine;
  }
  if (seen != 15 || x1 <= x0 || y1 <= y0) return false;
  *out = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
  *color = p[0]->color;
  return true;
}

}  // namespace

void SdlRenderDevice::drawTriangles(void* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                                    const int* indices, int indexCount) {
  ++draws_;
  noteDrawn();
  if (surface_ && !target_) {
    const auto copy = texture ? pixelViews_.find(texture) : pixelViews_.end();
    if (!texture || copy != pixelViews_.end()) {
      // Our own rasteriser, straight into the frame; SDL's queued clears and fills go first.
      SDL_RenderFlush(renderer_);
      RasterImage frame{static_cast<std::uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch / 4};
      RasterImage picture;
      if (texture) {
        picture = RasterImage{copy->second.pixels, copy->second.width, copy->second.height, copy->second.pitch};
      }
      rasterTriangles(frame, texture ? &picture : nullptr, blend, vertices, indices, indexCount,
                      clipped_ ? &clip_ : nullptr);
      return;
    }
  }
  if (!texture && blend == BlendMode::Opaque) {
    // Opaque flat rectangles (backgrounds, bands, straight lines) as fills: in software a fill
    // costs a tenth of the same two triangles. Other triangles keep their place in between.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    int runStart = 0;
    for (int i = 0; i + 6 <= indexCount; i += 3) {
      SDL_FRect rect;
      Color4B c;
      if (!solidRectangle(vertices, indices + i, &rect, &c)) continue;
      if (i > runStart) {
        SDL_RenderGeometry(renderer_, nullptr, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount,
                           indices + runStart, i - runStart);
      }
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &rect);
      i += 3;
      runStart = i + 3;
    }
    if (runStart < indexCount) {
      SDL_RenderGeometry(renderer_, nullptr, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount,
                         indices + runStart, indexCount - runStart);
    }
    return;
  }
  SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                       : blend == BlendMode::Opaque ? SDL_BLENDMODE_NONE
                                                    : SDL_BLENDMODE_BLEND;
  auto* tex = static_cast<SDL_Texture*>(texture);
  if (tex) {
    SDL_SetTextureBlendMode(tex, mode);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, mode);
  }
  SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount, indices, indexCount);
}

bool SdlRenderDevice::readPixels(Image& out) {
  out.width = width_;
  out.height = height_;
  out.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
  SDL_Rect all{0, 0, width_, height_};
  if (SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_ABGR8888, out.rgba.data(), width_ * 4) != 0) {
    FLUMO_LOGE("reading the frame failed: %s", SDL_GetError());
    return false;
  }
  return true;
}

void SdlRenderDevice::finish() {
  // Reading one pixel waits for every queued draw (GL drivers draw behind the caller's back).
  if (surface_) return;
  std::uint32_t pixel = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
}

void SdlRenderDevice::present() {
  if (window_) {
    presentToWindow();
    return;
  }
  if (presenter_) {
    // Our surface, uploaded once and shown by the window's renderer.
    SDL_RenderFlush(renderer_);
    SDL_UpdateTexture(presented_, nullptr, surface_->pixels, surface_->pitch);
    show(presenter_, presented_);
    return;
  }
  if (surface_) return;
  if (!shows_) {
    // Offscreen GL: hand the frame's commands to the driver so they do not pile up.
    SDL_RenderFlush(renderer_);
    return;
  }
  if (!frame_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  // The frame texture as it was last shown: the window keeps showing it.
  if (draws_ == presentedDraws_ && !showAll_) return;
  presentedDraws_ = draws_;
  showAll_ = false;
  SDL_SetRenderTarget(renderer_, nullptr);
  show(renderer_, frame_);
  SDL_SetRenderTarget(renderer_, frame_);
}

void SdlRenderDevice::show(SDL_Renderer* window, SDL_Texture* frame) {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(window, &ow, &oh);
  output_ = SDL_Point{ow, oh};
  float scale = std::min(static_cast<float>(ow) / width_, static_cast<float>(oh) / height_);
  float w = width_ * scale, h = height_ * scale;
  float x = (ow - w) / 2, y = (oh - h) / 2;
  shown_ = SDL_Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
  SDL_SetRenderDrawBlendMode(window, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(window, 0, 0, 0, 255);
  // Only the bars beside or above and below the frame: the frame covers the rest.
  const SDL_Rect bars[4] = {{0, 0, ow, shown_.y}, {0, shown_.y + shown_.h, ow, oh - shown_.y - shown_.h},
                            {0, shown_.y, shown_.x, shown_.h}, {shown_.x + shown_.w, shown_.y, ow - shown_.x - shown_.w, shown_.h}};
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(window, &bar);
  }
  // A plain copy: SDL's software renderer turns a scaled copy into a scaled blit, whereas two
  // window-sized triangles overflow its rasteriser and crash it. The frame texture is never
  // drawn tinted, so the copy cannot pick up a stale colour modulation.
  SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(frame, 255, 255, 255);
  SDL_SetTextureAlphaMod(frame, 255);
  // Shown at its own size, the frame is copied texel for texel (no filtering to pay for).
  const bool oneToOne = shown_.w == width_ && shown_.h == height_;
  SDL_SetTextureScaleMode(frame, oneToOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_RenderCopy(window, frame, nullptr, &shown_);
  SDL_RenderPresent(window);
}

bool SdlRenderDevice::presentThrough(SDL_Renderer* window) {
  presented_ = SDL_CreateTexture(window, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
  if (!presented_) return false;
  presenter_ = window;
  return true;
}

}  // namespace engine
