// Event dispatch: listener order (fixed priorities around the scene graph, front-most node
// first), touch tracking by id, and removal that is safe in the middle of a dispatch.
#include "engine/scene/event_dispatcher.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/director.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

Ref<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
  return Ref<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne());
}
Ref<EventListenerTouchAllAtOnce> EventListenerTouchAllAtOnce::create() {
  return Ref<EventListenerTouchAllAtOnce>(new EventListenerTouchAllAtOnce());
}
Ref<EventListenerKeyboard> EventListenerKeyboard::create() {
  return Ref<EventListenerKeyboard>(new EventListenerKeyboard());
}
Ref<EventListenerCustom> EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> cb) {
  return Ref<EventListenerCustom>(new EventListenerCustom(name, std::move(cb)));
}

// A touch being held: who gets its moves and its end was decided when it began.
struct EventDispatcher::Held {
  Touch touch;
  std::vector<Ref<EventListener>> claimers;  // one-by-one listeners that took it
  std::vector<Ref<EventListener>> allAtOnce;  // all-at-once listeners that saw it begin
  bool swallowed = false;
};

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
  // Let listeners (and what their handlers hold) go before the lists they might reach.
  auto listeners = std::move(listeners_);
  listeners_.clear();
  auto held = std::move(held_);
  held_.clear();
}

// --- Registration -------------------------------------------------------------------------------

void EventDispatcher::addListener(const Ref<EventListener>& listener) {
  assert(listener && !listener->registered_ && "listener added twice");
  if (!listener || listener->registered_) return;
  listener->registered_ = true;
  listener->paused_ = false;
  listener->seq_ = nextSeq_++;
  listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(const Ref<EventListener>& listener, Node* node) {
  assert(node && "scene-graph listener without a node");
  if (!listener || !node) return;
  listener->onBoundToNode(node);
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const Ref<EventListener>& listener, int priority) {
  assert(priority != 0 && "fixed priority 0 is the scene graph's");
  if (!listener) return;
  listener->node_ = nullptr;
  listener->fixedPriority_ = priority == 0 ? 1 : priority;
  addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> cb) {
  Ref<EventListenerCustom> l = EventListenerCustom::create(name, std::move(cb));
  addEventListenerWithFixedPriority(l, 1);
  return l.get();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  listener->registered_ = false;
  needsSweep_ = true;
  if (dispatching_ == 0) sweep();
}

namespace {
bool sceneChangePending() { return Director::getInstance()->isSceneChangePending(); }

bool isInSubtree(const Node* n, const Node* root) {
  for (; n; n = n->getParent()) {
    if (n == root) return true;
  }
  return false;
}
}  // namespace

template <class F>
void EventDispatcher::forTarget(Node* node, bool recursive, F&& fn) {
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    EventListener* l = listeners_[i].get();
    if (!l->registered_ || !l->node_) continue;
    if (l->node_ == node || (recursive && isInSubtree(l->node_, node))) fn(l);
  }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  forTarget(node, recursive, [this](EventListener* l) {
    l->registered_ = false;
    needsSweep_ = true;
  });
  if (dispatching_ == 0) sweep();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
  forTarget(node, recursive, [](EventListener* l) { l->paused_ = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
  forTarget(node, recursive, [](EventListener* l) { l->paused_ = false; });
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
  for (auto& l : listeners_) {
    if (l->registered_ && l->type_ == EventListener::Type::Custom &&
        static_cast<EventListenerCustom*>(l.get())->getEventName() == name) {
      l->registered_ = false;
      needsSweep_ = true;
    }
  }
  if (dispatching_ == 0) sweep();
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& l : listeners_) {
    if (l->registered_ && !l->engineOwned_) {
      l->registered_ = false;
      needsSweep_ = true;
    }
  }
  if (dispatching_ == 0) sweep();
}

std::size_t EventDispatcher::listenerCount() const {
  std::size_t n = 0;
  for (auto& l : listeners_) n += l->registered_;
  return n;
}

void EventDispatcher::endDispatch() {
  if (--dispatching_ > 0) return;
  sweep();
  // The listeners (and whatever their handlers hold) are not kept past the dispatch.
  scratchOrder_.clear();
  scratchClaimers_.clear();
  scratchAll_.clear();
}

void EventDispatcher::sweep() {
  if (!needsSweep_) return;
  needsSweep_ = false;
  std::vector<Ref<EventListener>> gone;
  for (auto& l : listeners_) {
    if (!l->registered_) gone.push_back(std::move(l));
  }
  std::erase_if(listeners_, [](const Ref<EventListener>& l) { return !l; });
  for (auto& l : gone) l->node_ = nullptr;
  // `gone` releases here, once the list is consistent again.
}

// --- Ordering -----------------------------------------------------------------------------------

namespace {
// Draw order of the running scene: negative-z children, the node, the rest; global z on top.
void walk(Node* n, float inheritedZ, std::vector<std::pair<float, Node*>>& out) {
  float z = n->getGlobalZOrder() != 0 ? n->getGlobalZOrder() : inheritedZ;
  const auto& kids = n->getChildren();
  std::size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walk(kids[i], z, out);
  out.emplace_back(z, n);
  for (; i < kids.size(); ++i) walk(kids[i], z, out);
}
}  // namespace

void EventDispatcher::computeDrawOrder() {
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!scene) return;
  std::vector<std::pair<float, Node*>> local;
  auto& seq = dispatching_ <= 1 ? scratchWalk_ : local;
  seq.clear();
  walk(scene, 0, seq);
  // Stable by construction: equal global z keeps tree order through the index tie-break.
  for (std::size_t i = 0; i < seq.size(); ++i) seq[i].second->dispatchOrder_ = static_cast<std::uint32_t>(i);
  std::sort(seq.begin(), seq.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second->dispatchOrder_ < b.second->dispatchOrder_;
  });
  for (std::size_t i = 0; i < seq.size(); ++i) seq[i].second->dispatchOrder_ = static_cast<std::uint32_t>(i + 1);
  seq.clear();
}

