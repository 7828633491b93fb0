// The window backend on SDL's dummy video driver: platform events in, the director's touches,
// keys and lifecycle hooks out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/view.h"

using namespace engine;

namespace {

// Feeds pushed SDL events to a window view and checks what the director passes on. SetUp installs
// the view and a scene whose listeners append short codes to log: b with the touch id, m, e and c
// for touches, k with the key code for releases. The mouse and key helpers just queue events; pump
// then polls the view and updates the director once. The director is one shared instance, so it is
// shut down before and after each test.
struct WindowInput : ::testing::Test {
  Director* d = Director::getInstance();
  std::string log;
  Vec2 last;

  void SetUp() override {
    d->shutdown();
    // SDL picks its video driver when video starts, so the hint has to be set before the window is
    // created.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    auto view = createWindowView("Test", 720, 1280);
    // A skip here leaves out the test body, but TearDown still runs, so shutdown must also work
    // without a view.
    if (!view) GTEST_SKIP() << "no window on this machine";
    d->setView(std::move(view));
    d->setDesignResolutionSize(360, 640, ResolutionPolicy::FixedWidth);
    auto scene = Scene::create();
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](Touch* t, Event*) { log += "b" + std::to_string(t->getId()) + " "; last = t->getLocation(); return true; };
    touch->onTouchMoved = [this](Touch* t, Event*) { log += "m "; last = t->getLocation(); };
    touch->onTouchEnded = [this](Touch*, Event*) { log += "e "; };
    touch->onTouchCancelled = [this](Touch*, Event*) { log += "c "; };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene.get());
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode k, Event*) { log += "k" + std::to_string(static_cast<int>(k)) + " "; };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene.get());
    d->runWithScene(scene);
    d->drawFrame();  // lays the frame out in the window
  }
  void TearDown() override { d->shutdown(); }

  void pump() {
    d->getView()->pollEvents();
    d->update(1.0f / 60);
  }
  Vec2 windowPointFor(Vec2 fraction) {
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(windowId()), &w, &h);
    return Vec2(fraction.x * w, fraction.y * h);
  }
  // Tries ids 1 to 15, because SDL numbers windows from 1; a result of 0 means none was found.
  static Uint32 windowId() {
    for (Uint32 id = 1; id < 16; ++id) {
      if (SDL_GetWindowFromID(id)) return id;
    }
    return 0;
  }
  void mouse(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    // The members of SDL_Event share storage, so just the one matching the type is filled. Any
    // type other than motion is treated as a left button event.
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = windowId();
      e.motion.x = static_cast<int>(at.x);
      e.motion.y = static_cast<int>(at.y);
    } else {
      e.button.windowID = windowId();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(at.x);
      e.button.y = static_cast<int>(at.y);
    }
    SDL_PushEvent(&e);
  }
  void key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
};

TEST_F(WindowInput, LeftMouseIsOneFingerInPointsOfTheVisibleArea) {
  mouse(SDL_MOUSEBUTTONDOWN, windowPointFor(Vec2(0.5f, 0.5f)));
  mouse(SDL_MOUSEMOTION, windowPointFor(Vec2(0.25f, 0.75f)));
  mouse(SDL_MOUSEBUTTONUP, windowPointFor(Vec2(0.25f, 0.75f)));
  pump();
  EXPECT_EQ(log, "b0 m e ");
  // A quarter across, three quarters down: (90, 160) in points, within a window pixel.
  EXPECT_NEAR(last.x, 90, 1.5);
  // Window y runs down and points run up: 0.75 * 1280 = 960 pixels is 480 points from the top at
  // scale 2, and 640 - 480 = 160.
  EXPECT_NEAR(last.y, 160, 1.5);
}

TEST_F(WindowInput, EscapeAndBackspaceAreTheBackKeyUnlessATextBoxEdits) {
  key(SDLK_ESCAPE, true);
  key(SDLK_ESCAPE, false);
  key(SDLK_BACKSPACE, true);
  key(SDLK_BACKSPACE, false);
  pump();
  EXPECT_EQ(log, "k6 k6 ");
  log.clear();
  d->setTextInputActive(true);
  key(SDLK_BACKSPACE, true);
  key(SDLK_BACKSPACE, false);
  pump();
  EXPECT_EQ(log, "k7 ");
  d->setTextInputActive(false);
}

TEST_F(WindowInput, TypedTextReachesTheTextEventOnlyWhileATextBoxEdits) {
  std::string typed;
  d->getEventDispatcher()->addCustomEventListener(kTextInputEvent, [&](EventCustom* e) {
    typed += *static_cast<const std::string*>(e->getUserData());
  });
  auto text = [](const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, s, sizeof e.text.text);
    SDL_PushEvent(&e);
  };
  text("no");
  // This pump has to come before editing is switched on, or "no" would still be queued and arrive
  // as typed text.
  pump();
  d->setTextInputActive(true);
  text("h\xC3\xA9");
  pump();
  d->setTextInputActive(false);
  EXPECT_EQ(typed, "h\xC3\xA9");
}

TEST_F(WindowInput, CloseEndsTheAppAndMinimiseGoesToTheBackground) {
  std::string life;
  d->onEnterBackground = [&] { life += "bg "; };
  d->onEnterForeground = [&] { life += "fg "; };
  mouse(SDL_MOUSEBUTTONDOWN, windowPointFor(Vec2(0.5f, 0.5f)));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId();
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&e);
  // SDL_PushEvent copies the event, so the same variable can carry the restore straight after the
  // minimise.
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&e);
  pump();
  EXPECT_EQ(life, "bg fg ");
  EXPECT_EQ(log, "b0 c ");  // the held touch is cancelled on the way out
  EXPECT_FALSE(d->hasEnded());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  pump();
  EXPECT_TRUE(d->hasEnded());
}

// Losing the focus cancels the held touch and reaches the running scene through the director.
TEST_F(WindowInput, FocusLossReachesTheRunningScene) {
  struct Listening : Scene {
    int lost = 0;
    void onFocusLost() override { ++lost; }
  };
  Ref<Listening> scene = engine::create<Listening>();
  d->replaceScene(scene);
  pump();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId();
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  pump();
  EXPECT_EQ(scene->lost, 1);
  // The Pause key of a keyboard is the game's pause key.
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.windowID = windowId();
  k.key.keysym.sym = SDLK_PAUSE;
  std::string heard;
  auto keys = EventListenerKeyboard::create();
  keys->onKeyPressed = [&](KeyCode key, Event*) { heard += std::to_string(int(key)); };
  d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene.get());
  SDL_PushEvent(&k);
  pump();
  EXPECT_EQ(heard, std::to_string(int(KeyCode::Pause)));
}

TEST_F(WindowInput, ScreenshotsAreTheFrameWhateverTheWindowSize) {
  Image img;
  ASSERT_TRUE(d->readFrame(img));
  // The size is the view's 720 by 1280 pixels, not the design's 360 by 640 points.
  EXPECT_EQ(img.width, 720);
  EXPECT_EQ(img.height, 1280);
}

}  // namespace
