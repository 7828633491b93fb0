// The audio engine on SDL's dummy driver (a headless harness): starting a piece of music, which is
// streamed and so returns at once, against decoding the same file whole as an effect would be; and
// an effect played and stopped again and again beside a loop, once its file is known.
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <string>

#include "bench/counting_new.h"
#include "bench/scene_frame.h"
#include "engine/audio/audio.h"
#include "engine/io/file_utils.h"
#include "engine/testing/test_harness.h"

namespace {

using engine::Audio;

constexpr const char* kMusic = "sound.ogg/music1.ogg";  // about 575 KB: streamed
constexpr const char* kEffect = "sound.ogg/hit.ogg";
constexpr const char* kLoop = "sound.ogg/flame.ogg";

struct AudioFixture {
  AudioFixture() {
    engine::setSearchPaths({FLUMO_BINARY_DIR "/assets/"});
    Audio::keepRecord(false);  // as the app shell runs it
    Audio::end();
    Audio::forceNullBackend(false);
    Audio::stop(Audio::play(kEffect));  // opens the device outside the timing
  }
  ~AudioFixture() {
    Audio::end();
    Audio::keepRecord(true);
  }
  engine::TestHarness harness{bench::harnessOptions()};  // headless: the dummy driver
};

void musicStartsStreamed(benchmark::State& state) {
  AudioFixture f;
  for (auto _ : state) {
    const int id = Audio::play(kMusic, true, 0.5f);
    benchmark::DoNotOptimize(id);
    Audio::stop(id);
  }
}
BENCHMARK(musicStartsStreamed)->Unit(benchmark::kMillisecond);

// What starting it would cost if it were decoded whole first.
void musicDecodedWhole(benchmark::State& state) {
  AudioFixture f;
  const std::string path = engine::fullPathForFilename(kMusic);
  for (auto _ : state) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    benchmark::DoNotOptimize(chunk);
    Mix_FreeChunk(chunk);
  }
}
BENCHMARK(musicDecodedWhole)->Unit(benchmark::kMillisecond);

void effectPlayedAgain(benchmark::State& state) {
  AudioFixture f;
  const int loop = Audio::play(kLoop, true, 0.8f);
  const long before = bench::gAllocations.load();
  for (auto _ : state) {
    const int id = Audio::play(kEffect);
    benchmark::DoNotOptimize(id);
    Audio::stop(id);
  }
  state.counters["allocs_per_play"] = double(bench::gAllocations.load() - before) / double(state.iterations());
  if (Audio::getState(loop) != engine::AudioState::Playing) state.SkipWithError("the loop stopped");
}
BENCHMARK(effectPlayedAgain)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
