// The gamepad mapping. The stick presses its arrow past a firm push and lets it go only once it
// is nearly back in the middle, so a resting thumb neither flickers nor repeats.
#include "engine/backend/sdl_gamepad.h"

#include <cstdlib>

#include "engine/scene/director.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// Turns SDL controller events into key presses and releases queued on the director. handle() opens
// a pad when SDL announces it and finds the pad for later events by its joystick instance id. Each
// open pad remembers which arrows its stick holds and which mapped buttons are down, so a key is
// queued only when that state changes. The same record lets release() lift what a pad still holds
// when it is unplugged.
constexpr int kStickPress = 16000;
// Between the two limits the stick keeps its state: a reading of 12000 holds the arrow when coming
// back from 20000, but presses nothing when coming from 0.
constexpr int kStickRelease = 8000;

KeyCode keyForButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::DownArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::RightArrow;
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::Enter;
    case SDL_CONTROLLER_BUTTON_B: return KeyCode::Back;
    case SDL_CONTROLLER_BUTTON_Y: return KeyCode::O;
    case SDL_CONTROLLER_BUTTON_START: return KeyCode::Pause;
    default: return KeyCode::None;
  }
}

}  // namespace

Gamepads::Gamepads() {
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!started_) FLUMO_LOGW("no gamepads: %s", SDL_GetError());
}

Gamepads::~Gamepads() {
  // Controllers are closed while the subsystem that owns them is still running.
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The pointer leads into pads_, so it is good only until a pad is added or erased.
Gamepads::Pad* Gamepads::find(SDL_JoystickID id) {
  for (Pad& p : pads_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

void Gamepads::stick(Director* d, Pad& pad, bool horizontal, int value) {
  int& held = horizontal ? pad.stickX : pad.stickY;
  // SDL's y axis points down: a push up is negative.
  const int want = value <= -kStickPress ? -1 : value >= kStickPress ? 1 : std::abs(value) < kStickRelease ? 0 : held;
  if (want == held) return;
  auto arrow = [horizontal](int way) {
    if (horizontal) return way < 0 ? KeyCode::LeftArrow : KeyCode::RightArrow;
    return way < 0 ? KeyCode::UpArrow : KeyCode::DownArrow;
  };
  // The old arrow goes up before the new one goes down: a jump from -20000 to 20000 on x queues
  // LeftArrow up, then RightArrow down.
  if (held != 0) d->queueKey(arrow(held), false);
  if (want != 0) d->queueKey(arrow(want), true);
  held = want;
}

void Gamepads::release(Director* d, Pad& pad) {
  // A value of 0 is below kStickRelease, so stick() lifts whatever arrow that axis holds.
  stick(d, pad, true, 0);
  stick(d, pad, false, 0);
  // A pad pulled out while a button is held lets the button go.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    if (pad.buttons & (1u << b)) d->queueKey(keyForButton(static_cast<Uint8>(b)), false);
  }
  pad.buttons = 0;
}

bool Gamepads::handle(Director* d, const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) {
        FLUMO_LOGW("gamepad %d not opened: %s", e.cdevice.which, SDL_GetError());
        return true;
      }
      // The added event carries a device index, while the other events carry the instance id, so
      // the id is read from the opened controller.
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (find(id)) {
        // SDL counts opens of a controller, so this drops only the extra one and the listed pad
        // stays open.
        SDL_GameControllerClose(c);  // already open (listed at start and announced again)
        return true;
      }
      pads_.push_back({id, c});
      FLUMO_LOGI("gamepad: %s", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed");
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      Pad* p = find(e.cdevice.which);
      if (!p) return true;
      // The keys are lifted first, because the erase below leaves p dangling.
      release(d, *p);
      SDL_GameControllerClose(p->controller);
      std::erase_if(pads_, [id = e.cdevice.which](const Pad& q) { return q.id == id; });
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const KeyCode k = keyForButton(e.cbutton.button);
      Pad* p = find(e.cbutton.which);
      if (k == KeyCode::None || !p) return true;
      const unsigned bit = 1u << e.cbutton.button;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (down == ((p->buttons & bit) != 0)) return true;  // no change
      p->buttons = down ? p->buttons | bit : p->buttons & ~bit;
      d->queueKey(k, down);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* p = find(e.caxis.which);
      if (!p) return true;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick(d, *p, true, e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick(d, *p, false, e.caxis.value);
      return true;
    }
    default: return false;
  }
}

}  // namespace engine
