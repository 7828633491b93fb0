// Per-frame cost of the water-main game in play at 720 x 1280 with all six taps spraying and the
// drop test running in every emitter: the scene's and engine's own work (update, drop tests,
// visit, batching, with a device that rasterises nothing; allocations counted in every frame),
// the whole frame on the software device, and the same triangles sent to the device raw. Case 0:
// a broken transformer (drops tested, hits ignored); case 1: an intact one taking hits (its
// flashes and crackles start many times a second); case 2: the game as played, one tap at a
// time switching every second, the countdown running and the transformer taking hits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/counting_new.h"
#include "bench/scene_frame.h"
#include "bonus/watermain/disasters.h"
#include "core/prefs.h"
#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/testing/test_harness.h"

namespace {

// The game in play; in cases 0 and 1 its ticks are held, so that all six taps keep spraying.
struct Fixture {
  explicit Fixture(int mode) {
    harness = std::make_unique<engine::TestHarness>(bench::harnessOptions());
    engine::Audio::forceNullBackend(true);
    engine::Audio::keepRecord(false);  // as in the game: the request record is for tests
    isSound = isMusic = true;
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    prefsCrypted->pendingBonus = 1;
    std::srand(3);
    scene = Disasters::createScene();
    harness->run(scene);
    harness->advanceSeconds(16);
    if (mode == 2) {
      scene->setCountdown(1 << 30);
      scene->slider->setPercent(0);
      scene->basket.x = scene->sliderLeft;
    } else {
      scene->stopActionByTag(Disasters::kTapTickTag);
      scene->stopActionByTag(Disasters::kCountdownTickTag);
      for (ParticleSystemQuadM* e : scene->emitters) e->resetSystem();
    }
    if (mode == 0) {
      scene->transformer.hit(scene->transformer.health());
    } else {
      scene->transformer.setMaxHealth(10'000'000);  // more than any run hits it
    }
    harness->advanceSeconds(3);  // the falling star and pieces are gone, the jets full
    worldToPixels = bench::frameView();
  }
  ~Fixture() {
    scene = nullptr;
    harness.reset();
    prefsCrypted.reset();
    engine::Audio::keepRecord(true);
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
  Fixture f(int(state.range(0)));
  bench::NullDevice null;
  const int healthBefore = f.scene->transformer.health();
  bench::FrameAllocations allocations;
  for (auto _ : state) {
    allocations.frameBegins();
    bench::ownFrame(f.scene.get(), f.worldToPixels, null);
    allocations.frameEnds();
  }
  allocations.report(state);
  state.counters["drops"] = f.drops();
  state.counters["hits_per_frame"] =
      static_cast<double>(healthBefore - f.scene->transformer.health()) / static_cast<double>(state.iterations());
  bench::countDrawing(state);
}

void wholeFrame(benchmark::State& state) {
  Fixture f(int(state.range(0)));
  bench::wholeFrames(state);
}

void rawSubmission(benchmark::State& state) {
  Fixture f(int(state.range(0)));
  bench::rawSubmissions(state, f.scene.get(), f.worldToPixels);
}

void frameOverRaw(benchmark::State& state) {
  Fixture f(int(state.range(0)));
  bench::frameOverRaw(state, f.scene.get(), f.worldToPixels);
}

}  // namespace

BENCHMARK(ownWork)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(wholeFrame)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawSubmission)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOverRaw)->DenseRange(0, 1)->Iterations(60)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
