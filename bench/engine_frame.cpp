// One frame of 1,000 rotating sprites, on one texture and over 10 textures (100 each in draw
// order): the engine's own work (update, visit, batching, up to submission), the whole frame on
// the headless software renderer, and a raw SDL program submitting the same triangle lists.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/render/render_device.h"
#include "engine/scene/scene.h"
#include "engine/2d/sprite.h"
#include "engine/testing/test_harness.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

// Each benchmark builds a Fixture, which puts the spinning sprites into a running scene, and then
// times its own slice of the work on it. engineWork submits to a device that counts draw calls,
// wholeFrame lets the director render, and rawSdl and frameOverRaw replay recorded batches through
// RawProgram. RawProgram must capture a frame before it can submit one, and it finds its own
// textures through the native handles of the fixture's textures. Set-up runs before the timed
// loops, so it is not measured.
constexpr int kSprites = 1000;
constexpr int kFrameW = 720, kFrameH = 1280;

// The seed sets the red level, so each texture differs: seed 0 gives 40 and seed 9 gives 220,
// while a seed of 11 or more would wrap past 255. Alpha has two values, split at a squared
// distance of 900 from (32, 32): x = 3 on the middle row gives 841 and is opaque, x = 2 gives 900
// and is clear.
Image picture(int seed) {
  Image img;
  img.width = img.height = 64;
  img.rgba.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = &img.rgba[(y * 64 + x) * 4];
      bool inside = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30;  // a disc with soft alpha outside
      p[0] = static_cast<std::uint8_t>(40 + seed * 20);
      p[1] = static_cast<std::uint8_t>(x * 4);
      p[2] = static_cast<std::uint8_t>(y * 4);
      p[3] = inside ? 255 : 0;
    }
  return img;
}

// Counts submissions and keeps nothing: what is left of a frame without the rasteriser.
struct CountingDevice : RenderDevice {
  int calls = 0;
  int pixelWidth() const override { return kFrameW; }
  int pixelHeight() const override { return kFrameH; }
  void* createTexture(const Image&) override { return nullptr; }
  void* createRenderTarget(int, int) override { return nullptr; }
  void destroyTexture(void*) override {}
  void setRenderTarget(void*) override {}
  void clear(Color4B) override {}
  void setClip(const PixelRect*) override {}
  void drawTriangles(void*, BlendMode, const Vertex*, int, const int*, int) override { ++calls; }
  bool readPixels(Image&) override { return false; }
  void present() override {}
};

// Records the batches of one frame for the raw program.
struct RecordingDevice : CountingDevice {
  // Vertices and indices are copied because the batches are replayed after drawTriangles has
  // returned, when the renderer may have reused its buffers.
  struct Batch {
    void* texture;
    BlendMode blend;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
  };
  std::vector<Batch> batches;
  void drawTriangles(void* t, BlendMode b, const Vertex* v, int n, const int* idx, int ni) override {
    batches.push_back({t, b, std::vector<Vertex>(v, v + n), std::vector<int>(idx, idx + ni)});
  }
};

struct Fixture {
  std::unique_ptr<TestHarness> harness;
  // Runs parallel to textures: entry i holds the pixels of textures[i], and RawProgram relies on
  // that to build its own copies.
  std::vector<Image> images;
  std::vector<Texture*> textures;

  explicit Fixture(int textureCount) {
    HarnessOptions o;
    o.frameWidth = kFrameW;
    o.frameHeight = kFrameH;
    o.tempDataDir = false;
    harness = std::make_unique<TestHarness>(o);
    for (int i = 0; i < textureCount; ++i) {
      images.push_back(picture(i));
      textures.push_back(harness->director().getTextureCache()->addImage(images.back(), "bench" + std::to_string(i)));
    }
    auto scene = Scene::create();
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed start, so runs are comparable. The shift drops
    // the low eight bits, which repeat with short periods when the modulus is a power of two.
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    Size vis = harness->visibleSize();
    // With ten textures, sprites 0 to 99 get texture 0, sprite 100 gets texture 1 and sprite 999
    // gets 9990 / 1000 = 9.
    for (int i = 0; i < kSprites; ++i) {
      // Grouped in draw order: sprite i uses texture i * count / 1000.
      auto s = Sprite::createWithTexture(textures[static_cast<std::size_t>(i) * textureCount / kSprites]);
      s->setPosition(static_cast<float>(next() % static_cast<unsigned>(vis.width)),
                     static_cast<float>(next() % static_cast<unsigned>(vis.height)));
      // The remainder 0 to 99 spreads the turn times from 1.0 to 2.98 seconds; 75, for instance,
      // gives 2.5.
      s->runAction(RepeatForever::create(RotateBy::create(1.0f + (next() % 100) / 50.f, 360)));
      scene->addChild(s);
    }
    harness->run(scene);
    harness->advance(5);
    harness->director().render();
  }
};

