// Recorded input replays frame for frame: a session's touches, keys, typed text and focus loss, written as a
// script and run again, reach the scene in the same updates in the same order. Also the new
// script commands and their errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/app/app_script.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/app/input_recorder.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"

using namespace engine;

namespace {

// Logs every input the scene hears with the update it came in.
std::string* g_log = nullptr;
struct FocusLogScene : Scene {
  void onFocusLost() override { *g_log += std::to_string(Director::getInstance()->getTotalFrames()) + ":blur "; }
};
Ref<Scene> loggingScene() {
  Ref<Scene> scene = engine::create<FocusLogScene>();
  Director* d = Director::getInstance();
  auto at = [d] { return std::to_string(d->getTotalFrames()) + ":"; };
  auto touch = EventListenerTouchOneByOne::create();
  auto where = [](Touch* t) { return std::to_string(t->getLocation().x) + "," + std::to_string(t->getLocation().y); };
  touch->onTouchBegan = [=](Touch* t, Event*) { *g_log += at() + "b" + where(t) + " "; return true; };
  touch->onTouchMoved = [=](Touch* t, Event*) { *g_log += at() + "m" + where(t) + " "; };
  touch->onTouchEnded = [=](Touch* t, Event*) { *g_log += at() + "e" + where(t) + " "; };
  touch->onTouchCancelled = [=](Touch* t, Event*) { *g_log += at() + "c" + where(t) + " "; };
  d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene.get());
  auto keys = EventListenerKeyboard::create();
  keys->onKeyPressed = [=](KeyCode k, Event*) { *g_log += at() + "kd" + std::to_string(int(k)) + " "; };
  keys->onKeyReleased = [=](KeyCode k, Event*) { *g_log += at() + "ku" + std::to_string(int(k)) + " "; };
  d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene.get());
  d->getEventDispatcher()->addCustomEventListener(kTextInputEvent, [=](EventCustom* e) {
    *g_log += at() + "t[" + *static_cast<const std::string*>(e->getUserData()) + "] ";
  });
  return scene;
}

TEST(InputRecorder, ASessionReplaysFrameForFrame) {
  using Code = EventTouch::EventCode;
  // The session: input queued before these updates (counted from the recording's start).
  struct Step {
    int update;
    std::function<void(Director*)> queue;
  };
  const Step session[] = {
      {1, [](Director* d) { d->queueTouch(Code::Began, 0, {10.25f, 20.5f}); }},
      {2, [](Director* d) { d->queueTouch(Code::Ended, 0, {10.25f, 20.5f}); }},  // a tap
      {5, [](Director* d) { d->queueKey(KeyCode::Enter, true); }},
      {6, [](Director* d) { d->queueKey(KeyCode::Enter, false); }},  // a key
      {9, [](Director* d) {
         d->queueKey(KeyCode::LeftArrow, true);
         d->queueTextInput("hi there #1 100%");
       }},
      {15, [](Director* d) { d->queueKey(KeyCode::LeftArrow, false); }},  // held six updates
      {20, [](Director* d) { d->queueTouch(Code::Began, 0, {100.1f, 200.7f}); }},
      {21, [](Director* d) { d->queueTouch(Code::Moved, 0, {101, 203}); }},
      {22, [](Director* d) { d->queueTouch(Code::Cancelled, 0, {101, 203}); }},
      {30, [](Director* d) {
         d->queueTouch(Code::Began, 0, {1, 1});
         d->queueTouch(Code::Ended, 0, {1, 1});  // a click within one update
         d->queueKey(KeyCode::X, true);
       }},
      {31, [](Director* d) { d->queueKey(KeyCode::X, false); }},
      {25, [](Director* d) { d->queueFocusLost(); }},
      {32, [](Director* d) { d->queueTouch(Code::Began, 3, {5, 5}); }},  // a second finger: not scripted
  };
  constexpr int kUpdates = 40;

  std::string recorded, replayed, script;
  {
    TestHarness h;
    g_log = &recorded;
    h.run(loggingScene());
    InputRecorder rec;
    rec.start();
    const std::uint64_t base = h.director().getTotalFrames();
    for (int u = 1; u <= kUpdates; ++u) {
      for (const Step& s : session) {
        if (s.update == u) s.queue(&h.director());
      }
      h.advance(1);
    }
    rec.stop();
    script = rec.script(base + kUpdates);
    // The finger with id 3 began in update 32 but has no script command.
    const std::size_t finger = recorded.find(std::to_string(base + 32) + ":b5.0");
    ASSERT_NE(finger, std::string::npos);
    recorded.erase(finger);
  }
  EXPECT_NE(script.find("tap 10.25 20.5\n"), std::string::npos) << script;
  EXPECT_NE(script.find("key enter\n"), std::string::npos) << script;
  EXPECT_NE(script.find("keydown left\ntext hi%20there%20%231%20100%25\n"), std::string::npos) << script;
  EXPECT_NE(script.find("cancel 101 203\n"), std::string::npos) << script;
  EXPECT_NE(script.find("down 1 1\nup 1 1\nkey x\n"), std::string::npos) << script;
  EXPECT_NE(script.find("blur\n"), std::string::npos) << script;
  EXPECT_NE(recorded.find(":blur"), std::string::npos) << recorded;

  std::string err;
  auto commands = parseScript(script, &err);
  ASSERT_TRUE(commands) << err << "\n" << script;
  {
    TestHarness h;
    g_log = &replayed;
    h.run(loggingScene());
    ScriptRunner runner(std::move(*commands), "");
    int updates = 0;
    while (updates < 1000) {
      runner.beforeUpdate(h.director().getAnimationInterval());
      if (runner.quitRequested()) break;
      h.advance(1);
      ++updates;
    }
    EXPECT_EQ(updates, kUpdates);
  }
  g_log = nullptr;
  EXPECT_EQ(replayed, recorded);
}

TEST(AppScript, KeyTextAndCancelCommands) {
  std::string err;
  auto s = parseScript("key enter\nkeydown left\nkeyup left\nkey o\ntext a%20b%25\ncancel 3 4\nkey back\n", &err);
  ASSERT_TRUE(s) << err;
  ASSERT_EQ(s->size(), 7u);
  EXPECT_EQ((*s)[0].kind, ScriptCommand::Kind::Key);
  EXPECT_EQ((*s)[0].key, KeyCode::Enter);
  EXPECT_EQ((*s)[1].kind, ScriptCommand::Kind::KeyDown);
  EXPECT_EQ((*s)[2].kind, ScriptCommand::Kind::KeyUp);
  EXPECT_EQ((*s)[2].key, KeyCode::LeftArrow);
  EXPECT_EQ((*s)[3].key, KeyCode::O);
  // The text arrives in `name` with its escapes already decoded.
  EXPECT_EQ((*s)[4].name, "a b%");
  EXPECT_EQ((*s)[5].kind, ScriptCommand::Kind::Cancel);
  EXPECT_EQ((*s)[6].key, KeyCode::Back);
  // In turn: no key, an unknown key, no key for keydown, no text, an escape cut short, an escape
  // that isn't hex, and unescaped spaces.
  for (const char* bad : {"key\n", "key f1\n", "keydown\n", "text\n", "text a%2\n", "text a%zz\n", "text a b\n"}) {
    EXPECT_FALSE(parseScript(bad, &err)) << bad;
  }
  // Space, tab, # and % are escaped, while the two UTF-8 bytes of é pass unchanged.
  EXPECT_EQ(escapeScriptText("a b\t#%\xc3\xa9"), "a%20b%09%23%25\xc3\xa9");
}

}  // namespace
