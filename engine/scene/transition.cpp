// The transitions between scenes. Each one animates screen-space transforms of the two scenes
// over its duration; the tile fade draws the outgoing scene once into a texture and fades that
// texture out in tiles, starting at the bottom-left corner.
#include "engine/scene/transition.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/director.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/scene/scheduler.h"

namespace engine {

namespace {
void pauseSubtree(Node* n) {
  n->pause();
  for (Node* c : n->getChildren()) pauseSubtree(c);
}

template <class T>
Ref<T> makeTransition(float duration, const Ref<Scene>& scene) {
  Ref<T> t(new T(duration, scene));
  if (!scene || !t->init()) return nullptr;
  return t;
}

Size frameSize() { return Director::getInstance()->getFrameSize(); }
}  // namespace

bool TransitionScene::init() { return Scene::init(); }

float TransitionScene::progress() const {
  if (duration_ <= 0) return 1;
  return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  if (out_) {
    out_->onExitTransitionDidStart();
    // Still drawn, but nothing in it moves or listens until it goes.
    pauseSubtree(out_.get());
  }
  in_->onEnter();
  animate(0);
  schedule(
      [this](float dt) {
        elapsed_ += dt;
        animate(progress());
        if (elapsed_ >= duration_ - 1e-6) finish();
      },
      0, "engine.transition");
}

void TransitionScene::finish() {
  if (finished_) return;
  finished_ = true;
  Ref<TransitionScene> keep(this);
  unschedule("engine.transition");
  if (out_) {
    out_->onExit();
    out_->cleanup();
    out_.reset();
  }
  Director::getInstance()->finishTransition(in_);
}

void TransitionScene::onExit() { Scene::onExit(); }

void TransitionScene::cleanup() {
  Scene::cleanup();
  if (!finished_) {
    // Torn down mid-way (the director's reset): both scenes leave with it.
    finished_ = true;
    if (in_ && in_->isRunning()) in_->onExit();
    if (in_) in_->cleanup();
    if (out_) {
      if (out_->isRunning()) out_->onExit();
      out_->cleanup();
    }
  }
}

void TransitionScene::render(RenderDevice& device) {
  Director* d = Director::getInstance();
  Scene* first = inSceneOnTop_ ? out_.get() : in_.get();
  Scene* second = inSceneOnTop_ ? in_.get() : out_.get();
  const Size frame = frameSize();
  auto draw = [&](Scene* s) {
    if (!s) return;
    bool isIn = s == in_.get();
    if (isIn ? !drawIn_ : !drawOut_) return;
    const AffineTransform& screen = isIn ? inScreen_ : outScreen_;
    // A scene is drawn within its own frame: what it keeps beyond its edges (a tall world, a bar
    // waiting above the top) must not show over the other scene while the two move.
    const Rect r = screen.applyRect(Rect(0, 0, frame.width, frame.height));
    PixelRect clip{int(std::lround(std::max(0.f, r.getMinX()))), int(std::lround(std::max(0.f, r.getMinY()))),
                   int(std::lround(std::min(frame.width, r.getMaxX()))),
                   int(std::lround(std::min(frame.height, r.getMaxY())))};
    if (clip.area() <= 0) return;
    device.setClip(&clip);
    d->renderScene(s, screen);
    device.setClip(nullptr);
  };
  draw(first);
  draw(second);
}

// --- Move in from the left ----------------------------------------------------------------------

Ref<TransitionMoveInL> TransitionMoveInL::create(float duration, const Ref<Scene>& scene) {
  return makeTransition<TransitionMoveInL>(duration, scene);
}

void TransitionMoveInL::animate(float t) {
  outScreen_ = AffineTransform::identity();
  inScreen_ = AffineTransform::translation(-frameSize().width * (1 - t), 0);
}

// --- Slide in from the bottom / top -----------------------------------------------------------------

Ref<TransitionSlideInB> TransitionSlideInB::create(float duration, const Ref<Scene>& scene) {
  return makeTransition<TransitionSlideInB>(duration, scene);
}

void TransitionSlideInB::animate(float t) {
  float h = frameSize().height;
  // Frame pixels grow downwards: the incoming scene starts one frame below.
  inScreen_ = AffineTransform::translation(0, h * (1 - t));
  outScreen_ = AffineTransform::translation(0, -h * t);
}

Ref<TransitionSlideInT> TransitionSlideInT::create(float duration, const Ref<Scene>& scene) {
  return makeTransition<TransitionSlideInT>(duration, scene);
}

void TransitionSlideInT::animate(float t) {
  float h = frameSize().height;
  inScreen_ = AffineTransform::translation(0, -h * (1 - t));
  outScreen_ = AffineTransform::translation(0, h * t);
}

// --- Horizontal flip ----------------------------------------------------------------------------

Ref<TransitionFlipX> TransitionFlipX::create(float duration, const Ref<Scene>& scene) {
  return makeTransition<TransitionFlipX>(duration, scene);
}

void TransitionFlipX::animate(float t) {
  float cx = frameSize().width / 2;
  auto foldAt = [cx](float sx) {
    return AffineTransform::translation(cx, 0) * AffineTransform::scaling(sx, 1) * AffineTransform::translation(-cx, 0);
  };
  // First half: the old scene turns away to an edge; second half: the new one turns in.
  float angle = t * 3.14159265f;
  float sx = std::abs(std::cos(angle));
  drawOut_ = t < 0.5f;
  drawIn_ = !drawOut_;
  outScreen_ = foldAt(sx);
  inScreen_ = foldAt(sx);
}

// --- Tile fade from the bottom-left -----------------------------------------------------------------

Ref<TransitionFadeBL> TransitionFadeBL::create(float duration, const Ref<Scene>& scene) {
  Ref<TransitionFadeBL> t = makeTransition<TransitionFadeBL>(duration, scene);
  if (t) t->inSceneOnTop_ = false;
  return t;
}

TransitionFadeBL::~TransitionFadeBL() = default;

void TransitionFadeBL::animate(float t) {
  t_ = t;
  inScreen_ = outScreen_ = AffineTransform::identity();
}

void TransitionFadeBL::render(RenderDevice& device) {
  Director* d = Director::getInstance();
  const int w = device.pixelWidth(), h = device.pixelHeight();
  if (!snapshot_ && out_) {
    // The outgoing scene is paused: one picture of it serves the whole transition.
    if (void* target = device.createRenderTarget(w, h)) {
      snapshot_ = device.wrapTexture(target, w, h, 1);
      device.setRenderTarget(target);
      device.clear(Color4B(0, 0, 0, 255));
      d->renderScene(out_.get(), AffineTransform::identity());
      device.setRenderTarget(nullptr);
    }
  }
  d->renderScene(in_.get(), AffineTransform::identity());
  if (!snapshot_) return;

  // Square tiles of about 1/12 of the width; each one shrinks and fades in turn, by its
  // distance (in tiles) from the bottom-left corner.
  const int cols = 12;
  const float tile = static_cast<float>(w) / cols;
  const int rows = static_cast<int>(std::ceil(h / tile));
  const float span = static_cast<float>(cols + rows);
  // How many diagonals of tiles are fading at any moment.
  constexpr float kFadeWidth = 4;
  RenderContext& ctx = d->renderer().context();
  ctx.begin(AffineTransform::identity(), 1);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      float v = t_ * (span + kFadeWidth) - static_cast<float>(row + col);
      float k = 1 - std::clamp(v / kFadeWidth, 0.f, 1.f);
      if (k <= 0) continue;
      // Row 0 is the bottom row: frame pixels count from the top.
      float x0 = col * tile, y1 = h - row * tile, x1 = x0 + tile, y0 = y1 - tile;
      float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, half = tile / 2 * k;
      // Clipped to the frame: the device refuses texture coordinates outside [0, 1].
      float qx0 = std::max(0.f, cx - half), qx1 = std::min(static_cast<float>(w), cx + half);
      float qy0 = std::max(0.f, cy - half), qy1 = std::min(static_cast<float>(h), cy + half);
      if (qx1 <= qx0 || qy1 <= qy0) continue;
      float u0 = qx0 / w, u1 = qx1 / w, v0 = qy0 / h, v1 = qy1 / h;
      std::uint8_t a = static_cast<std::uint8_t>(255 * k);
      Color4B c(255, 255, 255, a);
      Vertex q[4] = {{qx0, qy0, c, u0, v0}, {qx0, qy1, c, u0, v1}, {qx1, qy0, c, u1, v0}, {qx1, qy1, c, u1, v1}};
      static const int kIdx[6] = {0, 1, 2, 2, 1, 3};
      ctx.addPixelTriangles(snapshot_.get(), BlendMode::Normal, q, 4, kIdx, 6);
    }
  }
  d->renderer().submit(device);
}

}  // namespace engine
