// What drawing a frame costs, side by side in one run: the menu, the house map of a
// seven-system pack, a full 10 x 12 puzzle board of each system and the four bonus games in
// play (the platform game also standing still, its view at rest), at 720x1280, 1080x2340 and
// 1440x3120, on SDL's software renderer and on GL through EGL (SDL's offscreen driver; Mesa's
// software GL without a GPU). Each reports the submissions per
// frame, the median frame time (update, draw and waiting until the frame is drawn), the CPU
// time per frame, and a floor: what one core needs with SIMD to blend every covered pixel once
// (a full-screen blend per covered screen). A frame draws again only where it changed since
// the last one; "redrawn" is the share of pixels drawn again, "redrawn_floor_ms" the floor for
// the covered pixels inside the rectangles drawn again (all of them on a whole frame), and
// "over_redrawn_floor" the frame's CPU time over it. The cases ending in "/whole" draw every
// frame whole (what a frame costs when everything moves).
//
//   bench_drawing --benchmark_filter=puzzle3       one board on every renderer and size
//   bench_drawing --benchmark_filter='watermain/software/1080x2340$'
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/scene_setup.h"
#include "app/asset_bucket.h"
#include "bonus/boiler/disaster_boiler.h"
#include "bonus/platform/disaster_platform.h"
#include "bonus/tree/disaster_tree.h"
#include "bonus/watermain/disasters.h"
#include "core/prefs.h"
#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/io/file_io.h"
#include "engine/render/frame_damage.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_harness.h"
#include "engine/scene/view.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "packs/pack_record.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// User and system time of the whole process so far, in milliseconds.
double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// --- The floor ----------------------------------------------------------------------------------

// dst = src * a + dst * (1 - a) for every pixel, four pixels per step (SSE2).
inline __m128i blendHalf(__m128i src, __m128i dst) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xff), 0xff);
  const __m128i r = _mm_add_epi16(_mm_mullo_epi16(src, alpha),
                                  _mm_mullo_epi16(dst, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
  // r / 255, rounded.
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(r, _mm_set1_epi16(128)), _mm_srli_epi16(r, 8)), 8);
}

void blendRow(const std::uint32_t* src, std::uint32_t* dst, int n) {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = blendHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = blendHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  for (; i < n; ++i) dst[i] = src[i];
}

// One full-screen blend on one core, in milliseconds (the best of a few: what the core can do).
double fullScreenBlendMs(int width, int height) {
  std::vector<std::uint32_t> src(static_cast<std::size_t>(width) * height, 0x80406080u);
  std::vector<std::uint32_t> dst(src.size(), 0xff102030u);
  std::vector<double> times;
  for (int k = 0; k < 15; ++k) {
    const auto t0 = Clock::now();
    for (int y = 0; y < height; ++y) blendRow(&src[std::size_t(y) * width], &dst[std::size_t(y) * width], width);
    benchmark::DoNotOptimize(dst.data());
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return *std::min_element(times.begin(), times.end());
}

struct Point {
  double x, y;
};

// The area of a convex polygon.
double polygonArea(const Point* p, int n) {
  double twice = 0;
  for (int i = 0; i < n; ++i) twice += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
  return std::abs(twice) / 2;
}

// The area of a triangle inside a rectangle: the triangle cut by the rectangle's four sides.
double areaInside(const engine::Vertex* t, const engine::PixelRect& r) {
  Point in[9] = {{t[0].x, t[0].y}, {t[1].x, t[1].y}, {t[2].x, t[2].y}}, out[9];
  int n = 3;
  auto cut = [&](auto inside, auto cross) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const Point a = in[i], b = in[(i + 1) % n];
      if (inside(a)) out[m++] = a;
      if (inside(a) != inside(b)) out[m++] = cross(a, b);
    }
    n = m;
    std::copy(out, out + m, in);
  };
  auto atX = [](double x) {
    return [x](Point a, Point b) { return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  };
  auto atY = [](double y) {
    return [y](Point a, Point b) { return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  };
  cut([&](Point p) { return p.x >= r.x0; }, atX(r.x0));
  cut([&](Point p) { return p.x <= r.x1; }, atX(r.x1));
  cut([&](Point p) { return p.y >= r.y0; }, atY(r.y0));
  cut([&](Point p) { return p.y <= r.y1; }, atY(r.y1));
  return n >= 3 ? polygonArea(in, n) : 0;
}

// The area of every triangle of the frame last drawn (every camera's), in full screens; and of
// their parts inside the rectangles drawn again (all of it when the frame was drawn whole).
struct Coverage {
  double screens = 0, redrawnScreens = 0;
};
Coverage coverageOf(const engine::FrameDamage& damage, int width, int height) {
  Coverage c;
  const std::vector<engine::Vertex>& v = damage.lastTriangles();
  const bool whole = damage.lastStats().full;
  const std::vector<engine::PixelRect>& rects = damage.lastRectangles();
  const bool nothing = !whole && damage.lastStats().rectangles == 0;
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    const Point p[3] = {{v[i].x, v[i].y}, {v[i + 1].x, v[i + 1].y}, {v[i + 2].x, v[i + 2].y}};
    const double area = polygonArea(p, 3);
    c.screens += area;
    if (whole) {
      c.redrawnScreens += area;
    } else if (!nothing) {
      for (const engine::PixelRect& r : rects) c.redrawnScreens += areaInside(&v[i], r);
    }
  }
  const double screen = double(width) * height;
  c.screens /= screen;
  c.redrawnScreens /= screen;
  return c;
}