bool EventDispatcher::usable(const EventListener* l, bool engineOnly) const {
  if (!l->registered_ || !l->enabled_ || l->paused_) return false;
  if (engineOnly && !l->engineOwned_) return false;
  if (l->node_ && !l->node_->isRunning()) return false;
  return true;
}

void EventDispatcher::collect(EventListener::Type a, EventListener::Type b, std::vector<Ref<EventListener>>& out,
                              bool engineOnly) {
  out.clear();
  bool anyNode = false;
  for (auto& l : listeners_) {
    if ((l->type_ == a || l->type_ == b) && usable(l.get(), engineOnly)) {
      out.push_back(l);
      anyNode |= l->node_ != nullptr;
    }
  }
  if (anyNode) computeDrawOrder();
  auto rank = [this](const EventListener* l) -> int {
    if (l->node_) return 0;
    return l->fixedPriority_ < 0 ? -1 : 1;
  };
  // A total order (every listener has its own seq_), so a plain sort is as stable as a stable one
  // and needs no buffer: a dispatch allocates nothing (contacts come many times a second).
  std::sort(out.begin(), out.end(), [&](const Ref<EventListener>& x, const Ref<EventListener>& y) {
    int rx = rank(x.get()), ry = rank(y.get());
    if (rx != ry) return rx < ry;
    if (rx == 0) {
      std::uint32_t vx = x->node_->dispatchOrder_, vy = y->node_->dispatchOrder_;
      if (vx != vy) return vx > vy;  // front-most first
      return x->seq_ > y->seq_;      // the later listener of one node first
    }
    if (x->fixedPriority_ != y->fixedPriority_) return x->fixedPriority_ < y->fixedPriority_;
    return x->seq_ < y->seq_;
  });
}

// --- Dispatch -----------------------------------------------------------------------------------

