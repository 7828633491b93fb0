// The scene-graph node: transform, colour, z-order, children, and the actions, timers and
// listeners bound to it. Scenes, layers, sprites, labels, draw nodes and widgets are nodes.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {

class Action;
class Scene;
class Scheduler;
class EventDispatcher;
class RenderContext;
class RenderDevice;
class Renderer;

// Camera groups a node can belong to (a bit mask; the default camera is Default).
enum class CameraFlag : unsigned short {
  Default = 1, User1 = 2, User2 = 4, User3 = 8, User4 = 16, User5 = 32, User6 = 64, User7 = 128,
};

inline constexpr int kInvalidTag = -1;

class Node : public RefCounted {
 public:
  static Ref<Node> create();
  Node();
  ~Node() override;
  // Called once by create(); subclasses set themselves up here and return false on failure.
  virtual bool init() { return true; }

  // --- Transform ---------------------------------------------------------------------------
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  // Normalised: (0, 0) bottom-left, (0.5, 0.5) centre of the content.
  void setAnchorPoint(Vec2 a);
  Vec2 getAnchorPoint() const { return anchor_; }
  // The anchor in points of the content.
  Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
  virtual void setContentSize(Size s);
  Size getContentSize() const { return size_; }
  void setScale(float s);
  void setScale(float sx, float sy);
  void setScaleX(float s);
  void setScaleY(float s);
  // The x scale (the one scale of a node scaled evenly).
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise on screen.
  void setRotation(float degrees);
  float getRotation() const { return rotation_; }
  void setSkewX(float degrees);
  void setSkewY(float degrees);
  float getSkewX() const { return skewX_; }
  float getSkewY() const { return skewY_; }
  // When set, the position places the bottom-left corner (the anchor still centres rotation
  // and scale). Scenes and layers use this.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
  // Flips the node's own picture (sprites, labels); children are not mirrored.
  virtual void setFlippedX(bool f) { flippedX_ = f; }
  virtual void setFlippedY(bool f) { flippedY_ = f; }
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  // Local (content) coordinates to the parent's.
  const AffineTransform& getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  Vec2 convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }
  Vec2 convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
  // Relative to the anchor point instead of the bottom-left corner.
  Vec2 convertToWorldSpaceAR(Vec2 local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
  Vec2 convertToNodeSpaceAR(Vec2 world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
  // The content rectangle in the parent's coordinates.
  Rect getBoundingBox() const;
  // True when the world point lies on the content of this node, and the node and all its
  // ancestors are visible and none has a scale of 0.
  bool hitTest(Vec2 worldPoint) const;

  // --- Colour and visibility ----------------------------------------------------------------
  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
  std::uint8_t getOpacity() const { return opacity_; }
  // Opacity after the cascade from the parents (as last drawn or computed now).
  std::uint8_t getDisplayedOpacity() const;
  virtual void setColor(const Color3B& c) { color_ = c; }
  const Color3B& getColor() const { return color_; }
  Color3B getDisplayedColor() const;
  // When enabled, this node's displayed opacity/colour multiplies into its children's.
  void setCascadeOpacityEnabled(bool e) { cascadeOpacity_ = e; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool e) { cascadeColor_ = e; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }

  // --- Identity and order -------------------------------------------------------------------
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& n) { name_ = n; }
  const std::string& getName() const { return name_; }
  // Arbitrary game data; the node does not own it.
  void setUserData(void* d) { userData_ = d; }
  void* getUserData() const { return userData_; }
  // Order among siblings: negative draws before the parent, equal z in order of arrival.
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZ_; }
  // Moves this node and its subtree among all nodes of the scene (0: follow the parent).
  void setGlobalZOrder(float z) { globalZ_ = z; }
  float getGlobalZOrder() const { return globalZ_; }
  // Bit mask of CameraFlag values; the node (not its children) is drawn by matching cameras. A
  // child added in the default group takes its parent's group.
  void setCameraMask(unsigned short mask, bool applyChildren = true);
  unsigned short getCameraMask() const { return cameraMask_; }

  // --- Tree -----------------------------------------------------------------------------------
  // The parent retains the child; the returned pointer does not.
  Node* addChild(Node* child);
  Node* addChild(Node* child, int localZ);
  Node* addChild(Node* child, int localZ, int tag);
  Node* addChild(Node* child, int localZ, const std::string& name);
  template <class T>
  T* addChild(const Ref<T>& child) { addChild(static_cast<Node*>(child.get())); return child.get(); }
  template <class T>
  T* addChild(const Ref<T>& child, int z) { addChild(static_cast<Node*>(child.get()), z); return child.get(); }
  template <class T>
  T* addChild(const Ref<T>& child, int z, int tag) { addChild(static_cast<Node*>(child.get()), z, tag); return child.get(); }
  template <class T>
  T* addChild(const Ref<T>& child, int z, const std::string& name) { addChild(static_cast<Node*>(child.get()), z, name); return child.get(); }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // Children ordered by local z, then arrival.
  const std::vector<Node*>& getChildren() const { return children_; }
  std::size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  // Cleanup stops the child's actions and timers and removes its listeners (and its subtree's).
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  void removeAllChildrenWithCleanup(bool cleanup);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  // Moves the child to a new z (it becomes the last of its z).
  void reorderChild(Node* child, int localZ);
  // The scene this node is in, if any.
  Scene* getScene() const;
  // On a running scene's tree (between onEnter and onExit).
  bool isRunning() const { return running_; }

  // --- Life cycle (override, and call the base) ---------------------------------------------
  // Added to a running tree: resumes this node's actions, timers and listeners.
  virtual void onEnter();
  // The transition that brought the scene in has finished (right after onEnter without one).
  virtual void onEnterTransitionDidFinish();
  // A transition taking the scene away starts.
  virtual void onExitTransitionDidStart();
  // Leaves the running tree: pauses this node's actions, timers and listeners.
  virtual void onExit();
  // Stops actions and timers and removes listeners of this node and its subtree.
  virtual void cleanup();

  // --- Actions --------------------------------------------------------------------------------
  // Starts now: its first step is the next update. Returns the action.
  Action* runAction(const Ref<Action>& action);
  void stopAllActions();
  void stopAction(Action* action);
  // Stops the first running action with this tag.
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  int getNumberOfRunningActions() const;

  // --- Timers ---------------------------------------------------------------------------------
  using TimerCallback = std::function<void(float dt)>;
  // Every interval seconds (0: every frame), forever; a key names it for unschedule.
  void schedule(TimerCallback cb, float interval, const std::string& key);
  // repeat = times after the first (kRepeatForever: endless); the first call comes after delay.
  void schedule(TimerCallback cb, float interval, unsigned repeat, float delay, const std::string& key);
  void scheduleOnce(TimerCallback cb, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Calls update(dt) every frame after timers and actions.
  void scheduleUpdate();
  void unscheduleUpdate();
  void unscheduleAllCallbacks();
  virtual void update(float dt) { (void)dt; }
  // Pauses / resumes this node's actions, timers and listeners (not its children's).
  void pause();
  void resume();

  // --- Drawing --------------------------------------------------------------------------------
  // Walks the subtree in draw order, emitting draw commands (the renderer calls this).
  virtual void visit(RenderContext& ctx, const AffineTransform& parentToWorld, bool parentDirty);
  // Emits this node's own draw commands; toWorld maps content points to world points.
  virtual void draw(RenderContext& ctx, const AffineTransform& toWorld) { (void)ctx; (void)toWorld; }

  // Shortcuts to the director's services.
  Scheduler* getScheduler() const;
  EventDispatcher* getEventDispatcher() const;

 protected:
  // Opacity and colour as the visit computed them for this frame.
  std::uint8_t displayedOpacity_ = 255;
  Color3B displayedColor_;
  // For subclasses that cache vertices: true when the world transform changed since the last draw.
  bool transformChangedThisVisit_ = true;

 private:
  void insertChild(Node* child, int z);
  void detachChild(std::size_t index, bool cleanup);
  void markTransformDirty() { transformDirty_ = true; }
  friend class RenderContext;
  friend class EventDispatcher;

  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0, skewX_ = 0, skewY_ = 0;
  float globalZ_ = 0;
  int localZ_ = 0;
  unsigned arrival_ = 0;
  std::uint32_t dispatchOrder_ = 0;  // place in draw order, set by the event dispatcher
  int tag_ = kInvalidTag;
  unsigned short cameraMask_ = 1;
  std::uint8_t opacity_ = 255;
  Color3B color_;
  bool visible_ = true;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;
  bool ignoreAnchorForPosition_ = false;
  bool flippedX_ = false, flippedY_ = false;
  bool running_ = false;
  bool updateScheduled_ = false;
  mutable bool transformDirty_ = true;
  mutable AffineTransform toParent_;
  AffineTransform lastWorld_;
  std::string name_;
  void* userData_ = nullptr;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  unsigned nextArrival_ = 0;
};

// Visits the tree under root with the given view and has the renderer submit it to the device.
void renderTree(Renderer& renderer, Node* root, RenderDevice& device, const AffineTransform& worldToPixels,
                unsigned short cameraFlag);
// The visit only: fills the renderer's context (the engine's own work, measured apart from submission).
void collectTree(Renderer& renderer, Node* root, const AffineTransform& worldToPixels, unsigned short cameraFlag);

}  // namespace engine
