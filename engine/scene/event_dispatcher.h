// Delivers events to listeners. Scene-graph listeners are ordered front-most drawn node first
// (global z, then tree order); fixed-priority listeners with priority < 0 come before them and
// > 0 after, lowest first. Listeners of nodes off the running scene, paused or disabled listeners
// get nothing. Adding or removing listeners inside a handler is safe: the set of listeners of an
// event is fixed when its dispatch starts, and a removed listener is not called again.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/event.h"

namespace engine {

class Node;

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();

  // Bound to the node: follows its draw order, pauses and resumes with it, goes with its cleanup.
  void addEventListenerWithSceneGraphPriority(const Ref<EventListener>& listener, Node* node);
  // priority must not be 0.
  void addEventListenerWithFixedPriority(const Ref<EventListener>& listener, int priority);
  // Convenience: a custom listener at fixed priority 1.
  EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> cb);
  void removeEventListener(EventListener* listener);
  // The listeners bound to the node, and to its descendants when recursive.
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  // Pauses those that exist now; listeners added later start active.
  void pauseEventListenersForTarget(Node* node, bool recursive = false);
  void resumeEventListenersForTarget(Node* node, bool recursive = false);
  void removeCustomEventListeners(const std::string& name);
  // Every listener except the engine's own.
  void removeAllEventListeners();
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  std::size_t listenerCount() const;

  // --- Dispatch -------------------------------------------------------------------------------
  void dispatchEvent(Event* event);
  void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
  // Touch phases from the input layer (points of the visible area).
  void dispatchTouchEvent(EventTouch* event);
  // Tracks touches by id: begin, move and end one touch. gameListenersOnly drops the event
  // for every listener that is not the engine's own (used while a transition runs).
  void handleTouch(EventTouch::EventCode phase, int id, Vec2 location, bool engineListenersOnly = false);
  void handleKey(KeyCode key, bool pressed, bool engineListenersOnly = false);
  // Ends every held touch with a cancel.
  void cancelAllTouches();

 private:
  struct Held;
  void addListener(const Ref<EventListener>& listener);
  // The usable listeners of these types in dispatch order, retained for the dispatch.
  void collect(EventListener::Type a, EventListener::Type b, std::vector<Ref<EventListener>>& out, bool engineOnly);
  void computeDrawOrder();
  void sweep();
  void endDispatch();
  bool usable(const EventListener* l, bool engineOnly) const;
  template <class F>
  void forTarget(Node* node, bool recursive, F&& fn);

  std::vector<Ref<EventListener>> listeners_;
  std::vector<std::unique_ptr<Held>> held_;
  // Reused by the outermost dispatch so that input allocates nothing once it has been seen;
  // a dispatch started inside a handler uses vectors of its own.
  std::vector<Ref<EventListener>> scratchOrder_, scratchClaimers_, scratchAll_;
  std::vector<std::pair<float, Node*>> scratchWalk_;
  std::vector<Touch*> scratchTouches_;
  std::uint64_t nextSeq_ = 1;
  int dispatching_ = 0;
  bool needsSweep_ = false;
  bool enabled_ = true;
};

}  // namespace engine
