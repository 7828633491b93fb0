// What starting the game and holding a scene cost, per frame size and renderer, each measured
// in a process of its own:
//  - start/<renderer>/<WxH>: the game (build/flumo) from process start to its first menu frame
//    drawn, with a script that takes a picture of that frame and quits (so the time holds the
//    PNG and the exit too); the median CPU time (user + system, every thread) and wall time of
//    a few runs. Budget: 0.2 s CPU at 720x1280.
//  - memory/<scene>/<renderer>/<WxH>: the peak resident size of a process that opens the scene
//    (the menu, the house map, a full board of each system, each bonus game past its intro),
//    draws it for a few seconds and keeps it; "anon_MB" is the part that is the process's own
//    (heap, textures), the rest is mapped files (the program, SDL, and on GL the driver and its
//    compiler). Budgets: 64 MB on the menu at 720x1280, 96 MB in every scene; "empty" (an
//    empty scene drawn) is the floor under them all, with no budget of its own.
// A case over its budget ends with an error naming it.
//
//   bench_startup --benchmark_filter=memory/menu        one scene on every renderer and size
//   bench_startup --scene menu --renderer software --frame 720x1280   one child run by hand
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/scene_setup.h"
#include "app/asset_bucket.h"
#include "bonus/boiler/disaster_boiler.h"
#include "bonus/platform/disaster_platform.h"
#include "bonus/tree/disaster_tree.h"
#include "bonus/watermain/disasters.h"
#include "core/prefs.h"
#include "core/switches.h"
#include "engine/audio/audio.h"
#include "engine/io/file_io.h"
#include "engine/render/render_device.h"
#include "engine/scene/director.h"
#include "engine/testing/test_harness.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "packs/pack_record.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kStartBudgetCpuS = 0.2;  // at 720x1280
constexpr double kMenuBudgetMB = 64;      // the menu at 720x1280
constexpr double kSceneBudgetMB = 96;     // every scene at every size

struct FrameSize {
  int w, h;
};
const FrameSize kSizes[] = {{450, 800}, {720, 1280}, {1080, 2340}, {1440, 3120}};
const char* const kRenderers[] = {"software", "opengl"};

