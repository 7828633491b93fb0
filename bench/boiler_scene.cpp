// Per-frame cost of the boiler game in play with all four burners lit, headless at 720x1280: the
// scene's and engine's own work (update with the three ticks, the flames, visit, batching, with a
// device that rasterises nothing; allocations counted, over all frames and over the frames
// between two ticks), the whole frame on the software device, the same triangles sent to the
// device raw, and their ratio.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/scene_frame.h"
#include "bonus/boiler/disaster_boiler.h"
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

// A boiler in play that never ends: no burner trouble (all four stay lit), a tank that neither
// leaks nor fills, and a countdown too long to run out; the ticks still run and move the gauge.
struct BoilerBench {
  BoilerBench() : harness(options()) {
    engine::Audio::forceNullBackend(true);
    engine::Audio::keepRecord(false);  // as in the game: the request record is for tests
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    prefsCrypted->pendingBonus = 2;
    isSound = isMusic = true;
    scene = DisasterBoiler::createScene();
    harness.run(scene);
    harness.advanceUntil([this] { return scene->playing(); }, 9 * 60);
    scene->stopActionByTag(777);
    scene->mutableState().waterLeak = 0;
    scene->countdown = 1 << 30;
    harness.advanceSeconds(2);
  }
  ~BoilerBench() {
    scene = nullptr;
    prefsCrypted.reset();
    engine::Audio::keepRecord(true);
  }
  static engine::HarnessOptions options() {
    engine::HarnessOptions o;
    o.assetsRoot = FLUMO_BINARY_DIR "/assets";
    o.clockEpoch = 1700000000;
    return o;
  }
  engine::AffineTransform worldToPixels() const {
    engine::Director* d = engine::Director::getInstance();
    const float s = d->getFrameScale();
    return engine::AffineTransform{s, 0, 0, -s, 0, d->getFrameSize().height};
  }
  engine::TestHarness harness;
  engine::Ref<DisasterBoiler> scene;
};

using bench::NullDevice;

void ownWork(benchmark::State& state) {
  BoilerBench b;
  engine::Director* d = engine::Director::getInstance();
  engine::Renderer& renderer = d->renderer();
  const engine::AffineTransform view = b.worldToPixels();
  NullDevice null;
  // Every frame counts, the physics ticks' (every 12th: the gauge's and the bar's next moves)
  // and the countdown's included: none may allocate.
  long frames = 0, quietFrames = 0;
  const long before = gAllocations.load();
  for (auto _ : state) {
    const long start = gAllocations.load();
    d->update(1.0f / 60);
    renderer.resetStats();
    renderer.collect(d->getRunningScene(), view, 1);
    renderer.submit(null);
    ++frames;
    quietFrames += gAllocations.load() == start;
  }
  state.counters["allocs_per_frame"] = double(gAllocations.load() - before) / double(state.iterations());
  state.counters["frames_without_alloc_pct"] = 100.0 * double(quietFrames) / double(frames);
  state.counters["allocating_frames"] = double(frames - quietFrames);
  state.counters["triangles"] = renderer.lastStats().triangles;
  state.counters["submissions"] = renderer.lastStats().submissions;
  int particles = 0;
  for (int i = 0; i < boiler::kBurners; ++i) particles += b.scene->flame(i)->getParticleCount();
  state.counters["flame_particles"] = particles;
}

void wholeFrame(benchmark::State& state) {
  BoilerBench b;
  engine::Director* d = engine::Director::getInstance();
  for (auto _ : state) {
    d->update(1.0f / 60);
    d->render();
  }
}

void rawSubmission(benchmark::State& state) {
  BoilerBench b;
  engine::Director* d = engine::Director::getInstance();
  bench::RawFrame raw;
  raw.capture(d->renderer(), d->getRunningScene(), b.worldToPixels());
  for (auto _ : state) raw.submit(d->renderDevice());
  state.counters["batches"] = double(raw.batches.size());
}

void frameOverRaw(benchmark::State& state) {
  BoilerBench b;
  bench::frameOverRaw(state, engine::Director::getInstance()->getRunningScene(), b.worldToPixels());
}

}  // namespace

BENCHMARK(ownWork)->Unit(benchmark::kMicrosecond);
BENCHMARK(wholeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawSubmission)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOverRaw)->Iterations(60)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
