// Gamepads in the window backend, through SDL's virtual game controller: plugged in while the
// window runs, its D-pad, stick and A/B/Y buttons reach the scene as the arrows, Enter, the back
// key and O; pulling it out lets held buttons go.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/view.h"

using namespace engine;

namespace {

struct GamepadTest : ::testing::Test {
  Director* d = Director::getInstance();
  std::string log;
  int device = -1;
  SDL_Joystick* stick = nullptr;

  void SetUp() override {
    d->shutdown();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // The dummy window never has the focus, and SDL drops pad input for an unfocused app.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    openWindow();
  }
  void openWindow() {
    auto view = createWindowView("Test", 360, 640);
    if (!view) GTEST_SKIP() << "no window on this machine";
    d->setView(std::move(view));
    auto scene = Scene::create();
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode k, Event*) { log += "d" + std::to_string(static_cast<int>(k)) + " "; };
    keys->onKeyReleased = [this](KeyCode k, Event*) { log += "u" + std::to_string(static_cast<int>(k)) + " "; };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene.get());
    d->runWithScene(scene);
    pump();  // the window opens the pads already plugged in
  }
  void TearDown() override {
    unplug();
    d->shutdown();
  }
  void plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    pump();
  }
  void unplug() {
    if (stick) SDL_JoystickClose(stick);
    stick = nullptr;
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    device = -1;
    if (d->hasView()) pump();
  }
  void pump() {
    d->getView()->pollEvents();
    d->update(1.0f / 60);
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    pump();
  }
  void axis(SDL_GameControllerAxis a, int value) {
    SDL_JoystickSetVirtualAxis(stick, a, static_cast<Sint16>(value));
    pump();
  }
  static std::string k(KeyCode key, bool down) { return (down ? "d" : "u") + std::to_string(static_cast<int>(key)) + " "; }
};

TEST_F(GamepadTest, ButtonsAndStickArriveAsTheGamesKeys) {
  plug();
  ASSERT_TRUE(SDL_IsGameController(device)) << "SDL gives the virtual pad no controller mapping";
  struct Case { SDL_GameControllerButton button; KeyCode key; } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, KeyCode::Enter},         {SDL_CONTROLLER_BUTTON_B, KeyCode::Back},
      {SDL_CONTROLLER_BUTTON_Y, KeyCode::O},             {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::UpArrow},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DownArrow}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RightArrow}, {SDL_CONTROLLER_BUTTON_START, KeyCode::Pause},
  };
  for (const Case& c : cases) {
    log.clear();
    button(c.button, true);
    button(c.button, false);
    EXPECT_EQ(log, k(c.key, true) + k(c.key, false)) << SDL_GameControllerGetStringForButton(c.button);
  }
  log.clear();
  button(SDL_CONTROLLER_BUTTON_X, true);  // no key of the game
  button(SDL_CONTROLLER_BUTTON_X, false);
  EXPECT_EQ(log, "");

  // The stick: a firm push presses, a wobble keeps it, the middle lets go, the far side switches.
  log.clear();
  axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 12000);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_EQ(log, k(KeyCode::RightArrow, true) + k(KeyCode::RightArrow, false));
  log.clear();
  axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // up
  axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);   // straight to down
  axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(log, k(KeyCode::UpArrow, true) + k(KeyCode::UpArrow, false) + k(KeyCode::DownArrow, true) +
                     k(KeyCode::DownArrow, false));
}

TEST_F(GamepadTest, APadPluggedInBeforeTheWindowOpensWorks) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);  // keeps the pad while no window is open
  plug();
  d->shutdown();  // the window and its gamepads go; the pad stays plugged in
  openWindow();
  log.clear();
  button(SDL_CONTROLLER_BUTTON_Y, true);
  button(SDL_CONTROLLER_BUTTON_Y, false);
  EXPECT_EQ(log, k(KeyCode::O, true) + k(KeyCode::O, false));
  unplug();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(GamepadTest, APadPulledOutLetsItsHeldButtonsGo) {
  plug();
  button(SDL_CONTROLLER_BUTTON_A, true);
  axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  log.clear();
  unplug();
  EXPECT_EQ(log, k(KeyCode::LeftArrow, false) + k(KeyCode::Enter, false));
  // Plugged in again, it works as before.
  plug();
  log.clear();
  button(SDL_CONTROLLER_BUTTON_B, true);
  button(SDL_CONTROLLER_BUTTON_B, false);
  EXPECT_EQ(log, k(KeyCode::Back, true) + k(KeyCode::Back, false));
}

}  // namespace
