// One frame of six full emitters of 220 particles (the water-main game's drip emitters):
// the engine's own work (update and batching up to the submission, counted for allocations),
// the submission to the headless software renderer, and raw SDL drawing the same quads.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/counting_new.h"
#include "bench/scene_frame.h"
#include "engine/scene/director.h"
#include "engine/io/file_utils.h"
#include "engine/2d/particle_system.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"

namespace {

// Six additive emitters are filled once by Fixture, and each benchmark then times a different
// stage of drawing them. updateAndBatch moves the particles and rebuilds the vertex lists without
// submitting, engineSubmission sends one collected frame again and again, and rawSdl copies such a
// frame out of the renderer's context and draws it with SDL calls. The two drawing benchmarks
// never update the scene inside their loops, so their load stays constant. The picture named here
// serves both the emitters and the raw program.
constexpr const char* kPicture = "water.png";

struct Fixture {
  Fixture() {
    engine::HarnessOptions o;
    o.assetsRoot = FLUMO_BINARY_DIR "/assets";
    harness = std::make_unique<engine::TestHarness>(o);
    scene = engine::Scene::create();
    harness->run(scene);
    for (int i = 0; i < 6; ++i) {
      engine::ParticleDef d;
      d.texture = kPicture;
      d.totalParticles = 220;
      d.additive = true;
      d.life = 0.5f;
      d.lifeVar = 0.25f;
      d.startSize = 18;
      d.startSizeVar = 3.6f;
      d.endSize = engine::kParticleStartSizeEqualToEndSize;
      d.angle = 270;
      d.angleVar = 10;
      d.speed = 540;
      d.speedVar = 30;
      d.gravity = {0, -500};
      d.tangentialAccel = 7;
      d.startColor = {51 / 255.f, 204 / 255.f, 1, 1};
      d.endColor = {140 / 255.f, 140 / 255.f, 153 / 255.f, 1};
      // Filling 220 places at this rate takes about 0.044 seconds, and a mean life of 0.5 seconds
      // needs only some 440 new particles a second to stay full. The one second advanced below is
      // therefore ample.
      d.emissionRate = 5000;  // always full: the worst case
      auto* e = scene->addChild(engine::ParticleSystemQuad::create(d));
      e->setPosition(40 + 56 * i, 560);
    }
    harness->advanceSeconds(1);
    worldToPixels = bench::frameView();
  }
  // The cast is unchecked, so every child of the scene must be a ParticleSystemQuad; adding
  // another kind of node to the fixture would break it. Six full emitters give 1320.
  int particles() const {
    int n = 0;
    for (engine::Node* c : scene->getChildren()) n += static_cast<engine::ParticleSystemQuad*>(c)->getParticleCount();
    return n;
  }
  std::unique_ptr<engine::TestHarness> harness;
  engine::Ref<engine::Scene> scene;
  engine::AffineTransform worldToPixels;
};

void updateAndBatch(benchmark::State& state) {
  Fixture f;
  auto* d = engine::Director::getInstance();
  engine::Renderer& renderer = d->renderer();
  // One frame first so that every buffer has its steady size.
  d->update(1.0f / 60);
  collectTree(renderer, f.scene.get(), f.worldToPixels, 1);
  const bench::FrameAllocations allocations;
  for (auto _ : state) {
    d->update(1.0f / 60);
    collectTree(renderer, f.scene.get(), f.worldToPixels, 1);
    benchmark::DoNotOptimize(renderer.context().vertices.data());
  }
  allocations.report(state);
  state.counters["particles"] = f.particles();
  state.counters["commands"] = static_cast<double>(renderer.context().commands.size());
}

void engineSubmission(benchmark::State& state) {
  Fixture f;
  auto* d = engine::Director::getInstance();
  engine::Renderer& renderer = d->renderer();
  engine::RenderDevice& device = d->renderDevice();
  collectTree(renderer, f.scene.get(), f.worldToPixels, 1);
  for (auto _ : state) {
    device.clear(engine::Color4B(0, 0, 0, 255));
    renderer.resetStats();
    renderer.submit(device);
  }
  state.counters["submissions"] = renderer.lastStats().submissions;
  state.counters["triangles"] = renderer.lastStats().triangles;
}

// The same vertices and indices drawn with SDL alone: its own offscreen frame, software
// renderer and texture of the same picture, one geometry call per emitter.
void rawSdl(benchmark::State& state) {
  Fixture f;
  engine::Renderer& renderer = engine::Director::getInstance()->renderer();
  collectTree(renderer, f.scene.get(), f.worldToPixels, 1);
  const auto& ctx = renderer.context();
  std::vector<SDL_Vertex> vertices(ctx.vertices.size());
  static_assert(sizeof(SDL_Vertex) == sizeof(engine::Vertex));
  std::memcpy(vertices.data(), ctx.vertices.data(), vertices.size() * sizeof(SDL_Vertex));
  std::vector<std::vector<int>> perEmitter;
  for (const auto& c : ctx.commands)
    perEmitter.emplace_back(ctx.indices.begin() + c.firstIndex, ctx.indices.begin() + c.firstIndex + c.indexCount);

  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
  SDL_Surface* pic = IMG_Load(engine::fullPathForFilename(kPicture).c_str());
  if (!frame || !r || !pic) {
    state.SkipWithError("SDL set-up failed");
    return;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r, pic);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const auto& idx : perEmitter)
      SDL_RenderGeometry(r, tex, vertices.data(), static_cast<int>(vertices.size()), idx.data(), static_cast<int>(idx.size()));
  }
  state.counters["calls"] = static_cast<double>(perEmitter.size());
  SDL_DestroyTexture(tex);
  SDL_FreeSurface(pic);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(frame);
}

}  // namespace

BENCHMARK(updateAndBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(engineSubmission)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawSdl)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
