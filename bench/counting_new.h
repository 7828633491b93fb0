// Counts every allocation of a benchmark program: each form of operator new and delete goes through
// one counted malloc/free pair (sanitizers check the pairs). Include it in exactly one file of a
// program; each benchmark program is one file.
#pragma once
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<long> gAllocations{0};

inline void* counted(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
inline void* countedOrThrow(std::size_t n) {
  if (void* p = counted(n)) return p;
  throw std::bad_alloc();
}

// The allocations of a benchmark's loop, from its construction on: "allocs_per_frame" per
// iteration and, where each frame is marked with frameBegins() and frameEnds(),
// "allocating_frames" and "frames_without_alloc_pct".
class FrameAllocations {
 public:
  void frameBegins() { frameStart_ = gAllocations.load(); }
  void frameEnds() {
    ++frames_;
    quietFrames_ += gAllocations.load() == frameStart_;
  }
  void report(benchmark::State& state) const {
    state.counters["allocs_per_frame"] = double(gAllocations.load() - before_) / double(state.iterations());
    if (frames_ == 0) return;
    state.counters["frames_without_alloc_pct"] = 100.0 * double(quietFrames_) / double(frames_);
    state.counters["allocating_frames"] = double(frames_ - quietFrames_);
  }

 private:
  long before_ = gAllocations.load();
  long frameStart_ = 0, frames_ = 0, quietFrames_ = 0;
};

}  // namespace bench

void* operator new(std::size_t n) { return bench::countedOrThrow(n); }
void* operator new[](std::size_t n) { return bench::countedOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return bench::counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return bench::counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
