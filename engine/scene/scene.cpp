// Scene, layers and colour layers: full-screen nodes anchored at their centre and positioned by
// their bottom-left corner.
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/scene/camera.h"
#include "engine/scene/director.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
void makeFullScreen(Node* n) {
  n->setIgnoreAnchorPointForPosition(true);
  n->setAnchorPoint({0.5f, 0.5f});
  n->setContentSize(Director::getInstance()->getWinSize());
}
}  // namespace

Scene::Scene() = default;
Scene::~Scene() = default;

Ref<Scene> Scene::create() { return engine::create<Scene>(); }

bool Scene::init() {
  makeFullScreen(this);
  return true;
}

Camera* Scene::getDefaultCamera() {
  if (!defaultCamera_) {
    Size s = Director::getInstance()->getWinSize();
    defaultCamera_ = Camera::createOrthographic(s.width, s.height);
    defaultCamera_->setCameraFlag(CameraFlag::Default);
  }
  return defaultCamera_.get();
}

const std::vector<Camera*>& Scene::getCameras() {
  if (camerasDirty_) {
    // The default camera first among equal depths, then the others in the order they came.
    std::vector<Camera*> own;
    for (Camera* c : cameras_) {
      if (c != defaultCamera_.get()) own.push_back(c);
    }
    cameras_.clear();
    cameras_.push_back(getDefaultCamera());
    cameras_.insert(cameras_.end(), own.begin(), own.end());
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Camera* a, const Camera* b) { return a->getDepth() < b->getDepth(); });
    camerasDirty_ = false;
  }
  return cameras_;
}

Ref<Layer> Layer::create() { return engine::create<Layer>(); }

bool Layer::init() {
  makeFullScreen(this);
  return true;
}

Ref<LayerColor> LayerColor::create(const Color4B& color) { return engine::create<LayerColor>(color); }

Ref<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
  Ref<LayerColor> l(new LayerColor(color));
  l->initWidth_ = width;
  l->initHeight_ = height;
  if (!l->init()) return nullptr;
  return l;
}

bool LayerColor::init() {
  Layer::init();
  if (initWidth_ >= 0) setContentSize(Size(initWidth_, initHeight_));
  setColor(Color3B(fill_));
  setOpacity(fill_.a);
  return true;
}

void LayerColor::draw(RenderContext& ctx, const AffineTransform& toWorld) {
  Size s = getContentSize();
  Vec2 pos[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
  Color4B c(displayedColor_, displayedOpacity_);
  Color4B colors[4] = {c, c, c, c};
  static const int kIdx[6] = {0, 1, 2, 2, 1, 3};
  ctx.addTriangles(nullptr, BlendMode::Normal, toWorld, pos, colors, nullptr, 4, kIdx, 6);
}

}  // namespace engine
