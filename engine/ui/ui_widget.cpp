// Touch handling and the mirror of widgets.
#include "engine/ui/ui_widget.h"

#include "engine/scene/event_dispatcher.h"

namespace engine::ui {

bool Widget::init() {
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
  listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
  listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
  listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
  return true;
}

void Widget::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) highlighted_ = false;
  onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
  if (listener_) listener_->setSwallowTouches(swallow);
}

Vec2 Widget::toLocal(Vec2 world) const { return convertToNodeSpace(world); }

bool Widget::hitTestWorld(Vec2 world) const {
  if (!isFlippedX()) return hitTest(world);
  // The content is drawn mirrored about the anchor: test the point's mirror image.
  Vec2 local = convertToNodeSpace(world);
  local.x = 2 * getAnchorPointInPoints().x - local.x;
  return hitTest(convertToWorldSpace(local));
}

void Widget::visit(RenderContext& ctx, const AffineTransform& parentToWorld, bool parentDirty) {
  if (!isFlippedX()) {
    Node::visit(ctx, parentToWorld, parentDirty);
    return;
  }
  const AffineTransform& toParent = getNodeToParentTransform();
  const AffineTransform mirror{-1, 0, 0, 1, 2 * getAnchorPointInPoints().x, 0};
  Node::visit(ctx, parentToWorld * toParent * mirror * toParent.inverse(), true);
}

bool Widget::onTouchBegan(Touch* touch) {
  if (!enabled_ || !touchEnabled_ || !isVisible() || !hitTestWorld(touch->getLocation())) return false;
  highlighted_ = true;
  onPressStateChanged();
  sendTouchEvent(TouchEventType::Began);
  return true;
}

void Widget::onTouchMoved(Touch* touch) {
  bool on = hitTestWorld(touch->getLocation());
  if (on != highlighted_) {
    highlighted_ = on;
    onPressStateChanged();
  }
  sendTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch) {
  bool on = enabled_ && hitTestWorld(touch->getLocation());
  bool was = highlighted_;
  highlighted_ = false;
  if (was) onPressStateChanged();
  Ref<Node> keep(this);  // a handler may remove the widget
  if (on) {
    releaseUpEvent();
    sendTouchEvent(TouchEventType::Ended);
  } else {
    sendTouchEvent(TouchEventType::Canceled);
  }
}

void Widget::onTouchCancelled(Touch*) {
  if (highlighted_) {
    highlighted_ = false;
    onPressStateChanged();
  }
  sendTouchEvent(TouchEventType::Canceled);
}

void Widget::sendTouchEvent(TouchEventType type) {
  if (touchCallback_) {
    Ref<Node> keep(this);
    auto cb = touchCallback_;  // the handler may replace the callback
    cb(this, type);
  }
}

void Widget::drawPicture(Sprite* picture, RenderContext& ctx, const AffineTransform& toWorld, Vec2 at) {
  drawPictureNode(picture, ctx, toWorld, at, displayedColor_, displayedOpacity_);
}

void drawPictureNode(Node* picture, RenderContext& ctx, const AffineTransform& toWorld, Vec2 at, Color3B color,
                     std::uint8_t opacity) {
  if (!picture) return;
  // The picture keeps its own colour and opacity; the owner's multiply into them for this draw.
  const Color3B own = picture->getColor();
  const std::uint8_t ownOpacity = picture->getOpacity();
  picture->setPosition(at);
  picture->setColor(Color3B(static_cast<std::uint8_t>(own.r * color.r / 255), static_cast<std::uint8_t>(own.g * color.g / 255),
                            static_cast<std::uint8_t>(own.b * color.b / 255)));
  picture->setOpacity(static_cast<std::uint8_t>(ownOpacity * opacity / 255));
  picture->visit(ctx, toWorld, true);
  picture->setColor(own);
  picture->setOpacity(ownOpacity);
}

}  // namespace engine::ui
