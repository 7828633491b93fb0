// What drawing a frame costs, side by side in one run: the menu, the house map of a
// seven-system pack and a full 10 x 12 puzzle board of each system, at 720x1280 and 1080x2340,
// on SDL's software renderer and on GL through EGL (SDL's offscreen driver; Mesa's software GL
// without a GPU). Each reports the submissions per frame, the median frame time (update, draw
// and waiting until the frame is drawn) and a floor: what one core needs with SIMD to blend
// every covered pixel once (a full-screen blend per covered screen). A frame draws again only
// where it changed since the last one; the cases ending in "/whole" draw every frame whole
// (what a frame costs when everything moves), and "redrawn" is the share of pixels drawn.
//
//   bench_drawing --benchmark_filter=puzzle3       one board on every renderer and size
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/asset_bucket.h"
#include "core/prefs.h"
#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/io/file_io.h"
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

// The area of every triangle of the frame, in full screens.
double coveredScreens(const engine::RenderContext& ctx, int width, int height) {
  double area = 0;
  const auto& v = ctx.vertices;
  const auto& idx = ctx.indices;
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const engine::Vertex &a = v[std::size_t(idx[i])], &b = v[std::size_t(idx[i + 1])], &c = v[std::size_t(idx[i + 2])];
    area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
  }
  return area / (double(width) * height);
}

// --- The scenes ---------------------------------------------------------------------------------

enum class Kind { Menu, Map, Puzzle };

struct Case {
  Kind kind;
  int system;  // puzzles
  std::string renderer;
  int width, height;
  bool whole;  // every frame drawn whole, not only where it changed
};

engine::HarnessOptions optionsFor(const Case& c) {
  engine::HarnessOptions o;
  o.frameWidth = c.width;
  o.frameHeight = c.height;
  const AssetBucket bucket = pickAssetBucket(c.height);
  o.bucket = bucket.folder;
  o.contentScale = bucket.scale;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  o.clockEpoch = 1'700'000'000;
  o.renderer = c.renderer;
  return o;
}

// One open scene, settled past its opening animations.
struct Open {
  explicit Open(const Case& c) : harness(optionsFor(c)) {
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
    } else {
      // Pack 6 has all seven systems; level 3 of the system becomes a full board.
      auto pack = generatePack(6);
      LevelEntry& e = pack->levels[c.system][3];
      e.seed = 20201 + static_cast<std::uint32_t>(c.system);
      e.columns = 10;
      e.rows = 12;
      e.ends = 60;
      e.nightmare = 0;
      engine::writeFileAtomically(packFilePath(6), pack.get(), sizeof(PackRecord));
      prefsCrypted->currentPack = 6;
      prefsCrypted->currentSystem = static_cast<std::uint16_t>(c.system);
      prefsCrypted->currentLevel = 3;
      prefsCrypted->packOpen[6] = 1;
      harness.run(MainGame::createScene());
    }
    harness.advanceSeconds(8);
  }
  ~Open() { prefsCrypted.reset(); }
  engine::TestHarness harness;
};

void drawFrames(benchmark::State& state, Case c) {
  Open open(c);
  engine::Director* d = engine::Director::getInstance();
  engine::RenderDevice& device = d->renderDevice();
  if (device.name() != c.renderer) {
    state.SkipWithError(("renderer " + c.renderer + " is not available").c_str());
    return;
  }
  std::vector<double> times;
  double covered = 0, redrawn = 0, rectangles = 0, calls = 0;
  const double cpuBefore = processCpuMs();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    d->update(1.0f / 60);
    if (c.whole) d->forgetFrame();
    d->render();
    device.present();
    device.finish();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    state.PauseTiming();
    covered = coveredScreens(d->renderer().context(), c.width, c.height);
    redrawn += double(d->lastRedraw().pixels) / (double(c.width) * c.height);
    rectangles += d->lastRedraw().rectangles;
    calls += d->lastRedraw().submissions;
    state.ResumeTiming();
  }
  const double cpuMs = (processCpuMs() - cpuBefore) / double(times.size());
  const double floorMs = covered * fullScreenBlendMs(c.width, c.height);
  const double frameMs = median(times);
  state.counters["submissions"] = d->renderer().lastStats().submissions;
  state.counters["frame_ms"] = frameMs;
  state.counters["screens"] = covered;
  state.counters["floor_ms"] = floorMs;
  state.counters["over_floor"] = floorMs > 0 ? frameMs / floorMs : 0;
  // CPU time of every thread of the process (GL drivers rasterise on threads of their own) per
  // frame, on average: the work, whatever else the machine runs.
  state.counters["cpu_ms"] = cpuMs;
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
    for (Size s : {Size{720, 1280}, Size{1080, 2340}}) {
      const std::string tail = std::string("/") + renderer + "/" + std::to_string(s.w) + "x" + std::to_string(s.h);
      for (bool whole : {false, true}) {
        const std::string t = tail + (whole ? "/whole" : "");
        scenes.push_back({"menu" + t, Case{Kind::Menu, 0, renderer, s.w, s.h, whole}});
        scenes.push_back({"map" + t, Case{Kind::Map, 0, renderer, s.w, s.h, whole}});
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
