// Per-frame cost of the water-main game in play at 720 x 1280 with all six taps spraying and the
// drop test running in every emitter: the scene's and engine's own work (update, drop tests,
// visit, batching, with a device that rasterises nothing; allocations counted), the whole frame
// on the software device, and the same triangles sent to the device raw. Case 0: a broken
// transformer (drops tested, hits ignored: the steady frame); case 1: an intact one taking hits
// (its flashes and sounds start now and then).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/scene_frame.h"
#include "bonus/watermain/disasters.h"
#include "core/prefs.h"
#include "core/switches.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/test_harness.h"

// Every allocation form goes through one counted malloc/free pair.
namespace {
std::atomic<long> gAllocations{0};
void* counted(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* countedOrThrow(std::size_t n) {
  if (void* p = counted(n)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return countedOrThrow(n); }
void* operator new[](std::size_t n) { return countedOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using bench::NullDevice;

// The game in play with its ticks held, so that all six taps keep spraying.
struct Fixture {
  explicit Fixture(bool broken) {
    engine::HarnessOptions o;
    o.assetsRoot = FLUMO_BINARY_DIR "/assets";
    o.clockEpoch = 1'700'000'000;
    harness = std::make_unique<engine::TestHarness>(o);
    engine::Audio::forceNullBackend(true);
    isSound = isMusic = true;
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    prefsCrypted->pendingBonus = 1;
    std::srand(3);
    scene = Disasters::createScene();
    harness->run(scene);
    harness->advanceSeconds(16);
    scene->stopActionByTag(Disasters::kTapTickTag);
    scene->stopActionByTag(Disasters::kCountdownTickTag);
    if (broken) {
      scene->transformer.hit(scene->transformer.health());
    } else {
      scene->transformer.setMaxHealth(1 << 30);
    }
    for (ParticleSystemQuadM* e : scene->emitters) e->resetSystem();
    harness->advanceSeconds(3);  // the falling star and pieces are gone, the jets full
    auto* d = engine::Director::getInstance();
    const float s = d->getFrameScale();
    worldToPixels = {s, 0, 0, -s, 0, d->getFrameSize().height};
  }
  ~Fixture() {
    scene = nullptr;
    harness.reset();
    prefsCrypted.reset();
  }
  int drops() const {
    int n = 0;
    for (const ParticleSystemQuadM* e : scene->emitters) n += e->getParticleCount();
    return n;
  }

  std::unique_ptr<engine::TestHarness> harness;
  engine::Ref<Disasters> scene;
  engine::AffineTransform worldToPixels;
};

void ownWork(benchmark::State& state) {
  Fixture f(state.range(0) == 0);
  auto* d = engine::Director::getInstance();
  engine::Renderer& renderer = d->renderer();
  NullDevice null;
  const int healthBefore = f.scene->transformer.health();
  const long before = gAllocations.load();
  for (auto _ : state) {
    d->update(1.0f / 60);
    renderer.resetStats();
    renderer.collect(f.scene.get(), f.worldToPixels, 1);
    renderer.submit(null);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["drops"] = f.drops();
  state.counters["hits_per_frame"] =
      static_cast<double>(healthBefore - f.scene->transformer.health()) / static_cast<double>(state.iterations());
  state.counters["triangles"] = static_cast<double>(renderer.lastStats().triangles);
  state.counters["submissions"] = static_cast<double>(renderer.lastStats().submissions);
}

void wholeFrame(benchmark::State& state) {
  Fixture f(state.range(0) == 0);
  auto* d = engine::Director::getInstance();
  for (auto _ : state) {
    d->update(1.0f / 60);
    d->render();
  }
}

void rawSubmission(benchmark::State& state) {
  Fixture f(state.range(0) == 0);
  auto* d = engine::Director::getInstance();
  bench::RawFrame raw;
  raw.capture(d->renderer(), f.scene.get(), f.worldToPixels);
  for (auto _ : state) raw.submit(d->renderDevice());
  state.counters["batches"] = static_cast<double>(raw.batches.size());
}

void frameOverRaw(benchmark::State& state) {
  Fixture f(state.range(0) == 0);
  bench::frameOverRaw(state, f.scene.get(), f.worldToPixels);
}

}  // namespace

BENCHMARK(ownWork)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(wholeFrame)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawSubmission)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOverRaw)->DenseRange(0, 1)->Iterations(60)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
