// What a scene's frame costs against SDL alone: the triangles of one frame captured batch by
// batch as the renderer merged them, submitted straight to the device, and timed beside the
// engine's whole frame; and a device that only counts, for the engine's own work. Shared by the
// scene benchmarks.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/render_device.h"
#include "engine/renderer.h"

namespace bench {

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
    renderer.collect(scene, worldToPixels, cameraFlag);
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

// The whole frame and the raw submission of its triangles, alternated so that both see the
// same machine load; the counters are their medians and the ratio of the medians.
inline void frameOverRaw(benchmark::State& state, engine::Node* scene, const engine::AffineTransform& worldToPixels) {
  auto* d = engine::Director::getInstance();
  std::vector<double> whole, rawTimes;
  RawFrame raw;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    d->update(1.0f / 60);
    d->render();
    const auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    raw.capture(d->renderer(), scene, worldToPixels);
    state.ResumeTiming();
    const auto t2 = std::chrono::steady_clock::now();
    raw.submit(d->renderDevice());
    const auto t3 = std::chrono::steady_clock::now();
    whole.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    rawTimes.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const double w = median(whole), r = median(rawTimes);
  state.counters["whole_ms"] = w;
  state.counters["raw_ms"] = r;
  state.counters["ratio"] = r > 0 ? w / r : 0;
}

}  // namespace bench
