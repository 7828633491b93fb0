// Orthographic cameras. A camera added to a scene draws the nodes whose camera mask contains its
// flag, seen from its own position; cameras draw in increasing depth (the default camera, depth 0,
// flag Default, is the scene's own). Touches are tested against the default camera's view.
#pragma once
#include "engine/scene/node.h"

namespace engine {

class Camera : public Node {
 public:
  // Shows a width x height area of points with its bottom-left at the camera's position.
  static Ref<Camera> createOrthographic(float width, float height, float nearPlane = 1, float farPlane = 1000);
  Camera(float w, float h) : viewSize_(w, h) {}

  void setCameraFlag(CameraFlag flag) { flag_ = static_cast<unsigned short>(flag); }
  CameraFlag getCameraFlag() const { return static_cast<CameraFlag>(flag_); }
  // Lower depths draw first.
  void setDepth(int depth);
  int getDepth() const { return depth_; }
  Size getViewSize() const { return viewSize_; }
  // World points to frame pixels for this camera.
  AffineTransform viewToPixels() const;
  // A point on screen (points of the visible area) to world points, as this camera sees it.
  Vec2 screenToWorld(Vec2 screen) const;

  void onEnter() override;
  void onExit() override;

 private:
  unsigned short flag_ = 1;
  int depth_ = 0;
  Size viewSize_;
};

}  // namespace engine
