// What a scene's frame costs against SDL alone: the triangles of one frame captured batch by
// batch as the renderer merged them, submitted straight to the device, and timed beside the
// engine's whole frame; and a device that only counts, for the engine's own work. Shared by the
// scene benchmarks.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_harness.h"

namespace bench {

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}
inline double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// The scene benchmarks' headless frame: the built assets and the tests' fixed clock.
inline engine::HarnessOptions harnessOptions() {
  engine::HarnessOptions o;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  o.clockEpoch = 1'700'000'000;
  return o;
}

// Design points to frame pixels, y down: how the director draws a scene's default view.
inline engine::AffineTransform frameView() {
  engine::Director* d = engine::Director::getInstance();
  const float s = d->getFrameScale();
  return engine::AffineTransform{s, 0, 0, -s, 0, d->getFrameSize().height};
}

// Counts what it is given and draws nothing: the submission without rasterisation.
class NullDevice : public engine::RenderDevice {
 public:
  int pixelWidth() const override { return 720; }
  int pixelHeight() const override { return 1280; }
  void* createTexture(const engine::Image&) override { return nullptr; }
  void* createRenderTarget(int, int) override { return nullptr; }
  void destroyTexture(void*) override {}
  void setRenderTarget(void*) override {}
  void clear(engine::Color4B) override {}
  void setClip(const engine::PixelRect*) override {}
  void drawTriangles(void*, engine::BlendMode, const engine::Vertex*, int vertexCount, const int*,
                     int indexCount) override {
    vertices += vertexCount;
    indices += indexCount;
  }
  bool readPixels(engine::Image&) override { return false; }
  void present() override {}
  long vertices = 0, indices = 0;
};

struct RawFrame {
  struct Batch {
    void* texture;
    engine::BlendMode blend;
    std::vector<int> indices;
  };
  std::vector<engine::Vertex> vertices;
  std::vector<Batch> batches;

  void capture(engine::Renderer& renderer, engine::Node* scene, const engine::AffineTransform& worldToPixels,
               unsigned short cameraFlag = 1) {
    collectTree(renderer, scene, worldToPixels, cameraFlag);
    const engine::RenderContext& ctx = renderer.context();
    std::vector<engine::RenderContext::Command> commands = ctx.commands;
    std::stable_sort(commands.begin(), commands.end(),
                     [](const auto& a, const auto& b) { return a.globalZ < b.globalZ; });
    vertices = ctx.vertices;
    batches.clear();
    for (const auto& c : commands) {
      void* native = c.texture ? c.texture->getNative() : nullptr;
      if (batches.empty() || batches.back().texture != native || batches.back().blend != c.blend) {
        batches.push_back({native, c.blend, {}});
      }
      auto& into = batches.back().indices;
      into.insert(into.end(), ctx.indices.begin() + c.firstIndex, ctx.indices.begin() + c.firstIndex + c.indexCount);
    }
  }
  // Straight to the device: what SDL costs for these triangles with no engine in between.
  void submit(engine::RenderDevice& device) const {
    device.setRenderTarget(nullptr);
    device.clear(engine::Color4B(0, 0, 0, 255));
    for (const auto& b : batches) {
      device.drawTriangles(b.texture, b.blend, vertices.data(), static_cast<int>(vertices.size()), b.indices.data(),
                           static_cast<int>(b.indices.size()));
    }
  }
};

// One frame of the scene's and the engine's own work: update, visit and batching, submitted to
// a device that draws nothing.
inline void ownFrame(engine::Node* scene, const engine::AffineTransform& view, NullDevice& null) {
  engine::Director* d = engine::Director::getInstance();
  engine::Renderer& renderer = d->renderer();
  d->update(1.0f / 60);
  renderer.resetStats();
  collectTree(renderer, scene, view, 1);
  renderer.submit(null);
}

// The triangles and submissions of the last frame drawn.
inline void countDrawing(benchmark::State& state) {
  const engine::RenderStats& stats = engine::Director::getInstance()->renderer().lastStats();
  state.counters["triangles"] = double(stats.triangles);
  state.counters["submissions"] = double(stats.submissions);
}

// The whole frame on the device, update and render, each iteration.
inline void wholeFrames(benchmark::State& state) {
  engine::Director* d = engine::Director::getInstance();
  for (auto _ : state) {
    d->update(1.0f / 60);
    d->render();
  }
}

// One frame's triangles, captured once, sent straight to the device each iteration.
inline void rawSubmissions(benchmark::State& state, engine::Node* scene, const engine::AffineTransform& worldToPixels) {
  engine::Director* d = engine::Director::getInstance();
  RawFrame raw;
  raw.capture(d->renderer(), scene, worldToPixels);
  for (auto _ : state) raw.submit(d->renderDevice());
  state.counters["batches"] = double(raw.batches.size());
}

// The whole frame and the raw submission of its triangles, alternated so that both see the
// same machine load; the counters are their medians and the ratio of the medians. capture(raw)
// records the frame just drawn; betweenFrames, when given, runs before each frame, untimed.
template <class Raw, class Capture>
void frameOverRaw(benchmark::State& state, Raw& raw, Capture capture, const std::function<void()>& betweenFrames = {}) {
  auto* d = engine::Director::getInstance();
  std::vector<double> whole, rawTimes;
  for (auto _ : state) {
    if (betweenFrames) {
      state.PauseTiming();
      betweenFrames();
      state.ResumeTiming();
    }
    auto t = std::chrono::steady_clock::now();
    d->update(1.0f / 60);
    d->render();
    whole.push_back(msSince(t));
    state.PauseTiming();
    capture(raw);
    state.ResumeTiming();
    t = std::chrono::steady_clock::now();
    raw.submit(d->renderDevice());
    rawTimes.push_back(msSince(t));
  }
  const double w = median(whole), r = median(rawTimes);
  state.counters["whole_ms"] = w;
  state.counters["raw_ms"] = r;
  state.counters["ratio"] = r > 0 ? w / r : 0;
}

inline void frameOverRaw(benchmark::State& state, engine::Node* scene, const engine::AffineTransform& worldToPixels,
                         const std::function<void()>& betweenFrames = {}) {
  RawFrame raw;
  frameOverRaw(
      state, raw, [&](RawFrame& r) { r.capture(engine::Director::getInstance()->renderer(), scene, worldToPixels); },
      betweenFrames);
}

}  // namespace bench