void EventDispatcher::dispatchEvent(Event* event) {
  if (!enabled_ || !event) return;
  if (event->getType() == Event::Type::Touch) {
    dispatchTouchEvent(static_cast<EventTouch*>(event));
    return;
  }
  std::vector<Ref<EventListener>> local;
  auto& order = dispatching_ == 0 ? scratchOrder_ : local;
  ++dispatching_;
  if (event->getType() == Event::Type::Keyboard) {
    collect(EventListener::Type::Keyboard, EventListener::Type::Keyboard, order, false);
    auto* ke = static_cast<EventKeyboard*>(event);
    for (auto& l : order) {
      if (!usable(l.get(), false)) continue;
      auto* kl = static_cast<EventListenerKeyboard*>(l.get());
      event->setCurrentTarget(kl->node_);
      if (ke->isPressed()) {
        if (kl->onKeyPressed) kl->onKeyPressed(ke->getKeyCode(), event);
      } else if (kl->onKeyReleased) {
        kl->onKeyReleased(ke->getKeyCode(), event);
      }
      if (event->isStopped()) break;
    }
  } else {
    collect(EventListener::Type::Custom, EventListener::Type::Custom, order, false);
    auto* ce = static_cast<EventCustom*>(event);
    for (auto& l : order) {
      auto* cl = static_cast<EventListenerCustom*>(l.get());
      if (!usable(cl, false) || cl->getEventName() != ce->getEventName()) continue;
      event->setCurrentTarget(cl->node_);
      if (cl->onEvent) cl->onEvent(ce);
      if (event->isStopped()) break;
    }
  }
  endDispatch();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
  EventCustom e(name);
  e.setUserData(userData);
  dispatchEvent(&e);
}

void EventDispatcher::handleKey(KeyCode key, bool pressed, bool engineListenersOnly) {
  if (!enabled_) return;
  EventKeyboard e(key, pressed);
  std::vector<Ref<EventListener>> local;
  auto& order = dispatching_ == 0 ? scratchOrder_ : local;
  ++dispatching_;
  collect(EventListener::Type::Keyboard, EventListener::Type::Keyboard, order, engineListenersOnly);
  const bool changePending = sceneChangePending();
  for (auto& l : order) {
    if (!changePending && sceneChangePending()) break;  // a handler replaced the scene
    if (!usable(l.get(), engineListenersOnly)) continue;
    auto* kl = static_cast<EventListenerKeyboard*>(l.get());
    e.setCurrentTarget(kl->node_);
    if (pressed) {
      if (kl->onKeyPressed) kl->onKeyPressed(key, &e);
    } else if (kl->onKeyReleased) {
      kl->onKeyReleased(key, &e);
    }
    if (e.isStopped()) break;
  }
  endDispatch();
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
  for (Touch* t : event->getTouches()) handleTouch(event->getEventCode(), t->getId(), t->getLocation());
}

