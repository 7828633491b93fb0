// Per-frame cost of the main menu and of the house map of a seven-system pack (clouds, grass and a
// leak running), headless at 720x1280: the scenes' and engine's own work (update, actions, particles,
// visit, batching, with a device that rasterises nothing), the whole frame on the software device,
// the same triangles sent to the device raw, and their ratio; and the time from process start to the
// first menu frame.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/focus_ring.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "bench/scene_frame.h"

namespace {

enum class Which { Menu, SevenSystemMap };

struct SceneBench {
  explicit SceneBench(Which which) : harness(bench::harnessOptions()) {
    engine::Audio::forceNullBackend(true);
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    isSound = isMusic = true;
    if (which == Which::Menu) {
      harness.run(MainMenu::createScene());
    } else {
      prefsCrypted->currentPack = 9;  // seven systems
      prefsCrypted->currentSystem = 6;
      prefsCrypted->currentLevel = 3;
      prefsCrypted->packOpen[9] = 1;
      harness.run(MainPack::createScene());
    }
    harness.advanceSeconds(8);  // past the opening animations: the steady frame
  }
  engine::TestHarness harness;
};

// The scene's and the engine's own work: update (actions, timers, particles), visit, batching.
void ownWork(benchmark::State& state, Which which) {
  SceneBench b(which);
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  const engine::AffineTransform view = bench::frameView();
  bench::NullDevice null;
  for (auto _ : state) bench::ownFrame(scene, view, null);
  bench::countDrawing(state);
}

void wholeFrame(benchmark::State& state, Which which) {
  SceneBench b(which);
  bench::wholeFrames(state);
}

void rawSubmission(benchmark::State& state, Which which) {
  SceneBench b(which);
  bench::rawSubmissions(state, engine::Director::getInstance()->getRunningScene(), bench::frameView());
}

void frameOverRaw(benchmark::State& state, Which which) {
  SceneBench b(which);
  bench::frameOverRaw(state, engine::Director::getInstance()->getRunningScene(), bench::frameView());
}

// The keyboard cursor's own share of a frame while it shows on the menu: the menu's list made
// again, the target checked, its frame drawn (on a device that only counts).
void focusCursor(benchmark::State& state) {
  SceneBench b(Which::Menu);
  engine::Director* d = engine::Director::getInstance();
  d->queueKey(engine::KeyCode::DownArrow, true);
  d->update(1.0f / 60);
  d->queueKey(engine::KeyCode::DownArrow, false);
  d->update(1.0f / 60);
  if (!engine::focusRing().isShown()) state.SkipWithError("the cursor did not show");
  const engine::AffineTransform view = bench::frameView();
  bench::NullDevice null;
  for (auto _ : state) engine::focusRing().draw(d->renderer(), null, view);
}

// From process start to the first menu frame drawn, headless: the game is started with a script
// that takes a picture of its first frame and quits (so the time also holds the PNG and the exit).
void processStartToFirstMenuFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("flumo-bench-start-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string script = (dir / "first.flumo").string();
  std::ofstream(script) << "shot first\nwait 0.02\nquit\n";
  const std::string flumo = FLUMO_BINARY_DIR "/flumo";
  for (auto _ : state) {
    fs::remove_all(dir / "data");
    std::vector<std::string> args = {flumo, "--headless", "--data-dir", (dir / "data").string(), "--script", script,
                                     "--screenshots", dir.string() + "/"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, flumo.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("flumo did not start");
      break;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!fs::exists(dir / "first.png")) state.SkipWithError("no first frame");
  }
  fs::remove_all(dir);
}
BENCHMARK(processStartToFirstMenuFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(ownWork, menu, Which::Menu)->Unit(benchmark::kMicrosecond);
BENCHMARK(focusCursor)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wholeFrame, menu, Which::Menu)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rawSubmission, menu, Which::Menu)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameOverRaw, menu, Which::Menu)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ownWork, map7, Which::SevenSystemMap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wholeFrame, map7, Which::SevenSystemMap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rawSubmission, map7, Which::SevenSystemMap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameOverRaw, map7, Which::SevenSystemMap)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
