// Per-frame cost of the boiler game in play with all four burners lit, headless at 720x1280: the
// scene's and engine's own work (update with the three ticks, the flames, visit, batching, with a
// device that rasterises nothing; allocations counted, over all frames and over the frames
// between two ticks), the whole frame on the software device, the same triangles sent to the
// device raw, and their ratio.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/counting_new.h"
#include "bench/scene_frame.h"
#include "bonus/boiler/disaster_boiler.h"
#include "core/prefs.h"
#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/testing/test_harness.h"

namespace {

// A boiler in play that never ends: no burner trouble (all four stay lit), a tank that neither
// leaks nor fills, and a countdown too long to run out; the ticks still run and move the gauge.
struct BoilerBench {
  BoilerBench() : harness(bench::harnessOptions()) {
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
    scene->setCountdown(1 << 30);
    harness.advanceSeconds(2);
  }
  ~BoilerBench() {
    scene = nullptr;
    prefsCrypted.reset();
    engine::Audio::keepRecord(true);
  }
  engine::TestHarness harness;
  engine::Ref<DisasterBoiler> scene;
};

void ownWork(benchmark::State& state) {
  BoilerBench b;
  const engine::AffineTransform view = bench::frameView();
  bench::NullDevice null;
  // Every frame counts, the physics ticks' (every 12th: the gauge's and the bar's next moves)
  // and the countdown's included: none may allocate.
  bench::FrameAllocations allocations;
  for (auto _ : state) {
    allocations.frameBegins();
    bench::ownFrame(b.scene.get(), view, null);
    allocations.frameEnds();
  }
  allocations.report(state);
  bench::countDrawing(state);
  int particles = 0;
  for (int i = 0; i < boiler::kBurners; ++i) particles += b.scene->flame(i)->getParticleCount();
  state.counters["flame_particles"] = particles;
}

void wholeFrame(benchmark::State& state) {
  BoilerBench b;
  bench::wholeFrames(state);
}

void rawSubmission(benchmark::State& state) {
  BoilerBench b;
  bench::rawSubmissions(state, b.scene.get(), bench::frameView());
}

void frameOverRaw(benchmark::State& state) {
  BoilerBench b;
  bench::frameOverRaw(state, b.scene.get(), bench::frameView());
}

}  // namespace

BENCHMARK(ownWork)->Unit(benchmark::kMicrosecond);
BENCHMARK(wholeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawSubmission)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOverRaw)->Iterations(60)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
