// What the desktop window and the browser's canvas share: an SDL window with its render device,
// and SDL's mouse, finger, key and text events turned into the director's touches and keys. The
// left mouse button is one finger, every finger of a touch screen is a touch, Escape / Back /
// Backspace are the back key (Backspace deletes instead while a text box edits), gamepads are keys
// (sdl_gamepad.h). Each view says where a pixel of the pointer lands and handles its own window
// events.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/sdl_gamepad.h"
#include "engine/backend/sdl_render_device.h"
#include "engine/input/event.h"
#include "engine/scene/view.h"

namespace engine {

class Director;

// The game's key for an SDL key (KeyCode::None for keys the game has no use for).
KeyCode sdlKeyCode(SDL_Keycode k, bool textEditing);

class SdlView : public View {
 public:
  SdlView(SDL_Window* window, std::unique_ptr<SdlRenderDevice> device, int frameWidth, int frameHeight);
  ~SdlView() override;
  Size getFrameSize() const override { return Size(static_cast<float>(w_), static_cast<float>(h_)); }
  RenderDevice& device() override { return *device_; }
  bool isHeadless() const override { return false; }
  void setTitle(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }

 protected:
  // Points of the visible area at a pixel of the pointer's coordinates.
  virtual Vec2 pixelToPoints(float x, float y) const = 0;
  // The extent of the pointer's coordinates: a finger (0..1) is scaled by it, and a release
  // outside it is no tap.
  virtual SDL_Point pointerArea() const = 0;
  // While the left button is held (the desktop keeps the mouse while it is dragged out).
  virtual void pointerHeld(bool held) { (void)held; }
  // Whether SDL's text events are the typing (the page may have a field of its own).
  virtual bool takesSdlText() const { return true; }
  // An event that is none of the input above (quit, window events).
  virtual void handleOther(Director* d, const SDL_Event& e) { (void)d, (void)e; }

  // SDL's text input is on only while a text box edits; true when that changed now.
  bool syncTextInput(Director* d);
  bool textInputOn() const { return textInput_; }
  // Reads every pending SDL event: gamepads, then the input, then handleOther.
  void pollSdlEvents(Director* d);
  // Every held touch ends as cancelled (focus lost, minimised, page hidden).
  void cancelHeld(Director* d);

  SDL_Window* window_;
  std::unique_ptr<SdlRenderDevice> device_;
  int w_, h_;

 private:
  bool handleInput(Director* d, const SDL_Event& e);

  bool mouseDown_ = false;
  bool textInput_ = false;
  Vec2 lastMouse_;
  std::vector<std::pair<int, Vec2>> fingers_;
  Gamepads gamepads_;
};

}  // namespace engine
