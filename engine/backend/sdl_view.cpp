// SDL's input events as the director's touches and keys, for every view with an SDL window.
#include "engine/backend/sdl_view.h"

#include <algorithm>

#include "engine/scene/director.h"

namespace engine {

namespace {
// Drains SDL's event queue and passes input on to the director as queued touches, keys and text.
// Each event is offered to the gamepads first, then to handleInput(), and what neither takes goes
// to handleOther(). The mouse and the fingers share one touch path, with positions converted by
// pixelToPoints(). The view remembers the held mouse button, the fingers that are down and their
// last positions, so that cancelHeld() can end them all.
constexpr int kMouseTouchId = 0;
// Finger ids start above the mouse's 0, so a finger and the mouse never share a touch id.
constexpr int kFingerIdBase = 1;
constexpr std::size_t kFingers = 10;  // a touch screen's usual most; more only grow the list
}  // namespace

KeyCode sdlKeyCode(SDL_Keycode k, bool textEditing) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_BACKSPACE: return textEditing ? KeyCode::Backspace : KeyCode::Back;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_PAUSE: return KeyCode::Pause;
    default: break;
  }
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  return KeyCode::None;
}

SdlView::SdlView(SDL_Window* window, std::unique_ptr<SdlRenderDevice> device, int frameWidth, int frameHeight)
    : window_(window), device_(std::move(device)), w_(frameWidth), h_(frameHeight) {
  fingers_.reserve(kFingers);
}

SdlView::~SdlView() {
  // The device's destructor destroys its renderers, which may belong to this window, so it runs
  // before the window goes.
  device_.reset();
  if (window_) SDL_DestroyWindow(window_);
}

// Calls SDL only when the director's wish differs from the current state, and returns true just
// for such a change.
bool SdlView::syncTextInput(Director* d) {
  const bool want = d->isTextInputActive();
  if (want == textInput_) return false;
  textInput_ = want;
  if (want) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
  return true;
}

void SdlView::pollSdlEvents(Director* d) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!gamepads_.handle(d, e) && !handleInput(d, e)) handleOther(d, e);
  }
}

// Ends each held touch as Cancelled at its last known position. Clearing mouseDown_ also makes
// handleInput() ignore the button release that follows.
void SdlView::cancelHeld(Director* d) {
  if (mouseDown_) {
    d->queueTouch(EventTouch::EventCode::Cancelled, kMouseTouchId, lastMouse_);
    mouseDown_ = false;
    pointerHeld(false);
  }
  for (auto& [id, at] : fingers_) d->queueTouch(EventTouch::EventCode::Cancelled, id, at);
  fingers_.clear();
}

bool SdlView::handleInput(Director* d, const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events under this id; taking them here would count each
      // finger twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      lastMouse_ = pixelToPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      mouseDown_ = true;
      pointerHeld(true);
      d->queueTouch(EventTouch::EventCode::Began, kMouseTouchId, lastMouse_);
      return true;
    case SDL_MOUSEMOTION:
      // Motion without the button held is mere hovering and queues nothing.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
      lastMouse_ = pixelToPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      d->queueTouch(EventTouch::EventCode::Moved, kMouseTouchId, lastMouse_);
      return true;
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return true;
      mouseDown_ = false;
      pointerHeld(false);
      const SDL_Point area = pointerArea();
      // In an area 800 wide, x = 799 is inside and x = 800 is not.
      const bool inside = e.button.x >= 0 && e.button.y >= 0 && e.button.x < area.x && e.button.y < area.y;
      lastMouse_ = pixelToPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      // A release outside the window is no tap.
      d->queueTouch(inside ? EventTouch::EventCode::Ended : EventTouch::EventCode::Cancelled, kMouseTouchId,
                    lastMouse_);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only the low 16 bits of SDL's 64-bit finger id are kept, so ids run from 1 to 65536.
      const int id = kFingerIdBase + static_cast<int>(e.tfinger.fingerId & 0xffff);
      const SDL_Point area = pointerArea();
      // SDL gives finger positions as fractions of the window: 0.5 in an area 800 wide is pixel
      // 400.
      const Vec2 at = pixelToPoints(e.tfinger.x * static_cast<float>(area.x), e.tfinger.y * static_cast<float>(area.y));
      if (e.type == SDL_FINGERDOWN) {
        fingers_.emplace_back(id, at);
        d->queueTouch(EventTouch::EventCode::Began, id, at);
      } else if (e.type == SDL_FINGERMOTION) {
        for (auto& f : fingers_) {
          // Keeps the position current for cancelHeld().
          if (f.first == id) f.second = at;
        }
        d->queueTouch(EventTouch::EventCode::Moved, id, at);
      } else {
        std::erase_if(fingers_, [id](const auto& f) { return f.first == id; });
        d->queueTouch(EventTouch::EventCode::Ended, id, at);
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The keyboard's auto-repeat is swallowed, so a held key queues a single press.
      if (e.key.repeat) return true;
      const KeyCode k = sdlKeyCode(e.key.keysym.sym, d->isTextInputActive());
      if (k != KeyCode::None) d->queueKey(k, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_TEXTINPUT:
      if (d->isTextInputActive() && takesSdlText()) d->queueTextInput(e.text.text);
      return true;
    // False lets pollSdlEvents() pass the event to handleOther().
    default: return false;
  }
}

}  // namespace engine
