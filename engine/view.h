// A place to draw the frame: a desktop window or an offscreen frame. The view owns its render
// device and turns the platform's input into the director's queued input.
#pragma once
#include <memory>
#include <string>

#include "engine/types.h"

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

// An offscreen frame of this size drawn by the software renderer (byte-identical runs).
std::unique_ptr<View> createHeadlessView(int width, int height);
// A desktop window showing a frame of this size, scaled down to fit the screen and keeping its
// ratio when resized; an accelerated renderer where there is one, software otherwise. Null (with
// a log line) when no window can be opened.
std::unique_ptr<View> createWindowView(const std::string& title, int frameWidth, int frameHeight);

// Whether a window can be shown: false (with the reason) when the only video drivers left are
// the invisible ones (SDL's "offscreen" or "dummy"), unless SDL_VIDEODRIVER asked for that one.
bool windowSystemAvailable(std::string* why);

// The kind of view the app shell chose (see setViewChoice in app_shell.h), headless 720x1280 when
// nothing was chosen.
std::unique_ptr<View> createChosenView(const std::string& title);

}  // namespace engine
