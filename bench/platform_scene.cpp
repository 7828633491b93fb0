// Per-frame cost of the platform game in play at 720 x 1280, halfway up the tower with the squirrel
// running and jumping, every fan blade and cockroach live and the steam blowing: the scene's and the
// engine's own work (update, physics step against the lines and enemies, the three views' visits and
// batching, with a device that rasterises nothing; allocations counted over all frames and over the
// frames with no jump, hit, steam or cockroach event), the whole frame on the software device, the
// same triangles sent to the device raw (view by view), and the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/counting_new.h"
#include "bench/scene_frame.h"
#include "bonus/platform/disaster_platform.h"
#include "core/prefs.h"
#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_harness.h"

namespace {

// The pixels a camera of the scene draws into, as the director places them.
engine::AffineTransform viewOf(engine::Scene* scene, engine::Camera* cam) {
  return cam == scene->getDefaultCamera() ? bench::frameView() : cam->viewToPixels();
}

// The game in play with its countdown held, the squirrel on a platform halfway up holding right and
// jump, and the steam erupting at a vent in view for good.
struct Fixture {
  Fixture() {
    harness = std::make_unique<engine::TestHarness>(bench::harnessOptions());
    engine::Audio::forceNullBackend(true);
    isSound = isMusic = true;
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    prefsCrypted->pendingBonus = 4;
    std::srand(3);
    scene = DisasterPlatform::createScene();
    harness->run(scene);
    harness->advanceSeconds(3.5);  // the top bar is in, the countdown started
    scene->getCountdownLabel()->stopAllActions();
    PlayerType& p = scene->getPlayer();
    p.health = 1 << 30;  // hits cost health but never end the game
    const auto& lines = scene->getLines();
    const Line& mid = lines[lines.size() / 2];
    p.setPosition({(mid.left + mid.right) / 2, mid.y + p.box.size.height / 2});
    p.lastGroundY = p.position.y;
    harness->advanceSeconds(2);  // the view has followed
    engine::ParticleSystemQuad* steam = scene->getSteam();
    steam->stopAllActions();
    steam->setPosition(p.position + engine::Vec2(0, -20));
    steam->resetSystem();
    harness->director().queueKey(engine::KeyCode::RightArrow, true);
    harness->director().queueKey(engine::KeyCode::Space, true);
    harness->advanceSeconds(2);  // the steam is full
  }
  ~Fixture() {
    scene = nullptr;
    harness.reset();
    prefsCrypted.reset();
  }
  // Visits and submits every view of the scene, as the director does, into the device.
  static void drawViews(engine::Scene* scene, engine::RenderDevice& device) {
    auto* d = engine::Director::getInstance();
    engine::Renderer& renderer = d->renderer();
    renderer.resetStats();
    for (engine::Camera* cam : scene->getCameras()) {
      const auto flag = static_cast<unsigned short>(cam->getCameraFlag());
      collectTree(renderer, scene, viewOf(scene, cam), flag);
      renderer.submit(device);
    }
  }

  std::unique_ptr<engine::TestHarness> harness;
  engine::Ref<DisasterPlatform> scene;
};

// The triangles of every view, captured batch by batch, sent to the device with one clear.
struct RawViews {
  std::vector<bench::RawFrame> views;
  void capture(engine::Scene* scene) {
    views.clear();
    auto* d = engine::Director::getInstance();
    for (engine::Camera* cam : scene->getCameras()) {
      views.emplace_back();
      const auto flag = static_cast<unsigned short>(cam->getCameraFlag());
      views.back().capture(d->renderer(), scene, viewOf(scene, cam), flag);
    }
  }
  void submit(engine::RenderDevice& device) const {
    device.setRenderTarget(nullptr);
    device.clear(engine::Color4B(0, 0, 0, 255));
    for (const auto& v : views) {
      for (const auto& b : v.batches) {
        device.drawTriangles(b.texture, b.blend, v.vertices.data(), static_cast<int>(v.vertices.size()),
                             b.indices.data(), static_cast<int>(b.indices.size()));
      }
    }
  }
  std::size_t batches() const {
    std::size_t n = 0;
    for (const auto& v : views) n += v.batches.size();
    return n;
  }
};

// Changes when a cockroach starts or stops walking (its tag flips between idle and walking).
int roachSignature(Fixture& f) {
  int sum = 0, k = 1;
  for (const Enemy& e : f.scene->getEnemies()) {
    if (e.type == Enemy::kCockroach) sum += k * e.node->getTag();
    ++k;
  }
  return sum;
}

void ownWork(benchmark::State& state) {
  Fixture f;
  auto* d = engine::Director::getInstance();
  bench::NullDevice null;
  long total = 0, quietFrames = 0, quietAllocs = 0, framesAllocating = 0;
  std::size_t requests = engine::Audio::requests().size();
  for (auto _ : state) {
    const long before = bench::gAllocations.load();
    const int roachesBefore = roachSignature(f);
    const PersonState stateBefore = f.scene->getPlayer().state;
    d->update(1.0f / 60);
    Fixture::drawViews(f.scene.get(), null);
    const long n = bench::gAllocations.load() - before;
    total += n;
    framesAllocating += n > 0;
    // A quiet frame: no sound asked for (jump, hit, steam, chatter), no cockroach turning and no new
    // animation for the squirrel.
    state.PauseTiming();
    const bool quiet = engine::Audio::requests().size() == requests && roachesBefore == roachSignature(f) &&
                       stateBefore == f.scene->getPlayer().state;
    requests = engine::Audio::requests().size();
    if (quiet) {
      ++quietFrames;
      quietAllocs += n;
    }
    state.ResumeTiming();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(total) / frames;
  state.counters["frames_allocating_pct"] = 100.0 * static_cast<double>(framesAllocating) / frames;
  state.counters["quiet_frames"] = static_cast<double>(quietFrames);
  state.counters["allocs_per_quiet_frame"] = quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0;
  state.counters["enemies"] = static_cast<double>(f.scene->getEnemies().size());
  state.counters["steam"] = f.scene->getSteam()->getParticleCount();
  bench::countDrawing(state);
}

void wholeFrame(benchmark::State& state) {
  Fixture f;
  bench::wholeFrames(state);
}

void rawSubmission(benchmark::State& state) {
  Fixture f;
  RawViews raw;
  raw.capture(f.scene.get());
  engine::RenderDevice& device = engine::Director::getInstance()->renderDevice();
  for (auto _ : state) raw.submit(device);
  state.counters["batches"] = static_cast<double>(raw.batches());
}

void frameOverRaw(benchmark::State& state) {
  Fixture f;
  RawViews raw;
  bench::frameOverRaw(state, raw, [&](RawViews& r) { r.capture(f.scene.get()); });
}

}  // namespace

BENCHMARK(ownWork)->Unit(benchmark::kMicrosecond);
BENCHMARK(wholeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawSubmission)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOverRaw)->Iterations(60)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
