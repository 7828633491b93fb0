// Buttons claim a touch only when it begins on their picture (hit tests follow a mirrored
// scale) and swallow it, so the board below never sees a button press.
#include "core/screen_widgets.h"

#include "engine/scene/event_dispatcher.h"

using engine::Ref;

// Buttons turn raw touches into phases for one handler, and sprites take their shape from a shared
// mesh. The pictures are stored before init, which already shows the normal one; a failed init
// yields null. A touch accepted in began leads to Moved reports and then to ended, which settles
// between Ended and Canceled.
Ref<GameButton> GameButton::create(const std::string& normal, const std::string& pressed) {
  Ref<GameButton> b(new GameButton());
  b->normal_ = normal;
  b->pressed_ = pressed;
  if (!b->init()) return nullptr;
  return b;
}

bool GameButton::init() {
  if (!engine::Sprite::init()) return false;
  setTexture(normal_);
  setCascadeOpacityEnabled(true);
  auto listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return began(t); };
  listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) { ended(t, false); };
  listener->onTouchCancelled = [this](engine::Touch* t, engine::Event*) { ended(t, true); };
  listener->onTouchMoved = [this](engine::Touch*, engine::Event*) {
    // The handler may remove the button from its scene, so this reference keeps it alive until the
    // call returns. Moved is reported even when the finger has left the picture.
    Ref<GameButton> keep(this);
    if (handler_) handler_(this, ButtonPhase::Moved);
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

bool GameButton::began(engine::Touch* touch) {
  // Only the start of a touch checks the enabled flag, so a button disabled while held still
  // reports its later phases.
  if (!touchEnabled_ || !hitTest(touch->getLocation())) return false;
  Ref<GameButton> keep(this);
  if (pressed_ != normal_) setTexture(pressed_);
  if (handler_) handler_(this, ButtonPhase::Began);
  return true;
}

void GameButton::ended(engine::Touch* touch, bool cancelled) {
  Ref<GameButton> keep(this);
  // The normal picture returns before the handler runs, so a picture set by the handler stays.
  if (pressed_ != normal_) setTexture(normal_);
  // Releasing off the button counts as Canceled, just like a cancelled touch.
  const bool onButton = !cancelled && hitTest(touch->getLocation());
  if (handler_) handler_(this, onButton ? ButtonPhase::Ended : ButtonPhase::Canceled);
}

PictureMesh tracePictureMesh(const char* picture) {
  return {picture, engine::PolygonInfo::forPicture(picture, 0.05f, 2.0f)};
}

// A picture that could not be traced still shows, as a plain sprite.
Ref<engine::Sprite> spriteWithMesh(const PictureMesh& mesh) {
  if (mesh.polygon) return engine::PolygonSprite::create(mesh.polygon.get());
  return engine::Sprite::create(mesh.picture);
}

// Only a polygon sprite can take the new mesh; a sprite created plain stays plain and just changes
// its texture.
void setSpriteMesh(engine::Sprite* sprite, const PictureMesh& mesh) {
  auto* polygonSprite = dynamic_cast<engine::PolygonSprite*>(sprite);
  if (polygonSprite && mesh.polygon) {
    polygonSprite->setPolygon(mesh.polygon.get());
  } else {
    sprite->setTexture(mesh.picture);
  }
}