std::string sizeName(FrameSize s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct ChildRun {
  bool started = false;
  int status = 0;
  double cpuS = 0, wallS = 0;
  std::string output;  // its standard output
};

// Runs the program to its end; its standard output is kept.
ChildRun runChild(const std::vector<std::string>& args) {
  ChildRun run;
  int out[2];
  if (::pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) run.output.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (!spawned) return run;
  rusage usage{};
  ::wait4(pid, &run.status, 0, &usage);
  run.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  run.cpuS = s(usage.ru_utime) + s(usage.ru_stime);
  run.started = true;
  return run;
}

// --- Start ------------------------------------------------------------------------------------

void start(benchmark::State& state, std::string renderer, FrameSize size) {
  const fs::path dir = fs::temp_directory_path() / ("flumo-bench-startup-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string script = (dir / "first.flumo").string();
  std::ofstream(script) << "shot first\nquit\n";
  std::vector<double> cpu, wall;
  for (auto _ : state) {
    fs::remove_all(dir / "data");
    fs::remove(dir / "first.png");
    const ChildRun run = runChild({FLUMO_BINARY_DIR "/flumo", "--headless", "--renderer", renderer, "--frame",
                                   sizeName(size), "--data-dir", (dir / "data").string(), "--script", script,
                                   "--screenshots", dir.string() + "/"});
    if (!run.started || !fs::exists(dir / "first.png")) {
      state.SkipWithError("flumo drew no first frame");
      break;
    }
    cpu.push_back(run.cpuS);
    wall.push_back(run.wallS);
    state.SetIterationTime(run.wallS);
  }
  fs::remove_all(dir);
  state.counters["cpu_s"] = median(cpu);
  state.counters["wall_s"] = median(wall);
  if (size.w == 720 && size.h == 1280 && median(cpu) > kStartBudgetCpuS) {
    state.SkipWithError(("over budget: " + std::to_string(median(cpu)) + " s CPU").c_str());
  }
}

// --- Memory: the child ------------------------------------------------------------------------

// Kilobytes of a field of /proc/self/status ("VmHWM", "RssAnon").
long statusKb(const std::string& field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

// Opens the scene, draws it for a while and prints "peak_kb anon_kb renderer".
int sceneChild(const std::string& scene, const std::string& renderer, FrameSize size) {
  auto harness = std::make_unique<engine::TestHarness>(bench::harnessOptionsAt(size.w, size.h, renderer));
  engine::Audio::forceNullBackend(true);
  engine::Audio::keepRecord(false);
  isSound = isMusic = true;
  prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
  std::srand(3);
  double seconds = 8;
  if (scene == "empty") {
    harness->run(engine::Scene::create());  // the floor under every scene: program, SDL, driver, frame
  } else if (scene == "menu") {
    harness->run(MainMenu::createScene());
  } else if (scene == "map") {
    prefsCrypted->currentPack = 9;  // seven systems
    prefsCrypted->currentSystem = 6;
    prefsCrypted->currentLevel = 3;
    prefsCrypted->packOpen[9] = 1;
    harness->run(MainPack::createScene());
  } else if (scene.rfind("puzzle", 0) == 0) {
    // Pack 6 has all seven systems; level 3 of the system becomes a full 10 x 12 board.
    const int system = std::atoi(scene.c_str() + 6);
    bench::makeFullBoardCurrent(system);
    harness->run(MainGame::createScene());
  } else if (scene == "watermain") {
    prefsCrypted->pendingBonus = 1;
    harness->run(Disasters::createScene());
    seconds = 24;  // past the intro, the water running
  } else if (scene == "boiler") {
    prefsCrypted->pendingBonus = 2;
    harness->run(DisasterBoiler::createScene());
    seconds = 20;
  } else if (scene == "tree") {
    prefsCrypted->pendingBonus = 3;
    harness->run(DisasterTree::createScene());
    seconds = 12;
  } else if (scene == "platform") {
    prefsCrypted->pendingBonus = 4;
    harness->run(DisasterPlatform::createScene());
    seconds = 12;
  } else {
    std::fprintf(stderr, "no scene %s\n", scene.c_str());
    return 2;
  }
  // Drawn and presented every few frames, as a window draws them (never read back: that is
  // the harness's, not the game's).
  engine::Director* d = engine::Director::getInstance();
  const int frames = static_cast<int>(seconds * 60);
  for (int i = 0; i <= frames; ++i) {
    harness->advance(1);
    if (i % 6 == 0 || i == frames) {
      d->drawFrame();
      d->renderDevice().finish();  // as a window's swap waits for the frame
    }
  }
  std::printf("%ld %ld %s\n", statusKb("VmHWM"), statusKb("RssAnon"),
              engine::Director::getInstance()->renderDevice().name().c_str());
  std::fflush(stdout);
  harness.reset();  // its scratch data folder goes with it
  prefsCrypted.reset();
  return 0;
}

// --- Memory: the benchmark --------------------------------------------------------------------

std::string selfPath() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).string();
}

void memory(benchmark::State& state, std::string scene, std::string renderer, FrameSize size) {
  long peakKb = -1, anonKb = -1;
  for (auto _ : state) {
    const ChildRun run = runChild({selfPath(), "--scene", scene, "--renderer", renderer, "--frame", sizeName(size)});
    char drawn[32] = {};
    // The figures are the last line (Chipmunk prints a banner on standard output first).
    const std::string out = run.output.substr(0, run.output.find_last_not_of('\n') + 1);
    const std::string last = out.substr(out.find_last_of('\n') == std::string::npos ? 0 : out.find_last_of('\n') + 1);
    if (!run.started || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0 ||
        std::sscanf(last.c_str(), "%ld %ld %31s", &peakKb, &anonKb, drawn) != 3) {
      state.SkipWithError("the scene's process failed");
      return;
    }
    if (renderer != drawn) {
      state.SkipWithError(("renderer " + renderer + " is not available").c_str());
      return;
    }
    state.SetIterationTime(run.wallS);
  }
  const double peakMB = double(peakKb) / 1024, anonMB = double(anonKb) / 1024;
  state.counters["peak_MB"] = peakMB;
  state.counters["anon_MB"] = anonMB;
  const double budget = scene == "menu" && size.w == 720 && size.h == 1280 ? kMenuBudgetMB : kSceneBudgetMB;
  state.counters["budget_MB"] = budget;
  if (peakMB > budget && scene != "empty") {
    char why[128];
    std::snprintf(why, sizeof why, "over budget: %.1f MB resident at its peak (%.1f MB its own), %.0f allowed", peakMB,
                  anonMB, budget);
    state.SkipWithError(why);
  }
}

void registerAll() {
  for (const char* renderer : kRenderers) {
    for (FrameSize s : kSizes) {
      const std::string tail = std::string("/") + renderer + "/" + sizeName(s);
      benchmark::RegisterBenchmark(("start" + tail).c_str(), start, std::string(renderer), s)
          ->UseManualTime()
          ->Iterations(5)
          ->Unit(benchmark::kMillisecond);
    }
  }
  std::vector<std::string> scenes = {"empty", "menu", "map"};
  for (int system = 0; system < 7; ++system) scenes.push_back("puzzle" + std::to_string(system));
  for (const char* bonus : {"watermain", "boiler", "tree", "platform"}) scenes.push_back(bonus);
  for (const std::string& scene : scenes) {
    for (const char* renderer : kRenderers) {
      for (FrameSize s : kSizes) {
        const std::string name = "memory/" + scene + "/" + renderer + "/" + sizeName(s);
        benchmark::RegisterBenchmark(name.c_str(), memory, scene, std::string(renderer), s)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--scene") {
    std::string scene, renderer = "software";
    FrameSize size{720, 1280};
    for (int i = 1; i + 1 < argc; i += 2) {
      const std::string a = argv[i], v = argv[i + 1];
      if (a == "--scene") scene = v;
      if (a == "--renderer") renderer = v;
      if (a == "--frame" && std::sscanf(v.c_str(), "%dx%d", &size.w, &size.h) != 2) return 2;
    }
    return sceneChild(scene, renderer, size);
  }
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
