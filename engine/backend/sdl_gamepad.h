// Gamepads through SDL's game-controller API, plugged in before or during a run, turned into the
// keys the game already knows: the D-pad and the left stick are the arrows, A is Enter, B the
// back key, Y the O key (the level options). Scenes and bonus games see one input path.
#pragma once
#include <SDL.h>

#include <vector>

namespace engine {

class Director;

class Gamepads {
 public:
  // Starts SDL's game-controller subsystem (its device-added events open the pads).
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Turns a controller event into queued keys; false for any other event.
  bool handle(Director* d, const SDL_Event& e);
  int openCount() const { return static_cast<int>(pads_.size()); }

 private:
  struct Pad {
    SDL_JoystickID id;
    SDL_GameController* controller;
    // Which way the stick holds its arrow on each axis: -1, 0 or 1.
    int stickX = 0, stickY = 0;
    unsigned buttons = 0;  // mapped buttons held down, by bit
  };
  Pad* find(SDL_JoystickID id);
  void stick(Director* d, Pad& pad, bool horizontal, int value);
  void release(Director* d, Pad& pad);

  std::vector<Pad> pads_;
  bool started_ = false;
};

}  // namespace engine
