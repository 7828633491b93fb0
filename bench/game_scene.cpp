// Per-frame cost of the puzzle scene on a full 12 x 10 board of each system, headless at
// 720 x 1280: the scene's and engine's own work (update, actions, visit, batching, with a device
// that rasterises nothing), the whole frame on the software device, the same triangles sent
// to the device raw, and the work of one tap (turn, trace, redraw in update mode).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/scene_setup.h"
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
#include "packs/pack_record.h"
#include "bench/scene_frame.h"

namespace {

// One open puzzle scene on a full board of one system, settled past its opening animations.
struct Fixture {
  explicit Fixture(int system) {
    harness = std::make_unique<engine::TestHarness>(bench::harnessOptions());
    engine::Audio::forceNullBackend(true);
    isSound = isMusic = false;
    // Pack 6 has all seven systems; its level 3 of the system becomes a full board.
    prefsCrypted = loadCryptedSettings();
    bench::makeFullBoardCurrent(system);
    prefsCrypted->coins = 10;
    scene = MainGame::createScene();
    harness->run(scene);
    harness->advanceSeconds(4);
    worldToPixels = bench::frameView();
  }
  ~Fixture() {
    scene = nullptr;
    harness.reset();
    prefsCrypted.reset();
  }

  std::unique_ptr<engine::TestHarness> harness;
  engine::Ref<MainGame> scene;
  engine::AffineTransform worldToPixels;
};

void ownWork(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  bench::NullDevice null;
  for (auto _ : state) bench::ownFrame(f.scene.get(), f.worldToPixels, null);
  bench::countDrawing(state);
}

void wholeFrame(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  bench::wholeFrames(state);
}

void rawSubmission(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  bench::rawSubmissions(state, f.scene.get(), f.worldToPixels);
}

void frameOverRaw(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  bench::frameOverRaw(state, f.scene.get(), f.worldToPixels);
}

// One tap on a wrong piece of a board far from solved: turn, trace, redraw in update mode.
void tapWork(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  const auto wrong = wrongCells(f.scene->board());
  if (wrong.size() < 3) {
    state.SkipWithError("board nearly solved");
    return;
  }
  const CellPos p = wrong[wrong.size() / 2];
  engine::Touch touch;
  touch.setTouchInfo(0, f.scene->boardView().cellCentre(p.row, p.column));
  for (auto _ : state) {
    f.scene->touchScene(&touch);
    benchmark::DoNotOptimize(f.scene->boardView().lastRedrawCount());
  }
  if (f.scene->board().data.solved) state.SkipWithError("the taps solved the board");
}

}  // namespace

BENCHMARK(ownWork)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(wholeFrame)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawSubmission)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOverRaw)->DenseRange(0, 6)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(tapWork)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
