// The app shell: options, scripts, and a whole headless run driven by a script (taps in points
// of the visible area, the back key, screenshots, quit, the fixed clock).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "engine/app/app_script.h"
#include "engine/app/app_shell.h"
#include "engine/base/clock.h"
#include "engine/scene/director.h"
#include "engine/2d/draw_node.h"
#include "engine/io/file_io.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/render/image.h"
#include "engine/render/render_device.h"
#include "engine/scene/view.h"
#include "engine/scene/scene.h"
#include "engine/io/scratch_folder.h"

using namespace engine;

namespace {

TEST(AppOptions, ParsesEveryOptionAndRefusesBadOnes) {
  std::string err;
  auto o = parseAppOptions({"--headless", "--frame", "1080x2340", "--data-dir", "/tmp/d", "--clock", "1700000000",
                            "--script", "s.txt", "--screenshots", "shots", "--frames", "90", "--assets", "/a", "--log",
                            "--renderer", "opengl"},
                           &err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frameWidth, 1080);
  EXPECT_EQ(o->frameHeight, 2340);
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->clockEpoch, 1700000000);
  EXPECT_EQ(o->scriptFile, "s.txt");
  EXPECT_EQ(o->screenshotDir, "shots");
  EXPECT_EQ(o->frames, 90u);
  EXPECT_EQ(o->assetsDir, "/a");
  EXPECT_TRUE(o->logToFile);
  EXPECT_EQ(o->renderer, "opengl");
  EXPECT_TRUE(o->frameGiven);

  auto defaults = parseAppOptions({}, &err);
  ASSERT_TRUE(defaults);
  EXPECT_FALSE(defaults->headless);
  EXPECT_EQ(defaults->frameWidth, 720);
  EXPECT_EQ(defaults->frameHeight, 1280);
  EXPECT_FALSE(defaults->frameGiven);  // a window then draws the frame at its own size

  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"--frame", "720"}, {"--frame", "0x10"}, {"--frame", "ax b"}, {"--clock", "soon"}, {"--frames"},
           {"--bogus"}, {"--script"}, {"--renderer"}}) {
    EXPECT_FALSE(parseAppOptions(bad, &err)) << bad[0];
    EXPECT_FALSE(err.empty());
  }
}

// A headless view draws with the renderer asked for; one that cannot start gives software.
TEST(HeadlessView, NamedRendererOrSoftwareInstead) {
  EXPECT_EQ(createHeadlessView(64, 64)->device().name(), kDefaultHeadlessRenderer);
  EXPECT_EQ(createHeadlessView(64, 64, "software")->device().name(), "software");
  EXPECT_EQ(createHeadlessView(64, 64, "no-such-renderer")->device().name(), "software");
  auto gl = createHeadlessView(64, 48, "opengl");
  ASSERT_TRUE(gl);
  EXPECT_EQ(gl->getFrameSize(), Size(64, 48));
  if (gl->device().name() != "opengl") GTEST_SKIP() << "no GL through EGL here";
  // It draws and reads back its frame like the software one.
  gl->device().clear(Color4B(200, 40, 10, 255));
  Image frame;
  ASSERT_TRUE(gl->device().readPixels(frame));
  EXPECT_EQ(frame.width, 64);
  EXPECT_EQ(frame.pixel(63, 47), Color4B(200, 40, 10, 255));
}