// --- The scenes ---------------------------------------------------------------------------------

enum class Kind { Menu, Map, Puzzle, WaterMain, Boiler, Tree, Platform, PlatformStill };

struct Case {
  Kind kind;
  int system;  // puzzles
  std::string renderer;
  int width, height;
  bool whole;  // every frame drawn whole, not only where it changed
};


// One open scene, settled past its opening animations.
struct Open {
  explicit Open(const Case& c) : harness(bench::harnessOptionsAt(c.width, c.height, c.renderer)) {
    engine::Audio::forceNullBackend(true);
    isSound = isMusic = false;
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    if (c.kind == Kind::Menu) {
      harness.run(MainMenu::createScene());
    } else if (c.kind == Kind::Map) {
      prefsCrypted->currentPack = 9;  // seven systems
      prefsCrypted->currentSystem = 6;
      prefsCrypted->currentLevel = 3;
      prefsCrypted->packOpen[9] = 1;
      harness.run(MainPack::createScene());
    } else if (c.kind == Kind::WaterMain) {
      // As played: one tap at a time, the countdown held, the transformer taking hits.
      prefsCrypted->pendingBonus = 1;
      std::srand(3);
      engine::Ref<Disasters> scene = Disasters::createScene();
      harness.run(scene);
      harness.advanceSeconds(16);
      scene->setCountdown(1 << 30);
      scene->slider->setPercent(0);
      scene->basket.x = scene->sliderLeft;
      scene->transformer.setMaxHealth(10'000'000);
    } else if (c.kind == Kind::Boiler) {
      // Every burner lit, the tank steady, the countdown held.
      prefsCrypted->pendingBonus = 2;
      engine::Ref<DisasterBoiler> scene = DisasterBoiler::createScene();
      harness.run(scene);
      harness.advanceUntil([&] { return scene->playing(); }, 9 * 60);
      scene->stopActionByTag(777);
      scene->mutableState().waterLeak = 0;
      scene->setCountdown(1 << 30);
    } else if (c.kind == Kind::Tree) {
      // The paddle follows the ball, and lamps never run out.
      prefsCrypted->pendingBonus = 3;
      std::srand(5);
      engine::Ref<DisasterTree> scene = DisasterTree::createScene();
      harness.run(scene);
      scene->unlitLamps = 1 << 30;
      everyFrame = [scene] {
        if (scene->ball() && scene->paddle())
          scene->paddle()->setPositionX(std::clamp(scene->ball()->getPositionX(), 54.f, 306.f));
      };
    } else if (c.kind == Kind::PlatformStill) {
      // At the foot of the tower, no key held: the view stays, the fans, cockroaches and steam go on.
      prefsCrypted->pendingBonus = 4;
      std::srand(3);
      engine::Ref<DisasterPlatform> scene = DisasterPlatform::createScene();
      harness.run(scene);
      harness.advanceSeconds(3.5);
      scene->getCountdownLabel()->stopAllActions();
      scene->getPlayer().health = 1 << 30;
    } else if (c.kind == Kind::Platform) {
      // Halfway up the tower running right and jumping (the view follows), the countdown held.
      prefsCrypted->pendingBonus = 4;
      std::srand(3);
      engine::Ref<DisasterPlatform> scene = DisasterPlatform::createScene();
      harness.run(scene);
      harness.advanceSeconds(3.5);
      scene->getCountdownLabel()->stopAllActions();
      PlayerType& p = scene->getPlayer();
      p.health = 1 << 30;
      const auto& lines = scene->getLines();
      const Line& mid = lines[lines.size() / 2];
      p.setPosition({(mid.left + mid.right) / 2, mid.y + p.box.size.height / 2});
      p.lastGroundY = p.position.y;
      harness.director().queueKey(engine::KeyCode::RightArrow, true);
      harness.director().queueKey(engine::KeyCode::Space, true);
    } else {
      // Pack 6 has all seven systems; level 3 of the system becomes a full board.
      bench::makeFullBoardCurrent(c.system);
      harness.run(MainGame::createScene());
    }
    for (int i = 0; i < 8 * 60; ++i) frame();
  }
  ~Open() { prefsCrypted.reset(); }
  void frame() {
    if (everyFrame) everyFrame();
    harness.director().update(1.0f / 60);
  }
  engine::TestHarness harness;
  std::function<void()> everyFrame;
};