void engineWork(benchmark::State& state, int textureCount) {
  Fixture f(textureCount);
  Director& d = f.harness->director();
  CountingDevice counter;
  for (auto _ : state) {
    counter.calls = 0;
    d.update(1.0f / 60);
    d.renderer().resetStats();
    collectTree(d.renderer(), d.getRunningScene(), AffineTransform{2, 0, 0, -2, 0, kFrameH}, 1);
    d.renderer().submit(counter);
    benchmark::DoNotOptimize(counter.calls);
  }
  state.counters["submissions"] = counter.calls;
}

void wholeFrame(benchmark::State& state, int textureCount) {
  Fixture f(textureCount);
  Director& d = f.harness->director();
  for (auto _ : state) {
    d.update(1.0f / 60);
    d.render();
  }
  state.counters["submissions"] = d.renderer().lastStats().submissions;
}

// A raw SDL program of its own (surface, software renderer, textures) replaying the batches the
// engine sent for the current frame.
struct RawProgram {
  RecordingDevice rec;
  SDL_Surface* surface;
  SDL_Renderer* r;
  // Maps the engine's native texture handle to this program's copy. SDL ties a texture to the
  // renderer that made it, so the engine's own textures cannot be drawn with r.
  std::map<void*, SDL_Texture*> mine;

  explicit RawProgram(Fixture& f) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
    r = SDL_CreateSoftwareRenderer(surface);
    for (std::size_t i = 0; i < f.textures.size(); ++i) {
      const Image& img = f.images[i];
      SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
      SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
      mine[f.textures[i]->getNative()] = t;
    }
  }
  ~RawProgram() {
    for (auto& [k, t] : mine) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
  void capture(Director& d) {
    rec.batches.clear();
    collectTree(d.renderer(), d.getRunningScene(), AffineTransform{2, 0, 0, -2, 0, kFrameH}, 1);
    d.renderer().submit(rec);
  }
  void submit() {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const auto& b : rec.batches) {
      SDL_SetTextureBlendMode(mine[b.texture], b.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                               : b.blend == BlendMode::Opaque ? SDL_BLENDMODE_NONE
                                                                              : SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(r, mine[b.texture], reinterpret_cast<const SDL_Vertex*>(b.vertices.data()),
                         static_cast<int>(b.vertices.size()), b.indices.data(), static_cast<int>(b.indices.size()));
    }
    // The software renderer draws when the command queue is flushed.
    SDL_RenderFlush(r);
  }
};

void rawSdl(benchmark::State& state, int textureCount) {
  Fixture f(textureCount);
  RawProgram raw(f);
  raw.capture(f.harness->director());
  for (auto _ : state) raw.submit();
  state.counters["submissions"] = static_cast<double>(raw.rec.batches.size());
}

// The whole frame and the raw submission of the same frame's triangles, alternated so that both
// see the same machine load; the counter is the ratio of their medians.
void frameOverRaw(benchmark::State& state, int textureCount) {
  Fixture f(textureCount);
  Director& d = f.harness->director();
  RawProgram raw(f);
  std::vector<double> whole, rawTimes;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    d.update(1.0f / 60);
    d.render();
    auto t1 = Clock::now();
    // Recording is kept out of both measurements: the benchmark's timer is paused, and the span
    // from t1 to t2 goes into neither list.
    state.PauseTiming();
    raw.capture(d);
    state.ResumeTiming();
    auto t2 = Clock::now();
    raw.submit();
    auto t3 = Clock::now();
    whole.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    rawTimes.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
  }
  // Takes its vector by value so sorting leaves the caller's samples in order. For an even count
  // it picks the upper middle one: 30 samples give index 15, the 16th smallest. No samples give 0,
  // which the ratio below guards against as a divisor.
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  double w = median(whole), r = median(rawTimes);
  state.counters["whole_ms"] = w;
  state.counters["raw_ms"] = r;
  state.counters["ratio"] = r > 0 ? w / r : 0;
}

}  // namespace

BENCHMARK_CAPTURE(engineWork, one_texture, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(engineWork, ten_textures, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeFrame, one_texture, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeFrame, ten_textures, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rawSdl, one_texture, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rawSdl, ten_textures, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frameOverRaw, one_texture, 1)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frameOverRaw, ten_textures, 10)->Iterations(30)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