TEST(AppScript, ParsesCommandsAndNamesTheBadLine) {
  std::string err;
  auto s = parseScript("# a comment\nwait 1.5\ntap 10 20\ndown 1 2\nmove 3 4\nup 5 6\nkey back\nshot menu\nquit\nblur\nkey pause\n", &err);
  ASSERT_TRUE(s) << err;
  ASSERT_EQ(s->size(), 10u);
  EXPECT_EQ((*s)[8].kind, ScriptCommand::Kind::Blur);
  EXPECT_EQ((*s)[9].key, KeyCode::Pause);
  EXPECT_EQ((*s)[0].kind, ScriptCommand::Kind::Wait);
  EXPECT_DOUBLE_EQ((*s)[0].seconds, 1.5);
  EXPECT_EQ((*s)[1].kind, ScriptCommand::Kind::Tap);
  EXPECT_FLOAT_EQ((*s)[1].y, 20);
  EXPECT_EQ((*s)[6].name, "menu");
  struct Bad { const char* text; const char* where; } bads[] = {
      {"wait\n", "line 1"}, {"tap 1\n", "line 1"}, {"ok\n", "line 1"}, {"wait 1\nkey home\n", "line 2"},
      {"shot ../../etc/x\n", "line 1"}, {"shot a/b\n", "line 1"}, {"quit now\n", "line 1"}, {"wait -1\n", "line 1"},
  };
  for (const auto& b : bads) {
    EXPECT_FALSE(parseScript(b.text, &err)) << b.text;
    EXPECT_EQ(err.rfind(b.where, 0), 0u) << err;
  }
}

TEST(AppScript, AByteOrderMarkBeforeTheFirstCommandIsNotPartOfIt) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string text;
    bool read;
    std::size_t commands;
  };
  const Case cases[] = {
      {bom + "wait 1\nquit\n", true, 2},
      {bom + "# a comment\r\ntap 1 2\r\n", true, 1},
      {bom, true, 0},
      {"wait 1\n" + bom + "quit\n", false, 0},  // only at the very start
      {bom + bom + "quit\n", false, 0},
  };
  for (const Case& c : cases) {
    std::string err;
    auto s = parseScript(c.text, &err);
    ASSERT_EQ(s.has_value(), c.read) << c.text << ": " << err;
    if (s) {
      EXPECT_EQ(s->size(), c.commands) << c.text;
    }
  }
}

TEST(AppScript, OutOfRangeNumbersAndBinaryFilesGetClearMessages) {
  struct Bad {
    std::string text;
    std::string message;
  } bads[] = {
      {"wait 1\nwait 1e300\n", "line 2: number out of range: 1e300"},
      {"tap 1e300 1e300\n", "line 1: number out of range: 1e300"},
      {"wait 1e400\n", "line 1: number out of range: 1e400"},
      {"quit\n\nmove 5 -1e9\n", "line 3: number out of range: -1e9"},
      {"wait nan\n", "line 1: \"nan\" is not a number"},
      {"tap 1 2x\n", "line 1: \"2x\" is not a number"},
      {"wait 1\nquit\x01\n", "line 2: not a text script"},
      {std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10), "line 1: not a text script"},
      {"wait 1\n\xC3\x28\n", "line 2: not a text script"},
      {"quit\n\xC0\x80\n", "line 2: not a text script"},  // an overlong NUL
  };
  for (const auto& b : bads) {
    std::string err;
    EXPECT_FALSE(parseScript(b.text, &err)) << b.message;
    EXPECT_EQ(err.rfind(b.message, 0), 0u) << err;
    // Never a byte of the file itself in the message when it is not text.
    for (char c : err) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << b.message;
  }
  std::string err;
  EXPECT_TRUE(parseScript("wait 86400\ntap -100000 100000\nwait 0\n", &err)) << err;
  // A long junk word is cut short in the message.
  EXPECT_FALSE(parseScript(std::string(5000, 'x') + "\n", &err));
  EXPECT_LT(err.size(), 80u);
}

