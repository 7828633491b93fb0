// The director: scene switching, the per-update order (queued functions, input, timers and
// actions, update handlers), drawing through the view's device, and the resolution policy.
#include "engine/scene/director.h"

#include "engine/scene/camera.h"
#include "engine/base/clock.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/render/image.h"
#include "engine/base/log.h"
#include "engine/render/render_device.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/render/texture.h"
#include "engine/scene/transition.h"
#include "engine/scene/view.h"

namespace engine {

Director* Director::getInstance() {
  // Never destroyed: nodes released during static destruction still reach it safely.
  static Director* instance = new Director();
  return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      dispatcher_(std::make_unique<EventDispatcher>()),
      textures_(std::make_unique<TextureCache>([this]() -> RenderDevice& { return renderDevice(); }, 1.0f)) {
  input_.reserve(32);
  inputScratch_.reserve(32);
}

Director::~Director() = default;

// --- View and resolution ---------------------------------------------------------------------

void Director::addResetHook(std::function<void()> hook) { resetHooks_.push_back(std::move(hook)); }

void Director::runResetHooks() {
  for (auto& hook : resetHooks_) {
    if (hook) hook();
  }
}

void Director::setView(std::unique_ptr<View> view) {
  // Textures belong to the old device.
  runResetHooks();
  textures_->removeAllTextures();
  view_ = std::move(view);
}

void Director::createView(const std::string& title) { setView(createChosenView(title)); }

Size Director::getFrameSize() const { return view_ ? view_->getFrameSize() : Size(720, 1280); }

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  design_ = Size(width, height);
  policy_ = policy;
}

void Director::setContentScaleFactor(float f) {
  contentScale_ = f;
  textures_->setContentScale(f);
}

Size Director::getWinSize() const {
  Size f = getFrameSize();
  switch (policy_) {
    case ResolutionPolicy::FixedWidth: return Size(design_.width, f.height * design_.width / f.width);
    case ResolutionPolicy::FixedHeight: return Size(f.width * design_.height / f.height, design_.height);
    case ResolutionPolicy::ShowAll: return design_;
  }
  return design_;
}

Size Director::getVisibleSize() const { return getWinSize(); }
Vec2 Director::getVisibleOrigin() const { return Vec2(0, 0); }

float Director::getFrameScale() const {
  Size f = getFrameSize();
  switch (policy_) {
    case ResolutionPolicy::FixedWidth: return f.width / design_.width;
    case ResolutionPolicy::FixedHeight: return f.height / design_.height;
    case ResolutionPolicy::ShowAll: return std::min(f.width / design_.width, f.height / design_.height);
  }
  return 1;
}

AffineTransform Director::worldToFramePixels() const {
  Size f = getFrameSize();
  float s = getFrameScale();
  Size w = getWinSize();
  // ShowAll centres the design area; the other policies fill the frame exactly.
  float ox = (f.width - w.width * s) / 2, oy = (f.height - w.height * s) / 2;
  return AffineTransform{s, 0, 0, -s, ox, f.height - oy};
}

Vec2 Director::convertToGL(Vec2 framePixel) const { return worldToFramePixels().inverse().apply(framePixel); }
Vec2 Director::convertToUI(Vec2 point) const { return worldToFramePixels().apply(point); }

// --- Scenes ----------------------------------------------------------------------------------

void Director::runWithScene(const Ref<Scene>& scene) {
  if (!scene) return;
  if (running_) {
    replaceScene(scene);
    return;
  }
  next_ = scene;
  setNextScene();
}

void Director::replaceScene(const Ref<Scene>& scene) {
  if (!scene) return;
  if (isInTransition()) {
    FLUMO_LOGW("replaceScene during a transition is dropped");
    return;
  }
  if (!running_) {
    runWithScene(scene);
    return;
  }
  next_ = scene;
}

bool Director::isInTransition() const {
  return dynamic_cast<TransitionScene*>(running_.get()) || dynamic_cast<TransitionScene*>(next_.get());
}

void Director::setNextScene() {
  Ref<Scene> old = running_;
  Ref<Scene> incoming = std::move(next_);
  next_.reset();
  bool incomingIsTransition = dynamic_cast<TransitionScene*>(incoming.get()) != nullptr;
  if (old && !incomingIsTransition) {
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
  }
  if (auto* t = dynamic_cast<TransitionScene*>(incoming.get())) t->setOutScene(old);
  running_ = incoming;
  running_->onEnter();
  if (!incomingIsTransition) running_->onEnterTransitionDidFinish();
}

void Director::finishTransition(const Ref<Scene>& incoming) {
  Ref<Scene> transition = running_;
  running_ = incoming;
  if (transition) {
    transition->onExit();
    transition->cleanup();
  }
  if (running_) running_->onEnterTransitionDidFinish();
}

// --- Main loop -------------------------------------------------------------------------------

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }
void Director::stopAnimation() { animating_ = false; }
void Director::startAnimation() { animating_ = true; }
void Director::end() { ended_ = true; }

void Director::runOnMainThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  queue_.push_back(std::move(fn));
}

void Director::runQueuedFunctions() {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    running_queue_.swap(queue_);
  }
  for (auto& fn : running_queue_) {
    if (fn) fn();
  }
  running_queue_.clear();
}

RenderDevice& Director::renderDevice() {
  if (!view_) setView(createHeadlessView(720, 1280));
  return view_->device();
}

// --- Frames ----------------------------------------------------------------------------------

