// Per-frame cost of the Christmas-tree game in play with every lamp on its string, headless at
// 720x1280: the physics step alone, the rest of the scene's and engine's own work (update,
// particles, visit, batching, with a device that rasterises nothing; allocations counted), the
// whole frame on the software device, the same triangles sent to the device raw, and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/counting_new.h"
#include "bench/scene_frame.h"
#include "bonus/tree/disaster_tree.h"
#include "core/prefs.h"
#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_harness.h"

namespace {

// A game that never ends: the paddle stays under the ball, and lamps light (and burst, spark and
// swing) without the count ever running out. The pools of bursts are warm before timing starts.
struct TreeBench {
  explicit TreeBench(bool sound = true) : harness(bench::harnessOptions()) {
    engine::Audio::forceNullBackend(true);
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    prefsCrypted->pendingBonus = 3;
    isSound = isMusic = sound;
    std::srand(5);
    scene = DisasterTree::createScene();
    harness.run(scene);
    lamps = scene->unlitLamps;
    scene->unlitLamps = 1 << 30;
    for (int i = 0; i < 600; ++i) frame();
    for (int i = 0; i < 7; ++i) scene->createClashEffect(engine::Vec2(180, 300));
    for (int i = 0; i < 5; ++i) scene->createConvertEffect(engine::Vec2(180, 300));
    for (int i = 0; i < 60; ++i) frame();
  }
  ~TreeBench() {
    scene = nullptr;
    prefsCrypted.reset();
  }
  void follow() {
    if (scene->ball() && scene->paddle())
      scene->paddle()->setPositionX(std::clamp(scene->ball()->getPositionX(), 54.f, 306.f));
  }
  void frame() {
    follow();
    engine::Director::getInstance()->update(1.0f / 60);
  }
  engine::TestHarness harness;
  engine::Ref<DisasterTree> scene;
  int lamps = 0;
};

// The physics step timed on its own, and everything else the frame does before the device.
// Argument 1: sound on, as most players have it (each sound a bounce plays goes through the audio
// engine, which allocates its bookkeeping); 0: sound off, so the count shows the game's own frames.
void ownWork(benchmark::State& state) {
  TreeBench b(state.range(0) != 0);
  engine::Director* d = engine::Director::getInstance();
  engine::PhysicsWorld* world = b.scene->world();
  world->setAutoStep(false);
  engine::Renderer& renderer = d->renderer();
  const engine::AffineTransform view = bench::frameView();
  bench::NullDevice null;
  std::vector<double> physics, rest;
  physics.reserve(1 << 16);
  rest.reserve(1 << 16);
  bench::FrameAllocations allocations;
  for (auto _ : state) {
    allocations.frameBegins();
    auto t = std::chrono::steady_clock::now();
    b.follow();
    d->update(1.0f / 60);
    double r = bench::msSince(t);
    t = std::chrono::steady_clock::now();
    world->step();
    const double p = bench::msSince(t);
    t = std::chrono::steady_clock::now();
    renderer.resetStats();
    collectTree(renderer, d->getRunningScene(), view, 1);
    renderer.submit(null);
    r += bench::msSince(t);
    if (physics.size() < physics.capacity()) physics.push_back(p), rest.push_back(r);
    allocations.frameEnds();
  }
  const double pm = bench::median(physics), rm = bench::median(rest);
  state.counters["physics_ms"] = pm;
  state.counters["rest_ms"] = rm;
  state.counters["own_ms"] = pm + rm;
  allocations.report(state);
  state.counters["lamps"] = b.lamps;
  state.counters["bodies"] = double(world->getBodyCount());
  state.counters["ball_in_play"] = b.scene->ball() != nullptr;
  bench::countDrawing(state);
}

void wholeFrame(benchmark::State& state) {
  TreeBench b;
  engine::Director* d = engine::Director::getInstance();
  for (auto _ : state) {
    b.follow();
    d->update(1.0f / 60);
    d->render();
  }
}

void rawSubmission(benchmark::State& state) {
  TreeBench b;
  bench::rawSubmissions(state, b.scene.get(), bench::frameView());
}

// As bench::frameOverRaw, with the paddle kept under the ball between the frames.
void frameOverRaw(benchmark::State& state) {
  TreeBench b;
  bench::frameOverRaw(state, b.scene.get(), bench::frameView(), [&] { b.follow(); });
  state.counters["ball_in_play"] = b.scene->ball() != nullptr;
}

}  // namespace

BENCHMARK(ownWork)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(wholeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawSubmission)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOverRaw)->Iterations(60)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