// A tiny app: a scene that turns green where it was tapped, counts back keys and ends on one.
struct TinyApp : AppDelegate {
  std::vector<Vec2> taps;
  int backs = 0;
  int updates = 0;
  bool launched = false;
  bool applicationDidFinishLaunching() override {
    launched = true;
    Director* d = Director::getInstance();
    d->createView("Tiny");
    d->setDesignResolutionSize(360, 640, ResolutionPolicy::FixedWidth);
    auto scene = Scene::create();
    auto marks = DrawNode::create();
    DrawNode* m = scene->addChild(marks);
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [m](Touch* t, Event*) {
      m->drawSolidRect(t->getLocation() - Vec2(10, 10), t->getLocation() + Vec2(10, 10), Color4F(0, 0, 1, 1));
      return true;
    };
    touch->onTouchEnded = [this, m](Touch* t, Event*) {
      taps.push_back(t->getLocation());
      m->drawSolidRect(t->getLocation() - Vec2(10, 10), t->getLocation() + Vec2(10, 10), Color4F(0, 1, 0, 1));
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene.get());
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode k, Event*) {
      if (k == KeyCode::Back) ++backs;
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene.get());
    scene->schedule([this](float) { ++updates; }, 0, "count");
    d->runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

TEST(AppShell, HeadlessScriptedRunTapsShootsAndQuits) {
  namespace fs = std::filesystem;
  const ScratchFolder folder("flumo-shell");
  const fs::path dir = folder.path();
  std::ofstream(dir / "run.txt")
      << "wait 0.5\nshot before\ntap 100 200\nkey back\nshot after\nwait 1\nshot last.png\nquit\ntap 1 1\n";
  TinyApp app;
  AppOptions o;
  o.headless = true;
  o.frameWidth = 360;
  o.frameHeight = 640;
  o.dataDir = (dir / "data").string();
  o.clockEpoch = 1'000'000;
  o.scriptFile = (dir / "run.txt").string();
  o.screenshotDir = (dir / "shots").string();
  o.logToFile = true;
  ASSERT_EQ(runApp(app, o), 0);
  auto log = readWholeFile((dir / "data" / "flumo.log").string());
  ASSERT_TRUE(log);
  EXPECT_NE(std::string(log->begin(), log->end()).find("screenshot"), std::string::npos);
  EXPECT_TRUE(app.launched);
  ASSERT_EQ(app.taps.size(), 1u);  // the tap after quit never happens
  EXPECT_EQ(app.taps[0], Vec2(100, 200));
  EXPECT_EQ(app.backs, 1);
  // 30 frames of wait, 2 for the tap, 2 for the key, 60 of wait: the clock moved with them.
  EXPECT_NEAR(static_cast<double>(wallClockSeconds() - 1'000'000), 94 / 60.0, 1.0);
  Image shot;
  ASSERT_TRUE(loadImageFile((dir / "shots" / "after.png").string(), shot));
  EXPECT_EQ(shot.width, 360);
  EXPECT_EQ(shot.pixel(100, 640 - 200).g, 255);  // the green mark where the tap landed
  EXPECT_EQ(shot.pixel(300, 100).g, 0);
  EXPECT_TRUE(fs::exists(dir / "shots" / "last.png"));  // a shot right before quit is still taken
  // A shot shows the screen before the next command's input.
  Image before;
  ASSERT_TRUE(loadImageFile((dir / "shots" / "before.png").string(), before));
  EXPECT_EQ(before.pixel(100, 640 - 200), Color4B(0, 0, 0, 255));
  clearFixedClock();
}

TEST(AppShell, FramesOptionStopsTheRun) {
  TinyApp app;
  AppOptions o;
  o.headless = true;
  o.frames = 42;
  const ScratchFolder folder("flumo-shell");
  o.dataDir = folder.file("data");
  ASSERT_EQ(runApp(app, o), 0);
  EXPECT_EQ(app.updates, 42);
}

}  // namespace

