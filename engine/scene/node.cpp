// Node: transform, tree operations and the life cycle that pauses and resumes what is bound to
// a node (actions, timers, listeners) as it enters and leaves the running scene.
#include "engine/scene/node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/scene/actions/action.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

namespace engine {

Ref<Node> Node::create() { return engine::create<Node>(); }

Node::Node() = default;

Node::~Node() {
  for (Node* child : children_) {
    child->parent_ = nullptr;
    child->release();
  }
  children_.clear();
  Director* d = Director::getInstance();
  d->getScheduler()->forgetTarget(this);
  d->getEventDispatcher()->removeEventListenersForTarget(this, false);
}

void Node::setPosition(Vec2 p) {
  if (p == position_) return;
  position_ = p;
  transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 a) {
  if (a == anchor_) return;
  anchor_ = a;
  transformDirty_ = true;
}

void Node::setContentSize(Size s) {
  if (s == size_) return;
  size_ = s;
  transformDirty_ = true;
}

void Node::setScale(float s) { setScale(s, s); }
void Node::setScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
  transformDirty_ = true;
}
void Node::setScaleX(float s) { setScale(s, scaleY_); }
void Node::setScaleY(float s) { setScale(scaleX_, s); }

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  transformDirty_ = true;
}
void Node::setSkewX(float degrees) {
  skewX_ = degrees;
  transformDirty_ = true;
}
void Node::setSkewY(float degrees) {
  skewY_ = degrees;
  transformDirty_ = true;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchorForPosition_ = ignore;
  transformDirty_ = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
  if (!transformDirty_) return toParent_;
  Vec2 anchorPx = getAnchorPointInPoints();
  // Clockwise on screen with y up.
  float rad = degreesToRadians(rotation_);
  float cs = std::cos(rad), sn = std::sin(rad);
  AffineTransform rotate{cs, -sn, sn, cs, 0, 0};
  AffineTransform m = rotate;
  if (skewX_ != 0 || skewY_ != 0) {
    AffineTransform skew{1, std::tan(degreesToRadians(skewY_)), std::tan(degreesToRadians(skewX_)), 1, 0, 0};
    m = m * skew;
  }
  m = m * AffineTransform::scaling(scaleX_, scaleY_);
  Vec2 at = position_ + (ignoreAnchorForPosition_ ? anchorPx : Vec2());
  // Translate so the anchor lands on the position: M = T(at) * R * K * S * T(-anchor).
  Vec2 off = m.applyVector(-anchorPx);
  m.tx = at.x + off.x;
  m.ty = at.y + off.y;
  toParent_ = m;
  transformDirty_ = false;
  return toParent_;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform m = getNodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
  return m;
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyRect(Rect(0, 0, size_.width, size_.height));
}

bool Node::hitTest(Vec2 worldPoint) const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->visible_ || n->scaleX_ == 0 || n->scaleY_ == 0) return false;
  }
  Vec2 local = convertToNodeSpace(worldPoint);
  return Rect(0, 0, size_.width, size_.height).containsPoint(local);
}

std::uint8_t Node::getDisplayedOpacity() const {
  unsigned op = opacity_;
  if (parent_ && parent_->cascadeOpacity_) op = op * parent_->getDisplayedOpacity() / 255;
  return static_cast<std::uint8_t>(op);
}

Color3B Node::getDisplayedColor() const {
  if (!parent_ || !parent_->cascadeColor_) return color_;
  Color3B p = parent_->getDisplayedColor();
  return Color3B(static_cast<std::uint8_t>(color_.r * p.r / 255), static_cast<std::uint8_t>(color_.g * p.g / 255),
                 static_cast<std::uint8_t>(color_.b * p.b / 255));
}

void Node::setLocalZOrder(int z) {
  if (parent_) {
    parent_->reorderChild(this, z);
  } else {
    localZ_ = z;
  }
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
  cameraMask_ = mask;
  if (applyChildren) {
    for (Node* c : children_) c->setCameraMask(mask, true);
  }
}

// --- Tree -------------------------------------------------------------------------------------

void Node::insertChild(Node* child, int z) {
  child->localZ_ = z;
  child->arrival_ = nextArrival_++;
  auto it = std::upper_bound(children_.begin(), children_.end(), z,
                             [](int zz, const Node* n) { return zz < n->localZ_; });
  children_.insert(it, child);
}

Node* Node::addChild(Node* child) { return addChild(child, child ? child->localZ_ : 0); }

Node* Node::addChild(Node* child, int localZ) {
  assert(child && "addChild of a null node");
  assert(!child->parent_ && "the child already has a parent");
  assert(child != this);
  if (!child || child->parent_) return child;
  child->retain();
  insertChild(child, localZ);
  child->parent_ = this;
  child->transformDirty_ = true;
  // A child still in the default group joins its parent's camera group.
  constexpr auto kDefaultGroup = static_cast<unsigned short>(CameraFlag::Default);
  if (child->cameraMask_ == kDefaultGroup && cameraMask_ != kDefaultGroup) child->setCameraMask(cameraMask_, true);
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
  return child;
}

Node* Node::addChild(Node* child, int localZ, int tag) {
  if (child) child->tag_ = tag;
  return addChild(child, localZ);
}

