// Orthographic cameras: each registers with its scene while it is on the running tree.
#include "engine/scene/camera.h"

#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace engine {

Ref<Camera> Camera::createOrthographic(float width, float height, float, float) {
  return Ref<Camera>(new Camera(width, height));
}

void Camera::setDepth(int depth) {
  depth_ = depth;
  if (Scene* s = getScene()) s->camerasDirty_ = true;
}

AffineTransform Camera::viewToPixels() const {
  Director* d = Director::getInstance();
  Size frame = d->getFrameSize();
  float sx = viewSize_.width > 0 ? frame.width / viewSize_.width : d->getFrameScale();
  float sy = viewSize_.height > 0 ? frame.height / viewSize_.height : d->getFrameScale();
  // The camera's world position is the bottom-left of what it shows.
  AffineTransform worldToCamera = getParent() ? getNodeToWorldTransform().inverse()
                                              : AffineTransform::translation(-getPositionX(), -getPositionY());
  AffineTransform toPixels{sx, 0, 0, -sy, 0, frame.height};
  return toPixels * worldToCamera;
}

Vec2 Camera::screenToWorld(Vec2 screen) const {
  Director* d = Director::getInstance();
  Vec2 px = d->convertToUI(screen);
  return viewToPixels().inverse().apply(px);
}

void Camera::onEnter() {
  Node::onEnter();
  if (Scene* s = getScene()) {
    s->cameras_.push_back(this);
    s->camerasDirty_ = true;
  }
}

void Camera::onExit() {
  if (Scene* s = getScene()) {
    std::erase(s->cameras_, this);
    s->camerasDirty_ = true;
  }
  Node::onExit();
}

}  // namespace engine
