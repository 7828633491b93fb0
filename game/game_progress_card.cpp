// The progress card: a tap on the balance shows how far the player has come. While it is open
// the scene's own input waits, as with the level options; a tap anywhere or the back key closes it.
#include "core/prefs.h"
#include "core/switches.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/event_dispatcher.h"
#include "game/main_game.h"
#include "game/progress_card.h"

using engine::Vec2;
namespace act = engine;

namespace {
constexpr const char* kFont = "fonts/Roboto-Regular.ttf";
constexpr float kRowStep = 26;
}  // namespace

void MainGame::onCoinBar() {
  clickFeedback();
  bar_.bounceBalance();
  showProgressCard();
}

void MainGame::showProgressCard() {
  if (cardLayer_ || noticeLayer_ || optionsLayer_ || !prefsCrypted) return;
  pauseSceneInput();
  cardLayer_ = addChild(engine::Layer::create(), 5000);
  makePlanBG(cardLayer_);

  const float W = layout_.width, H = layout_.height;
  auto title = engine::Label::createWithTTF("Your progress", kFont, 22, {}, engine::TextHAlignment::Center);
  title->setTextColor(engine::Color4B(255, 255, 255, 255));
  title->setPosition(W / 2, H / 2 + 90);
  cardLayer_->addChild(title);

  ProgressRow rows[kProgressRows];
  progressRows(summarizeProgress(*prefsCrypted), rows);
  const engine::Color4B labelColour(200, 225, 255, 255), valueColour(255, 255, 255, 255);
  for (int i = 0; i < kProgressRows; ++i) {
    const float y = H / 2 + 48 - i * kRowStep;
    auto label = engine::Label::createWithTTF(rows[i].label, kFont, 16);
    label->setTextColor(labelColour);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(W / 2 - 104, y);
    cardLayer_->addChild(label);
    auto value = engine::Label::createWithTTF(rows[i].value, kFont, 16);
    value->setTextColor(valueColour);
    value->setAnchorPoint({1, 0.5f});
    value->setPosition(W / 2 + 104, y);
    cardLayer_->addChild(value);
  }
  auto hint = engine::Label::createWithTTF("tap to close", kFont, 12, {}, engine::TextHAlignment::Center);
  hint->setTextColor(engine::Color4B(255, 255, 255, 160));
  hint->setPosition(W / 2, H / 2 - 116);
  cardLayer_->addChild(hint);

  cardLayer_->setScale(0.8f);
  cardLayer_->setOpacity(0);
  cardLayer_->setCascadeOpacityEnabled(true);
  cardLayer_->runAction(act::Spawn::create(act::EaseBackOut::create(act::ScaleTo::create(0.25f, 1)),
                                           act::FadeIn::create(0.2f)));

  auto touches = engine::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
    progressCardClose();
    return true;
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, cardLayer_);
  auto keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
    if (key != engine::KeyCode::Back || !cardLayer_) return;
    progressCardClose();
    event->stopPropagation();
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, cardLayer_);
}

void MainGame::progressCardClose() {
  if (!cardLayer_) return;
  playEffect("sound.ogg/rotate.ogg");
  getEventDispatcher()->removeEventListenersForTarget(cardLayer_, true);
  cardLayer_->stopAllActions();
  cardLayer_->runAction(act::Sequence::create(
      act::Spawn::create(act::FadeOut::create(0.15f), act::ScaleTo::create(0.15f, 0.9f)), act::RemoveSelf::create()));
  cardLayer_ = nullptr;
  resumeSceneInput();
}
