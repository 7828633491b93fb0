// Input events and the listeners that receive them: touches (one by one, or all at once),
// keys (the back key is code 6), and named custom events.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {

class Node;

// Key codes as the game knows them; Back (6) is Escape, the platform Back key and Backspace.
enum class KeyCode : int {
  None = 0,
  Back = 6,
  Backspace = 7,
  Tab = 8,
  Pause = 9,  // the keyboard's Pause key and a gamepad's Start
  Enter = 35,
  Space = 59,
  LeftArrow = 26,
  RightArrow = 27,
  UpArrow = 28,
  DownArrow = 29,
  A = 124, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};
// The conventional alias of the engine: the back key is also called Escape.
inline constexpr KeyCode KEY_BACK = KeyCode::Back;

class Touch {
 public:
  int getId() const { return id_; }
  // Points of the visible area (origin bottom-left, y up).
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  // Used by the dispatcher and the input backends.
  void setTouchInfo(int id, Vec2 location) {
    id_ = id;
    previous_ = started_ ? location_ : location;
    if (!started_) start_ = location;
    location_ = location;
    started_ = true;
  }

 private:
  int id_ = 0;
  Vec2 location_, previous_, start_;
  bool started_ = false;
};

class Event {
 public:
  enum class Type { Touch, Keyboard, Custom };
  explicit Event(Type t) : type_(t) {}
  virtual ~Event() = default;
  Type getType() const { return type_; }
  // Ends the dispatch: no listener after the current one gets this event.
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  // The node of the listener being called (null for fixed-priority listeners).
  Node* getCurrentTarget() const { return currentTarget_; }
  void setCurrentTarget(Node* n) { currentTarget_ = n; }

 private:
  Type type_;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
 public:
  enum class EventCode { Began, Moved, Ended, Cancelled };
  explicit EventTouch(EventCode code) : Event(Type::Touch), code_(code), touches_(&own_) {}
  // The touches live in a list the caller keeps (the dispatcher reuses one between events).
  EventTouch(EventCode code, std::vector<Touch*>* touches) : Event(Type::Touch), code_(code), touches_(touches) {}
  EventTouch(const EventTouch&) = delete;
  EventTouch& operator=(const EventTouch&) = delete;
  EventCode getEventCode() const { return code_; }
  const std::vector<Touch*>& getTouches() const { return *touches_; }
  void addTouch(Touch* t) { touches_->push_back(t); }

 private:
  EventCode code_;
  std::vector<Touch*> own_;
  std::vector<Touch*>* touches_;
};

class EventKeyboard : public Event {
 public:
  using KeyCode = engine::KeyCode;
  EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
  KeyCode getKeyCode() const { return key_; }
  bool isPressed() const { return pressed_; }

 private:
  KeyCode key_;
  bool pressed_;
};

class EventCustom : public Event {
 public:
  explicit EventCustom(std::string name) : Event(Type::Custom), name_(std::move(name)) {}
  const std::string& getEventName() const { return name_; }
  void setUserData(void* d) { data_ = d; }
  void* getUserData() const { return data_; }

 private:
  std::string name_;
  void* data_ = nullptr;
};

class EventListener : public RefCounted {
 public:
  enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard, Custom };
  Type getType() const { return type_; }
  // Disabled listeners get nothing (and keep their place).
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  bool isPaused() const { return paused_; }
  // The node whose draw order decides this listener's place (scene-graph priority), or null.
  Node* getAssociatedNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }
  // The engine's own listeners survive removeAllEventListeners().
  void setEngineOwned(bool e) { engineOwned_ = e; }
  bool isEngineOwned() const { return engineOwned_; }
  bool isRegistered() const { return registered_; }

 protected:
  explicit EventListener(Type t) : type_(t) {}
  // Heard when the listener is bound to a node (scene-graph priority): a kind of listener that
  // hears something only on some scenes checks the node's scene here.
  virtual void onBoundToNode(Node* node) { (void)node; }

 private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool paused_ = false;
  bool engineOwned_ = false;
  bool registered_ = false;
  Node* node_ = nullptr;
  int fixedPriority_ = 0;
  std::uint64_t seq_ = 0;
};

// Each touch is offered separately; a listener claims a touch by returning true from
// onTouchBegan and then receives its moves and end. With swallowing, a claimed touch goes to no
// one after this listener.
class EventListenerTouchOneByOne : public EventListener {
 public:
  static Ref<EventListenerTouchOneByOne> create();
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
  void setSwallowTouches(bool s) { swallow_ = s; }
  bool isSwallowTouches() const { return swallow_; }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

 private:
  friend class EventDispatcher;
  bool swallow_ = false;
  std::vector<int> claimed_;  // ids of the touches this listener holds
};

// All touches of a phase in one call (multi-touch).
class EventListenerTouchAllAtOnce : public EventListener {
 public:
  static Ref<EventListenerTouchAllAtOnce> create();
  EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
 public:
  static Ref<EventListenerKeyboard> create();
  EventListenerKeyboard() : EventListener(Type::Keyboard) {}
  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;
};

// Named events (physics contacts, text input, widget notifications).
class EventListenerCustom : public EventListener {
 public:
  static Ref<EventListenerCustom> create(const std::string& name, std::function<void(EventCustom*)> cb);
  EventListenerCustom(std::string name, std::function<void(EventCustom*)> cb)
      : EventListener(Type::Custom), name_(std::move(name)), onEvent(std::move(cb)) {}
  const std::string& getEventName() const { return name_; }

 private:
  std::string name_;

 public:
  std::function<void(EventCustom*)> onEvent;
};

// The custom event the input backend sends for typed text; user data is a const std::string*.
inline constexpr const char* kTextInputEvent = "engine_text_input";

}  // namespace engine
