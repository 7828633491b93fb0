// The game in a real window under a virtual X server, on the SDL renderer named by
// SDL_RENDER_DRIVER (CTest runs this once per renderer): the menu opens, a mouse click on Play
// reaches the house map, and the shown frame is a picture, not a blank.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/app/app_shell.h"
#include "engine/backend/sdl_render_device.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "engine/scene/view.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "platform/recording_game_services.h"
#include "services/play_services.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

SDL_Window* theWindow() {
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

class WindowRenderer : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    const char* asked = std::getenv("SDL_RENDER_DRIVER");
    wanted = asked ? asked : "";
    auto view = engine::createWindowView("Flumo window test", 720, 1280);
    if (!view) GTEST_SKIP() << "no window could be opened here";
    harness.director().setView(std::move(view));
    const std::string used = harness.director().renderDevice().name();
    if (!wanted.empty() && wanted != used) {
      GTEST_SKIP() << "renderer \"" << wanted << "\" is not available here (got " << used << ")";
    }
    services = std::make_unique<PlayServices>(client);
    PlayServicesInstance = services.get();
    services->init();
  }
  void TearDown() override { PlayServicesInstance = nullptr; }

  // One pass of the window loop: platform events, one update, a drawn and presented frame.
  void frame() {
    engine::Director* d = engine::Director::getInstance();
    d->getView()->pollEvents();
    d->update(1.0f / 60);
    d->drawFrame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // A left click in the window on a point of the visible area.
  void clickAt(engine::Vec2 points) {
    engine::Director* d = engine::Director::getInstance();
    const engine::Vec2 framePx = d->convertToUI(points);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(theWindow(), &ww, &wh);
    // The frame is shown scaled to fit, centred, with its ratio kept.
    const float s = std::min(ww / 720.0f, wh / 1280.0f);
    const int x = static_cast<int>((ww - 720 * s) / 2 + framePx.x * s);
    const int y = static_cast<int>((wh - 1280 * s) / 2 + framePx.y * s);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = SDL_GetWindowID(theWindow());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
      frame();
    }
  }

  std::string wanted;
  platform::RecordingGameServices client;
  std::unique_ptr<PlayServices> services;
};

TEST_F(WindowRenderer, MenuOpensAndPlayReachesTheMap) {
  engine::Ref<MainMenu> menu = MainMenu::createScene();
  ASSERT_TRUE(menu);
  harness.run(menu);
  frames(90);
  ASSERT_EQ(harness.runningScene()->getTag(), MainMenu::kSceneTag);

  engine::Image shown;
  ASSERT_TRUE(harness.director().readFrame(shown));
  std::set<std::uint32_t> colours;
  for (int y = 0; y < shown.height; y += 7) {
    for (int x = 0; x < shown.width; x += 7) {
      const engine::Color4B c = shown.pixel(x, y);
      colours.insert(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
    }
  }
  EXPECT_GT(colours.size(), 50u) << "the menu frame looks blank";

  clickAt(menu->playItem()->convertToWorldSpaceAR(engine::Vec2()));
  for (int i = 0; i < 240 && !(harness.runningScene()->getTag() == MainPack::kSceneTag && !harness.director().isInTransition()); ++i) {
    frame();
  }
  EXPECT_EQ(harness.runningScene()->getTag(), MainPack::kSceneTag) << "a click on Play did not reach the house map";
}

// The software device draws into the window's own surface, with no renderer (and so no GL
// framebuffer) on the window; a present sends what changed, so after frames of
// steam the window shows exactly the frame, scaled, pixel for pixel.
TEST_F(WindowRenderer, TheWindowShowsExactlyTheFrameAfterChangedOnlyPresents) {
  engine::Ref<MainMenu> menu = MainMenu::createScene();
  harness.run(menu);
  frames(120);
  auto& device = dynamic_cast<engine::SdlRenderDevice&>(harness.director().renderDevice());
  if (device.name() != "software") GTEST_SKIP() << "a GL window shows its frame through GL";
  EXPECT_EQ(SDL_GetRenderer(theWindow()), nullptr) << "a renderer stands between the frame and the window";
  // The steam keeps changing a part of the frame; the frames after the first full one are
  // drawn again only where it changed.
  frames(30);
  EXPECT_FALSE(harness.director().lastRedraw().full);
  EXPECT_GT(harness.director().lastRedraw().rectangles, 0);
  SDL_Surface* ws = SDL_GetWindowSurface(theWindow());
  ASSERT_TRUE(ws);
  ASSERT_EQ(ws->format->BytesPerPixel, 4);
  engine::Image frame;
  ASSERT_TRUE(harness.director().readFrame(frame));
  const SDL_Rect shown = device.shownRect();
  ASSERT_GT(shown.w, 0);
  int wrong = 0;
  for (int y = 0; y < shown.h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(ws->pixels) +
                                                            static_cast<std::size_t>(shown.y + y) * ws->pitch);
    for (int x = 0; x < shown.w; ++x) {
      const engine::Color4B c = frame.pixel(x * frame.width / shown.w, y * frame.height / shown.h);
      const std::uint32_t want = std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
      wrong += (row[shown.x + x] & 0xffffffu) != want;
    }
  }
  EXPECT_EQ(wrong, 0) << "window pixels that are not the frame's";
}

// The shell's window loop paces itself: 60 updates take about a second, and it draws no more
// frames than there were updates (it sleeps instead of drawing the same frame again).
TEST_F(WindowRenderer, WindowLoopDrawsOncePerUpdateAndSleepsTheRest) {
  // Counts the frames it is drawn in.
  struct Counter : engine::Node {
    int* drawn = nullptr;
    void draw(engine::RenderContext&, const engine::AffineTransform&) override { ++*drawn; }
  };
  int drawn = 0;
  struct App : engine::AppDelegate {
    int* drawn = nullptr;
    bool applicationDidFinishLaunching() override {
      auto scene = engine::Scene::create();
      engine::Ref<Counter> counter(new Counter());
      counter->drawn = drawn;
      scene->addChild(counter);
      engine::Director::getInstance()->runWithScene(scene);
      return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
  } app;
  app.drawn = &drawn;
  engine::AppOptions o;
  o.frames = 60;
  o.dataDir = harness.dataDir();
  o.assetsDir = FLUMO_BINARY_DIR "/assets";
  const auto start = std::chrono::steady_clock::now();
  // The view made in SetUp is kept: the shell draws into it.
  ASSERT_EQ(engine::runApp(app, o), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 0.9);
  EXPECT_GE(drawn, 12);
  EXPECT_LE(drawn, 60);
}

TEST(WindowSize, AFrameTooBigForTheScreenGetsTheWindowsSizeWithItsRatio) {
  // The virtual screen is 1280x1024: 720x1280 cannot be shown whole, 360x640 can.
  if (!engine::windowSystemAvailable(nullptr)) GTEST_SKIP() << "no display";
  int w = 720, h = 1280;
  engine::windowSizeFor(w, h);
  EXPECT_LE(h, 1024);
  EXPECT_GT(h, 640);
  EXPECT_NEAR(double(w) / h, 720.0 / 1280, 0.002);
  int sw = 360, sh = 640;
  engine::windowSizeFor(sw, sh);
  EXPECT_EQ(sw, 360);
  EXPECT_EQ(sh, 640);
}

}  // namespace