void drawFrames(benchmark::State& state, Case c) {
  Open open(c);
  engine::Director* d = engine::Director::getInstance();
  engine::RenderDevice& device = d->renderDevice();
  if (device.name() != c.renderer) {
    state.SkipWithError(("renderer " + c.renderer + " is not available").c_str());
    return;
  }
  // A steady frame: the first one draws whole, and makes what the device makes on first use.
  d->render();
  device.present();
  device.finish();
  std::vector<double> times;
  double covered = 0, redrawnCovered = 0, redrawn = 0, rectangles = 0, calls = 0, cpuMs = 0;
  for (auto _ : state) {
    const double cpu0 = processCpuMs();
    const auto t0 = Clock::now();
    if (open.everyFrame) open.everyFrame();
    d->update(1.0f / 60);
    if (c.whole) d->forgetFrame();
    d->render();
    device.present();
    device.finish();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    cpuMs += processCpuMs() - cpu0;
    state.PauseTiming();
    const Coverage coverage = coverageOf(d->frameDamage(), c.width, c.height);
    covered = coverage.screens;
    redrawnCovered += coverage.redrawnScreens;
    redrawn += double(d->lastRedraw().pixels) / (double(c.width) * c.height);
    rectangles += d->lastRedraw().rectangles;
    calls += d->lastRedraw().submissions;
    state.ResumeTiming();
  }
  const double frames = double(times.size());
  cpuMs /= frames;
  const double screenMs = fullScreenBlendMs(c.width, c.height);
  const double floorMs = covered * screenMs;
  const double redrawnFloorMs = redrawnCovered / frames * screenMs;
  const double frameMs = median(times);
  state.counters["submissions"] = d->renderer().lastStats().submissions;
  state.counters["frame_ms"] = frameMs;
  state.counters["screens"] = covered;
  state.counters["floor_ms"] = floorMs;
  state.counters["over_floor"] = floorMs > 0 ? frameMs / floorMs : 0;
  // CPU time of every thread of the process (GL drivers rasterise on threads of their own) per
  // frame, on average: the work, whatever else the machine runs.
  state.counters["cpu_ms"] = cpuMs;
  state.counters["redrawn_floor_ms"] = redrawnFloorMs;
  state.counters["over_redrawn_floor"] = redrawnFloorMs > 0 ? cpuMs / redrawnFloorMs : 0;
  // The share of the frame drawn again, on average (1: every pixel, every frame).
  state.counters["redrawn"] = redrawn / double(times.size());
  // Rectangles drawn again and device calls, per frame on average.
  state.counters["rectangles"] = rectangles / double(times.size());
  state.counters["calls"] = calls / double(times.size());
}

const int registered = [] {
  struct Size {
    int w, h;
  };
  std::vector<std::pair<std::string, Case>> scenes;
  for (const char* renderer : {"software", "opengl", "opengles2"}) {
    for (Size s : {Size{720, 1280}, Size{1080, 2340}, Size{1440, 3120}}) {
      const std::string tail = std::string("/") + renderer + "/" + std::to_string(s.w) + "x" + std::to_string(s.h);
      for (bool whole : {false, true}) {
        const std::string t = tail + (whole ? "/whole" : "");
        scenes.push_back({"menu" + t, Case{Kind::Menu, 0, renderer, s.w, s.h, whole}});
        scenes.push_back({"map" + t, Case{Kind::Map, 0, renderer, s.w, s.h, whole}});
        scenes.push_back({"watermain" + t, Case{Kind::WaterMain, 0, renderer, s.w, s.h, whole}});
        scenes.push_back({"boiler" + t, Case{Kind::Boiler, 0, renderer, s.w, s.h, whole}});
        scenes.push_back({"tree" + t, Case{Kind::Tree, 0, renderer, s.w, s.h, whole}});
        scenes.push_back({"platform" + t, Case{Kind::Platform, 0, renderer, s.w, s.h, whole}});
        scenes.push_back({"platform_still" + t, Case{Kind::PlatformStill, 0, renderer, s.w, s.h, whole}});
        for (int system = 0; system < 7; ++system) {
          scenes.push_back({"puzzle" + std::to_string(system) + t, Case{Kind::Puzzle, system, renderer, s.w, s.h, whole}});
        }
      }
    }
  }
  for (auto& [name, c] : scenes) {
    benchmark::RegisterBenchmark(name.c_str(), drawFrames, c)->Iterations(40)->Unit(benchmark::kMillisecond);
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
