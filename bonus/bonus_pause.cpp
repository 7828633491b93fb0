// Pausing a bonus game: the whole scene stands still (each node's timers, actions and listeners,
// which also holds its particles and its physics world), its sounds pause, and a card over
// everything says how to go on. The card's own listeners come after the pause, so they alone hear
// the player.
#include "bonus/bonus_frame.h"
#include "bonus/bonus_notice.h"
#include "core/texts.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/ui/focus_ring.h"

using namespace engine;

namespace {

void setTreePaused(Node* node, bool paused) {
  if (paused)
    node->pause();
  else
    node->resume();
  for (Node* child : node->getChildren()) setTreePaused(child, paused);
}

bool isPauseKey(KeyCode key) { return key == KeyCode::P || key == KeyCode::Pause; }

}  // namespace

void BonusScene::listenForPauseKeys() {
  Ref<EventListenerKeyboard> keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [this](KeyCode key, Event* event) {
    if (isPauseKey(key) && pauseGame()) event->stopPropagation();
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

bool BonusScene::pauseGame() {
  if (pauseCard_ || leaving_ || finishListener_ || !isRunning()) return false;
  Director* director = Director::getInstance();
  setTreePaused(this, true);
  Audio::pauseAll();
  pausedAtFrame_ = director->getTotalFrames();

  Ref<BonusCard> card = BonusCard::create(std::min(300.0f, visibleSize.width - 40));
  card->addLine(tr("Paused"), 30);
  card->addLine(tr("Tap or press any key to continue"), 16);
  card->layOut();
  card->setPosition(visibleSize.width / 2, visibleSize.height / 2);
  card->keepWithin(visibleSize.width, visibleSize.height, 8);
  // The game behind recedes under a shade over the whole screen.
  const Rect box = card->getBoundingBox();
  Ref<LayerColor> shade = LayerColor::create(Color4B(0, 0, 0, 150), visibleSize.width, visibleSize.height);
  shade->setIgnoreAnchorPointForPosition(true);
  shade->setPosition(-box.origin.x, -box.origin.y);
  card->addChild(shade, -10);
  pauseCard_ = addChild(card, kCardZ + 100);
  pauseCard_->setGlobalZOrder(float(kCardZ + 100));

  EventDispatcher* events = director->getEventDispatcher();
  // Any touch anywhere goes on (and goes no further: the game's own listeners are paused anyway).
  Ref<EventListenerTouchOneByOne> touch = EventListenerTouchOneByOne::create();
  touch->setSwallowTouches(true);
  touch->onTouchBegan = [this](Touch*, Event*) {
    continueGame();
    return true;
  };
  events->addEventListenerWithSceneGraphPriority(touch, pauseCard_);
  // Any key goes on, but not the release of the key that paused it.
  Ref<EventListenerKeyboard> keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [this](KeyCode, Event* event) {
    if (Director::getInstance()->getTotalFrames() == pausedAtFrame_) return;
    event->stopPropagation();
    continueGame();
  };
  events->addEventListenerWithSceneGraphPriority(keys, pauseCard_);
  // The cursor has nothing to stand on while paused, so every key reaches the card.
  focusRing().pushOverlay(pauseCard_, [](FocusList&) {});
  return true;
}

void BonusScene::continueGame() {
  if (!pauseCard_) return;
  Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(pauseCard_, true);
  pauseCard_->removeFromParentAndCleanup(true);
  pauseCard_ = nullptr;
  setTreePaused(this, false);
  Audio::resumeAll();
}
