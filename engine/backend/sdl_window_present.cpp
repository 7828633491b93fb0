// Presenting the software device's frame straight into its window's surface: no renderer and no
// GL framebuffer between the frame and the screen. The device notes every rectangle it draws
// into (the redraw's clips); a present copies those rectangles, scaled to where the frame is
// shown, and sends only them to the screen. Nothing drawn, nothing sent.
#include <algorithm>
#include <cstring>

#include "engine/backend/sdl_render_device.h"
#include "engine/base/log.h"

namespace engine {

namespace {

// Beyond this many rectangles a frame is sent whole (each costs the window system a request).
constexpr std::size_t kMaxSentRectangles = 64;

// ceil(a * b / c) for non-negative values.
int scaleUp(int a, int b, int c) { return static_cast<int>((static_cast<long long>(a) * b + c - 1) / c); }

}  // namespace

bool SdlRenderDevice::presentToSurfaceOf(SDL_Window* window) {
  if (!surface_ || !window) return false;
  SDL_Surface* ws = SDL_GetWindowSurface(window);
  if (!ws) {
    FLUMO_LOGW("FLUMO: the window has no surface of its own (%s)", SDL_GetError());
    return false;
  }
  window_ = window;
  changed_.reserve(kMaxSentRectangles);
  sent_.reserve(kMaxSentRectangles);
  return true;
}

void SdlRenderDevice::noteDrawn() {
  if (!window_ || target_ || changedAll_) return;
  if (!clipped_ || changed_.size() >= kMaxSentRectangles) {
    changedAll_ = true;
    return;
  }
  // The redraw draws every batch under one clip before the next: a clip is noted once.
  const PixelRect& last = changed_.empty() ? PixelRect{} : changed_.back();
  if (changed_.empty() || last.x0 != clip_.x0 || last.y0 != clip_.y0 || last.x1 != clip_.x1 || last.y1 != clip_.y1) {
    changed_.push_back(clip_);
  }
}

// The frame scaled to fit the window with its ratio kept, centred; the table of which frame
// column and row each shown pixel takes, so that any rectangle copies the pixels a whole copy
// would.
void SdlRenderDevice::placeInWindow(int ww, int wh) {
  windowSize_ = SDL_Point{ww, wh};
  output_ = windowSize_;
  const float scale = std::min(static_cast<float>(ww) / width_, static_cast<float>(wh) / height_);
  const int w = std::max(1, static_cast<int>(width_ * scale)), h = std::max(1, static_cast<int>(height_ * scale));
  shown_ = SDL_Rect{(ww - w) / 2, (wh - h) / 2, w, h};
  columns_.resize(static_cast<std::size_t>(w));
  rows_.resize(static_cast<std::size_t>(h));
  for (int x = 0; x < w; ++x) columns_[std::size_t(x)] = static_cast<int>(static_cast<long long>(x) * width_ / w);
  for (int y = 0; y < h; ++y) rows_[std::size_t(y)] = static_cast<int>(static_cast<long long>(y) * height_ / h);
}

// Copies the frame's pixels of r to the window's; returns the window's rectangle they cover.
// A shown pixel belongs to r when the frame pixel it takes lies in r.
SDL_Rect SdlRenderDevice::copyToWindow(const PixelRect& r) {
  const int x0 = std::max(0, r.x0), y0 = std::max(0, r.y0), x1 = std::min(width_, r.x1), y1 = std::min(height_, r.y1);
  if (x0 >= x1 || y0 >= y1) return SDL_Rect{0, 0, 0, 0};
  const int sx0 = scaleUp(x0, shown_.w, width_), sx1 = scaleUp(x1, shown_.w, width_);
  const int sy0 = scaleUp(y0, shown_.h, height_), sy1 = scaleUp(y1, shown_.h, height_);
  if (sx0 >= sx1 || sy0 >= sy1) return SDL_Rect{0, 0, 0, 0};
  SDL_Surface* ws = windowSurface_;
  const auto* from = static_cast<const std::uint8_t*>(surface_->pixels);
  auto* to = static_cast<std::uint8_t*>(ws->pixels);
  const bool oneToOne = shown_.w == width_;
  for (int y = sy0; y < sy1; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::size_t>(rows_[std::size_t(y)]) * surface_->pitch);
    auto* dst = reinterpret_cast<std::uint32_t*>(to + static_cast<std::size_t>(shown_.y + y) * ws->pitch) + shown_.x;
    if (oneToOne) {
      std::memcpy(dst + sx0, src + sx0, static_cast<std::size_t>(sx1 - sx0) * 4);
    } else {
      for (int x = sx0; x < sx1; ++x) dst[x] = src[columns_[std::size_t(x)]];
    }
  }
  return SDL_Rect{shown_.x + sx0, shown_.y + sy0, sx1 - sx0, sy1 - sy0};
}

void SdlRenderDevice::presentToWindow() {
  SDL_RenderFlush(renderer_);
  SDL_Surface* ws = SDL_GetWindowSurface(window_);
  if (!ws) return;
  if (ws != windowSurface_ || ws->w != windowSize_.x || ws->h != windowSize_.y) {
    // A new surface (the window was resized): its pixels are not ours yet.
    windowSurface_ = ws;
    plainCopy_ = ws->format->BytesPerPixel == 4 && ws->format->Rmask == 0x00ff0000u &&
                 ws->format->Gmask == 0x0000ff00u && ws->format->Bmask == 0x000000ffu;
    placeInWindow(ws->w, ws->h);
    showAll_ = true;
  }
  const bool whole = showAll_ || changedAll_;
  if (!whole && changed_.empty()) return;
  if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
  if (!plainCopy_) {
    // Another pixel layout: SDL's blitter converts, the whole frame at a time.
    if (showAll_) SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    SDL_Rect shown = shown_;
    SDL_BlitScaled(surface_, nullptr, ws, &shown);
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    SDL_UpdateWindowSurface(window_);
  } else if (whole) {
    if (showAll_) SDL_FillRect(ws, nullptr, 0);
    copyToWindow(PixelRect{0, 0, width_, height_});
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    SDL_UpdateWindowSurface(window_);
  } else {
    sent_.clear();
    for (const PixelRect& r : changed_) {
      const SDL_Rect out = copyToWindow(r);
      if (out.w > 0 && out.h > 0) sent_.push_back(out);
    }
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    if (!sent_.empty()) SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size()));
  }
  changed_.clear();
  changedAll_ = false;
  showAll_ = false;
}

}  // namespace engine