void EventDispatcher::handleTouch(EventTouch::EventCode phase, int id, Vec2 location, bool engineOnly) {
  if (!enabled_) return;
  using Code = EventTouch::EventCode;
  auto it = std::find_if(held_.begin(), held_.end(), [id](const auto& h) { return h->touch.getId() == id; });
  if (phase == Code::Began) {
    if (it != held_.end()) {
      // A new press with a held id: end the old one first.
      handleTouch(Code::Cancelled, id, (*it)->touch.getLocation(), engineOnly);
      it = std::find_if(held_.begin(), held_.end(), [id](const auto& h) { return h->touch.getId() == id; });
    }
    held_.push_back(std::make_unique<Held>());
    Held& h = *held_.back();
    h.touch.setTouchInfo(id, location);
    std::unique_ptr<Held>* slot = &held_.back();
    (void)slot;
    std::vector<Ref<EventListener>> local;
    auto& order = dispatching_ == 0 ? scratchOrder_ : local;
    std::vector<Touch*> localTouches;
    auto& touches = dispatching_ == 0 ? scratchTouches_ : localTouches;
    ++dispatching_;
    collect(EventListener::Type::TouchOneByOne, EventListener::Type::TouchAllAtOnce, order, engineOnly);
    touches.clear();
    EventTouch e(Code::Began, &touches);
    Touch* touch = &h.touch;
    e.addTouch(touch);
    // Held entries are heap objects: `h` stays valid while handlers add touches.
    const bool changePending = sceneChangePending();
    for (auto& l : order) {
      if (!changePending && sceneChangePending()) break;  // a handler replaced the scene
      if (l->type_ != EventListener::Type::TouchOneByOne || !usable(l.get(), engineOnly)) continue;
      auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
      e.setCurrentTarget(one->node_);
      bool claimed = one->onTouchBegan ? one->onTouchBegan(touch, &e) : false;
      if (claimed) {
        h.claimers.push_back(l);
        if (one->swallow_) {
          h.swallowed = true;
          break;
        }
      }
      if (e.isStopped()) break;
    }
    if (!h.swallowed && !e.isStopped()) {
      for (auto& l : order) {
        if (!changePending && sceneChangePending()) break;
        if (l->type_ != EventListener::Type::TouchAllAtOnce || !usable(l.get(), engineOnly)) continue;
        auto* all = static_cast<EventListenerTouchAllAtOnce*>(l.get());
        h.allAtOnce.push_back(l);
        e.setCurrentTarget(all->node_);
        if (all->onTouchesBegan) all->onTouchesBegan(e.getTouches(), &e);
        if (e.isStopped()) break;
      }
    }
    endDispatch();
    return;
  }

  if (it == held_.end()) return;  // a move or end of a touch nobody saw begin
  std::unique_ptr<Held> owned;
  if (phase == Code::Ended || phase == Code::Cancelled) {
    owned = std::move(*it);
    held_.erase(it);
  }
  Held& h = owned ? *owned : **it;
  h.touch.setTouchInfo(id, location);
  Touch* touch = &h.touch;
  std::vector<Touch*> localTouches;
  auto& touches = dispatching_ == 0 ? scratchTouches_ : localTouches;
  ++dispatching_;
  touches.clear();
  EventTouch e(phase, &touches);
  e.addTouch(touch);
  // Copies: handlers may end other touches meanwhile.
  std::vector<Ref<EventListener>> localClaimers, localAll;
  auto& claimers = dispatching_ == 1 ? scratchClaimers_ : localClaimers;
  auto& all = dispatching_ == 1 ? scratchAll_ : localAll;
  claimers.assign(h.claimers.begin(), h.claimers.end());
  all.assign(h.allAtOnce.begin(), h.allAtOnce.end());
  for (auto& l : claimers) {
    if (!usable(l.get(), engineOnly)) continue;
    auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
    e.setCurrentTarget(one->node_);
    switch (phase) {
      case Code::Moved: if (one->onTouchMoved) one->onTouchMoved(touch, &e); break;
      case Code::Ended: if (one->onTouchEnded) one->onTouchEnded(touch, &e); break;
      case Code::Cancelled: if (one->onTouchCancelled) one->onTouchCancelled(touch, &e); break;
      case Code::Began: break;
    }
    if (e.isStopped()) break;
  }
  if (!e.isStopped()) {
    for (auto& l : all) {
      if (!usable(l.get(), engineOnly)) continue;
      auto* a = static_cast<EventListenerTouchAllAtOnce*>(l.get());
      e.setCurrentTarget(a->node_);
      switch (phase) {
        case Code::Moved: if (a->onTouchesMoved) a->onTouchesMoved(e.getTouches(), &e); break;
        case Code::Ended: if (a->onTouchesEnded) a->onTouchesEnded(e.getTouches(), &e); break;
        case Code::Cancelled: if (a->onTouchesCancelled) a->onTouchesCancelled(e.getTouches(), &e); break;
        case Code::Began: break;
      }
      if (e.isStopped()) break;
    }
  }
  endDispatch();
}

void EventDispatcher::cancelAllTouches() {
  while (!held_.empty()) {
    Held& h = *held_.back();
    handleTouch(EventTouch::EventCode::Cancelled, h.touch.getId(), h.touch.getLocation());
  }
}

}  // namespace engine
