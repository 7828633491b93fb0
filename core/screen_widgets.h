// The few widgets the scenes build their furniture from: a picture button that acts on touch
// phases, and sprites that share one traced mesh per picture.
#pragma once
#include <functional>
#include <string>

#include "engine/input/event.h"
#include "engine/2d/polygon_sprite.h"
#include "engine/2d/sprite.h"

enum class ButtonPhase { Began, Moved, Ended, Canceled };

// A picture that claims the touches beginning on it and reports their phases; the pressed
// picture shows while held. Opacity cascades to its children.
class GameButton : public engine::Sprite {
 public:
  using Handler = std::function<void(GameButton* sender, ButtonPhase phase)>;
  static engine::Ref<GameButton> create(const std::string& normal, const std::string& pressed);
  bool init() override;

  void setHandler(Handler h) { handler_ = std::move(h); }
  // A button that takes no touches lets them through to what lies below.
  void setTouchEnabled(bool on) { touchEnabled_ = on; }
  bool isTouchEnabled() const { return touchEnabled_; }

 private:
  bool began(engine::Touch* touch);
  void ended(engine::Touch* touch, bool cancelled);

  std::string normal_, pressed_;
  Handler handler_;
  bool touchEnabled_ = true;
};

// The mesh of one picture (opaque pixels, alpha threshold 0.05, tolerance 2), traced once and
// shared by every sprite of its cache slot.
struct PictureMesh {
  std::string picture;
  engine::Ref<engine::PolygonInfo> polygon;
};
PictureMesh tracePictureMesh(const char* picture);
engine::Ref<engine::Sprite> spriteWithMesh(const PictureMesh& mesh);
// Gives an existing sprite another picture (and its mesh).
void setSpriteMesh(engine::Sprite* sprite, const PictureMesh& mesh);