void Director::update(float dt) {
  ++frames_;
  totalTime_ += dt;
  if (clockIsFixed()) advanceFixedClock(dt);
  runQueuedFunctions();
  if (next_) setNextScene();
  // The running scene stays alive while handlers run, even if one replaces it.
  Ref<Scene> keep = running_;
  deliverInput();
  if (!paused_) scheduler_->update(dt);
}

void Director::renderScene(Scene* scene, const AffineTransform& screen) {
  if (!scene) return;
  RenderDevice& device = renderDevice();
  const AffineTransform base = worldToFramePixels();
  for (Camera* cam : scene->getCameras()) {
    AffineTransform view = cam->getCameraFlag() == CameraFlag::Default && cam == scene->getDefaultCamera()
                               ? base
                               : cam->viewToPixels();
    renderTree(renderer_, scene, device, screen * view, static_cast<unsigned short>(cam->getCameraFlag()));
  }
}

void Director::render() {
  RenderDevice& device = renderDevice();
  const Color4B black(0, 0, 0, 255);
  device.setRenderTarget(nullptr);
  renderer_.resetStats();
  if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) {
    // Transitions draw through render targets of their own: the whole frame, every time.
    damage_.forget();
    device.clear(black);
    t->render(device);
    if (cursor_) cursor_->draw(renderer_, device, worldToFramePixels());
  } else {
    damage_.begin(device);
    renderer_.recordInto(&damage_);
    if (running_) renderScene(running_.get(), AffineTransform::identity());
    if (cursor_) cursor_->draw(renderer_, device, worldToFramePixels());
    renderer_.recordInto(nullptr);
    damage_.draw(device, black);
  }
  drewOnce_ = true;
}

void Director::drawFrame() {
  render();
  renderDevice().present();
}

bool Director::readFrame(Image& out) {
  if (!drewOnce_) render();
  return renderDevice().readPixels(out);
}

bool Director::saveScreenshot(const std::string& pngPath) {
  Image img;
  if (!readFrame(img)) return false;
  if (!saveImagePng(img, pngPath)) {
    FLUMO_LOGW("FLUMO: screenshot not written: %s", pngPath.c_str());
    return false;
  }
  return true;
}

// --- Input -----------------------------------------------------------------------------------

void Director::queueTouch(EventTouch::EventCode phase, int id, Vec2 location) {
  InputEvent e{InputEvent::Kind::Touch, phase, id, location, KeyCode::None, false, {}};
  input_.push_back(std::move(e));
}

void Director::queueKey(KeyCode key, bool pressed) {
  InputEvent e{InputEvent::Kind::Key, EventTouch::EventCode::Began, 0, {}, key, pressed, {}};
  input_.push_back(std::move(e));
}

void Director::queueTextInput(const std::string& text) {
  InputEvent e{InputEvent::Kind::Text, EventTouch::EventCode::Began, 0, {}, KeyCode::None, false, text};
  input_.push_back(std::move(e));
}

void Director::queueFocusLost() {
  input_.push_back(InputEvent{InputEvent::Kind::FocusLost, EventTouch::EventCode::Began, 0, {}, KeyCode::None, false, {}});
}

void Director::deliverInput() {
  if (input_.empty()) return;
  inputScratch_.swap(input_);
  if (inputObserver_) {
    for (const InputEvent& e : inputScratch_) inputObserver_(frames_, e);
  }
  // No input reaches a scene while a transition runs (the engine's own listeners still hear it).
  for (InputEvent& e : inputScratch_) {
    // Once a handler has replaced the scene, the rest of this frame's input is the old scene's.
    if (next_) break;
    bool engineOnly = isInTransition();
    switch (e.kind) {
      case InputEvent::Kind::Touch:
        if (cursor_) cursor_->onTouch();
        dispatcher_->handleTouch(e.phase, e.id, e.location, engineOnly);
        break;
      case InputEvent::Kind::Key:
        if (!cursor_ || !cursor_->handleKey(e.key, e.pressed)) dispatcher_->handleKey(e.key, e.pressed, engineOnly);
        break;
      case InputEvent::Kind::Text:
        if (!engineOnly) dispatcher_->dispatchCustomEvent(kTextInputEvent, &e.text);
        break;
      case InputEvent::Kind::FocusLost:
        if (!engineOnly && running_) running_->onFocusLost();
        break;
    }
  }
  inputScratch_.clear();
}

// --- Reset -----------------------------------------------------------------------------------

void Director::reset() {
  if (cursor_) cursor_->reset();
  inputObserver_ = nullptr;
  Ref<Scene> old = std::move(running_);
  running_.reset();
  next_.reset();
  if (old) {
    if (old->isRunning()) old->onExit();
    old->cleanup();
  }
  old.reset();
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.clear();
  }
  input_.clear();
  dispatcher_->cancelAllTouches();
  scheduler_->clear();
  dispatcher_ = std::make_unique<EventDispatcher>();
  runResetHooks();
  textures_->removeAllTextures();
  design_ = Size(360, 640);
  policy_ = ResolutionPolicy::FixedWidth;
  setContentScaleFactor(1);
  interval_ = 1.0 / 60;
  paused_ = false;
  animating_ = true;
  ended_ = false;
  textInput_ = false;
  drewOnce_ = false;
  frames_ = 0;
  totalTime_ = 0;
  onEnterBackground = nullptr;
  onEnterForeground = nullptr;
}

void Director::shutdown() {
  reset();
  view_.reset();
}

}  // namespace engine