Node* Node::addChild(Node* child, int localZ, const std::string& name) {
  if (child) child->name_ = name;
  return addChild(child, localZ);
}

Node* Node::getChildByTag(int tag) const {
  for (Node* c : children_) {
    if (c->tag_ == tag) return c;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* c : children_) {
    if (c->name_ == name) return c;
  }
  return nullptr;
}

void Node::detachChild(std::size_t index, bool cleanup) {
  Node* child = children_[index];
  // Keep it alive through its exit hooks even if they drop other references.
  Ref<Node> keep(child);
  if (running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  // The hooks may have changed the children: find the child again.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) {
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
  }
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }
void Node::removeChildByName(const std::string& name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZ) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  insertChild(child, localZ);
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- Life cycle ---------------------------------------------------------------------------------

void Node::onEnter() {
  running_ = true;
  resume();
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (!children_[i]->running_) children_[i]->onEnter();
  }
}

void Node::onEnterTransitionDidFinish() {
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onExitTransitionDidStart();
}

void Node::onExit() {
  pause();
  running_ = false;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i]->running_) children_[i]->onExit();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  getEventDispatcher()->removeEventListenersForTarget(this, false);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

void Node::pause() {
  getScheduler()->pauseTarget(this);
  getEventDispatcher()->pauseEventListenersForTarget(this, false);
}

void Node::resume() {
  getScheduler()->resumeTarget(this);
  getEventDispatcher()->resumeEventListenersForTarget(this, false);
}

// --- Actions and timers ---------------------------------------------------------------------------

Action* Node::runAction(const Ref<Action>& action) {
  assert(action && "runAction of a null action");
  if (!action) return nullptr;
  getScheduler()->addAction(action, this, !running_);
  return action.get();
}

void Node::stopAllActions() { getScheduler()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { getScheduler()->removeAction(action); }
void Node::stopActionByTag(int tag) { getScheduler()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { getScheduler()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return getScheduler()->getActionByTag(tag, this); }
int Node::getNumberOfRunningActions() const { return getScheduler()->getNumberOfRunningActionsInTarget(this); }

void Node::schedule(TimerCallback cb, float interval, const std::string& key) {
  getScheduler()->schedule(std::move(cb), this, interval, kRepeatForever, 0, !running_, key);
}

void Node::schedule(TimerCallback cb, float interval, unsigned repeat, float delay, const std::string& key) {
  getScheduler()->schedule(std::move(cb), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(TimerCallback cb, float delay, const std::string& key) {
  getScheduler()->schedule(std::move(cb), this, 0, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return getScheduler()->isScheduled(key, this); }

void Node::scheduleUpdate() {
  getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, kUpdatePriorityDefault, !running_);
  updateScheduled_ = true;
}

void Node::unscheduleUpdate() {
  getScheduler()->unscheduleUpdate(this);
  updateScheduled_ = false;
}

void Node::unscheduleAllCallbacks() {
  getScheduler()->unscheduleAllForTarget(this);
  updateScheduled_ = false;
}

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }

// --- Drawing --------------------------------------------------------------------------------------

void Node::visit(RenderContext& ctx, const AffineTransform& parentToWorld, bool parentDirty) {
  if (!visible_) return;
  bool dirty = parentDirty || transformDirty_;
  AffineTransform world = parentToWorld * getNodeToParentTransform();
  transformChangedThisVisit_ = dirty;
  lastWorld_ = world;

  unsigned op = opacity_;
  Color3B col = color_;
  if (parent_) {
    if (parent_->cascadeOpacity_) op = op * parent_->displayedOpacity_ / 255;
    if (parent_->cascadeColor_) {
      const Color3B& p = parent_->displayedColor_;
      col = Color3B(static_cast<std::uint8_t>(col.r * p.r / 255), static_cast<std::uint8_t>(col.g * p.g / 255),
                    static_cast<std::uint8_t>(col.b * p.b / 255));
    }
  }
  displayedOpacity_ = static_cast<std::uint8_t>(op);
  displayedColor_ = col;

  float savedZ = ctx.currentGlobalZ();
  if (globalZ_ != 0) {
    ctx.setGlobalZ(globalZ_);
    ctx.needsSort = true;
  }
  bool drawSelf = (cameraMask_ & ctx.cameraFlag()) != 0;
  std::size_t i = 0, n = children_.size();
  for (; i < n && children_[i]->localZ_ < 0; ++i) children_[i]->visit(ctx, world, dirty);
  if (drawSelf) draw(ctx, world);
  for (; i < n; ++i) children_[i]->visit(ctx, world, dirty);
  ctx.setGlobalZ(savedZ);
}

void collectTree(Renderer& renderer, Node* root, const AffineTransform& worldToPixels, unsigned short cameraFlag) {
  RenderContext& ctx = renderer.context();
  ctx.begin(worldToPixels, cameraFlag);
  if (root) root->visit(ctx, AffineTransform::identity(), false);
}

void renderTree(Renderer& renderer, Node* root, RenderDevice& device, const AffineTransform& worldToPixels,
                unsigned short cameraFlag) {
  renderer.context().quadsOverMeshes = device.prefersQuads();
  collectTree(renderer, root, worldToPixels, cameraFlag);
  renderer.submit(device);
}

}  // namespace engine
