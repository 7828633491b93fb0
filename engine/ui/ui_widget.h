// The base of the touchable widgets: claims the touches that begin on it (and swallows them),
// reports began / moved / ended / cancelled, and calls a touch "ended" only when the touch
// ends on the widget. A horizontal flip mirrors the whole widget with its children, and hit
// tests follow the mirror. Widgets cascade their opacity to their children.
#pragma once
#include <functional>

#include "engine/input/event.h"
#include "engine/scene/node.h"
#include "engine/2d/sprite.h"

namespace engine::ui {

class Widget : public Node {
 public:
  enum class TouchEventType { Began, Moved, Ended, Canceled };
  using TouchCallback = std::function<void(Node* sender, TouchEventType type)>;

  bool init() override;
  void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }

  // A disabled widget takes no touches and shows its disabled look.
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool swallow);
  // Pressed: a touch that began on the widget is on it now.
  bool isHighlighted() const { return highlighted_; }

  // setFlippedX (from Node) mirrors the widget and its children about the anchor.
  // A world point on the widget's content (flip, visibility and zero scale honoured).
  virtual bool hitTestWorld(Vec2 world) const;

  void visit(RenderContext& ctx, const AffineTransform& parentToWorld, bool parentDirty) override;

 protected:
  Widget() = default;
  // Hooks for subclasses; the base already sent the touch event.
  virtual void onPressStateChanged() {}
  virtual bool onTouchBegan(Touch* touch);
  virtual void onTouchMoved(Touch* touch);
  virtual void onTouchEnded(Touch* touch);
  virtual void onTouchCancelled(Touch* touch);
  // A touch that began on the widget ended on it.
  virtual void releaseUpEvent() {}
  void sendTouchEvent(TouchEventType type);
  // The local point of a world point, before the mirror.
  Vec2 toLocal(Vec2 world) const;
  // Draws a picture (not in the tree) centred in the content with this widget's colour.
  void drawPicture(Sprite* picture, RenderContext& ctx, const AffineTransform& toWorld, Vec2 at);

  bool enabled_ = true;
  bool touchEnabled_ = true;
  bool highlighted_ = false;

 private:
  TouchCallback touchCallback_;
  Ref<EventListenerTouchOneByOne> listener_;
};

// Draws a node that is not in the tree (a widget's picture) at a point of the owner's content,
// its colour and opacity multiplied by the owner's.
void drawPictureNode(Node* picture, RenderContext& ctx, const AffineTransform& toWorld, Vec2 at, Color3B color,
                     std::uint8_t opacity);

}  // namespace engine::ui