namespace {

TEST(AppShell, WindowedRunStepsFixedUpdatesAndTakesFrameSizedShots) {
  namespace fs = std::filesystem;
  const ScratchFolder folder("flumo-window");
  const fs::path dir = folder.path();
  std::ofstream(dir / "run.txt") << "wait 0.1\ntap 50 60\nshot w\nwait 0.1\nquit\n";
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // asked for by name: the one invisible driver allowed
  TinyApp app;
  AppOptions o;
  o.headless = false;  // a real window on SDL's dummy video driver
  o.frameWidth = 360;
  o.frameHeight = 640;
  o.dataDir = (dir / "data").string();
  o.scriptFile = (dir / "run.txt").string();
  o.screenshotDir = (dir / "shots").string();
  ASSERT_EQ(runApp(app, o), 0);
  EXPECT_EQ(app.taps.size(), 1u);
  EXPECT_GE(app.updates, 14);  // 6 + 2 + 6 updates of 1/60 s, whatever the window's pace
  Image shot;
  ASSERT_TRUE(loadImageFile((dir / "shots" / "w.png").string(), shot));
  EXPECT_EQ(shot.width, 360);
  EXPECT_EQ(shot.height, 640);
  EXPECT_EQ(shot.pixel(50, 640 - 60).g, 255);
}

}  // namespace

namespace {

// Sends the process a signal at the end of one update, as `timeout` or Ctrl-C would mid-run.
struct SignalAt : FrameDriver {
  int signal, at, updates = 0;
  SignalAt(int s, int n) : signal(s), at(n) {}
  void beforeUpdate(double) override {}
  void afterUpdate() override {
    if (++updates == at) ::raise(signal);
  }
  bool finished() const override { return false; }
};

TEST(AppShell, TermAndIntEndTheRunAfterTheFrameTheyArriveInWithStatusZero) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  struct Case {
    bool headless;
    int signal;
  };
  for (const Case c : {Case{true, SIGTERM}, Case{true, SIGINT}, Case{false, SIGTERM}, Case{false, SIGINT}}) {
    SCOPED_TRACE(std::string(c.headless ? "headless " : "window ") + (c.signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    const ScratchFolder folder("flumo-signal");
    TinyApp app;
    SignalAt driver(c.signal, 20);
    AppOptions o;
    o.headless = c.headless;
    o.frameWidth = 360;
    o.frameHeight = 640;
    o.dataDir = folder.file("data");
    o.driver = &driver;  // no end of its own: only the signal stops the run
    EXPECT_EQ(runApp(app, o), 0);
    EXPECT_EQ(driver.updates, 20);
    EXPECT_EQ(app.updates, 20);
  }
}

}  // namespace

namespace {

TEST(AppShell, TheRecordingsPlaceIsCheckedFirstAndALinkThereIsReplacedNotFollowed) {
  const ScratchFolder folder("flumo-record");
  std::ofstream(folder.file("a-file")) << "x";
  for (const std::string& place : {folder.file("missing/run.flumo"), folder.file("a-file/run.flumo"),
                                   folder.path(), std::string("/proc/run.flumo")}) {
    TinyApp app;
    AppOptions o;
    o.headless = true;
    o.frames = 5;
    o.dataDir = folder.file("data");
    o.recordFile = place;
    EXPECT_EQ(runApp(app, o), 2) << place;
    EXPECT_FALSE(app.launched) << place;  // refused before the session, not after it
  }
  std::ofstream(folder.file("victim")) << "keep";
  std::filesystem::create_symlink(folder.file("victim"), folder.file("run.flumo"));
  TinyApp app;
  AppOptions o;
  o.headless = true;
  o.frames = 5;
  o.dataDir = folder.file("data");
  o.recordFile = folder.file("run.flumo");
  ASSERT_EQ(runApp(app, o), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder.file("run.flumo"))));
  auto victim = readWholeFile(folder.file("victim"));
  ASSERT_TRUE(victim);
  EXPECT_EQ(std::string(victim->begin(), victim->end()), "keep");
  auto script = readWholeFile(folder.file("run.flumo"));
  ASSERT_TRUE(script);
  EXPECT_TRUE(parseScript(std::string(script->begin(), script->end()), nullptr));
}

}  // namespace
