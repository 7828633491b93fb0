// Hot paths of the game model: generating the largest level, tracing a full board, generating a
// pack and enciphering the progress record. Budgets: Generate within 1.6 ms, TraceOn within 16 us.
#include <benchmark/benchmark.h>

#include "core/prefs.h"
#include "model/board.h"
#include "packs/pack_record.h"

namespace {

// The largest level: a nightmare level of pack 200, system 6 (10 x 12, 60 ends).
LevelEntry largestLevel(std::uint32_t seedOffset = 0) {
  auto pack = generatePackWithSeed(200, 20240601u);
  LevelEntry e = levelEntry(*pack, 6, 6);
  e.seed += seedOffset;
  return e;
}

void BM_GenerateLargestLevel(benchmark::State& state) {
  LevelEntry e = largestLevel(static_cast<std::uint32_t>(state.range(0)));
  Board board;
  for (auto _ : state) {
    board.Generate(e);
    benchmark::DoNotOptimize(board.data);
  }
}
BENCHMARK(BM_GenerateLargestLevel)->Arg(0)->Arg(1)->Arg(2)->Repetitions(9)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_TraceOnFullBoard(benchmark::State& state) {
  Board board;
  board.Generate(largestLevel());
  for (BoardCell& c : board.data.cells) c.current = c.solution;  // the flow reaches everything it can
  for (auto _ : state) {
    board.TraceOn();
    benchmark::DoNotOptimize(board.data);
  }
}
BENCHMARK(BM_TraceOnFullBoard)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_GeneratePack(benchmark::State& state) {
  unsigned seed = 1;
  for (auto _ : state) {
    auto pack = generatePackWithSeed(200, seed++);
    benchmark::DoNotOptimize(pack.get());
  }
}
BENCHMARK(BM_GeneratePack)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_EncipherRecord(benchmark::State& state) {
  prefsCryptedType record = defaultPrefsRecord();
  for (auto _ : state) {
    engine::Bytes bytes = encipherPrefs(record, kDefaultPrefsKey);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_EncipherRecord)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
