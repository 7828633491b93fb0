// A place to draw the frame: a desktop window or an offscreen frame. The view owns its render
// device and turns the platform's input into the director's queued input. The director holds
// one; the backends (engine/backend/) make them, through the functions declared below.
#pragma once
#include <memory>
#include <string>

#include "engine/base/types.h"

namespace engine {

class RenderDevice;

class View {
 public:
  virtual ~View() = default;
  // The frame in pixels (the device frame the game lays out for, not the window's size).
  virtual Size getFrameSize() const = 0;
  virtual RenderDevice& device() = 0;
  // Reads pending platform events into the director (touches, keys, window close, focus).
  virtual void pollEvents() {}
  virtual bool isHeadless() const = 0;
  virtual void setTitle(const std::string& title) { (void)title; }
};

// Renderers are SDL's by name: "software", "opengl", "opengles2" (what the machine offers).
// What a headless view draws with when nothing is asked for.
inline constexpr const char* kDefaultHeadlessRenderer = "software";

// An offscreen frame of this size. "software" (byte-identical runs) or a GL renderer of a
// hidden window on SDL's offscreen driver (what a window shows); a GL renderer that cannot
// start falls back to software with a log line. Empty: kDefaultHeadlessRenderer.
std::unique_ptr<View> createHeadlessView(int width, int height, const std::string& renderer = "");
// A desktop window showing a frame of this size, scaled down to fit the screen and keeping its
// ratio when resized. renderer empty: SDL's choice (SDL_RENDER_DRIVER, else an accelerated one),
// software when that fails; a named one that fails falls back the same way. Null (with a log
// line) when no window can be opened.
std::unique_ptr<View> createWindowView(const std::string& title, int frameWidth, int frameHeight,
                                       const std::string& renderer = "");

// The size a window for a frame of this size gets on this screen (the frame scaled down to fit,
// never up); unchanged where no window can be shown. A frame drawn at that size is shown pixel
// for pixel, where a bigger one is drawn whole and then scaled down at every present.
void windowSizeFor(int& frameWidth, int& frameHeight);

// Whether a window can be shown: false (with the reason) when the only video drivers left are
// the invisible ones (SDL's "offscreen" or "dummy"), unless SDL_VIDEODRIVER asked for that one.
bool windowSystemAvailable(std::string* why);

// The app shell's choice of view for Director::createView (set by launchApp; tests may set it).
void setViewChoice(bool headless, int frameWidth, int frameHeight, const std::string& renderer = "");
// The kind of view chosen there, headless 720x1280 when nothing was chosen.
std::unique_ptr<View> createChosenView(const std::string& title);

}  // namespace engine
