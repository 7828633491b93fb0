// The level options panel: Color draws a new background, Restart replays the level from its
// seed, Skip moves on without pay. While it is open the scene's own input waits.
#include "core/switches.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/event_dispatcher.h"
#include "game/main_game.h"

using engine::Ref;
using engine::Vec2;
namespace act = engine;

namespace {
constexpr const char* kFont = "fonts/Roboto-Regular.ttf";
}  // namespace

void MainGame::showLevelOptions() {
  if (optionsLayer_) return;
  pauseSceneInput();
  optionsLayer_ = addChild(engine::Layer::create(), 5000);
  const float W = layout_.width, H = layout_.height, Y = layout_.originY;
  struct Entry {
    GameButton** slot;
    const char* label;
    const char* icon;
    float iconX;
    float delay;
    Vec2 target;
    void (MainGame::*handler)(GameButton*);
  };
  const Entry entries[3] = {
      {&colorButton_, "Color", "ico_brush.png", 0.28f, 0.0f, {63, H + Y - 72}, &MainGame::optionsChangeBGB},
      {&restartButton_, "Restart", "ico_reload.png", 0.24f, 0.2f, {W / 2, H + Y - 72}, &MainGame::optionsRestartB},
      {&skipButton_, "Skip", "ico_skip.png", 0.28f, 0.4f, {W - 63, H + Y - 72}, &MainGame::optionsSkipLevelB},
  };
  for (const Entry& e : entries) {
    auto button = GameButton::create("btnLevelMenu.png", "btnLevelMenu.png");
    button->setPosition(W / 2, H + Y - 36);
    button->setScale(0);
    const engine::Size s = button->getContentSize();
    auto label = engine::Label::createWithTTF(e.label, kFont, 16);
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->setPosition(0.64f * s.width, 0.6f * s.height);
    button->addChild(label, 1011);
    auto icon = engine::Sprite::create(e.icon);
    icon->setPosition(e.iconX * s.width, 0.6f * s.height);
    button->addChild(icon);
    auto handler = e.handler;
    button->setHandler([this, handler](GameButton* sender, ButtonPhase p) {
      if (p == ButtonPhase::Ended) (this->*handler)(sender);
    });
    button->runAction(act::Sequence::create(
        act::DelayTime::create(e.delay),
        act::Spawn::create(act::EaseBackOut::create(act::ScaleTo::create(0.5f, 1)),
                           act::EaseBackOut::create(act::MoveTo::create(0.5f, e.target)))));
    *e.slot = optionsLayer_->addChild(button, 1010);
  }
  auto touches = engine::EventListenerTouchOneByOne::create();
  touches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
    levelOptionsClose();
    return true;
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, optionsLayer_);
  auto keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
    if (key != engine::KeyCode::Back || !optionsLayer_) return;
    levelOptionsClose();
    event->stopPropagation();
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, optionsLayer_);
}

void MainGame::levelOptionsClose() {
  if (optionsLayer_) {
    playEffect("sound.ogg/rotate.ogg");
    getEventDispatcher()->removeEventListenersForTarget(optionsLayer_, true);
    float delay = 0;
    for (GameButton* b : {colorButton_, restartButton_, skipButton_}) {
      b->runAction(act::Sequence::create(
          act::DelayTime::create(delay),
          act::Spawn::create(act::FadeOut::create(0.2f), act::ScaleTo::create(0.2f, 0.8f)), act::RemoveSelf::create()));
      delay += 0.1f;
    }
    optionsLayer_->runAction(act::Sequence::create(act::DelayTime::create(1), act::RemoveSelf::create()));
    optionsLayer_ = nullptr;
    colorButton_ = restartButton_ = skipButton_ = nullptr;
  }
  resumeSceneInput();
}

void MainGame::pressPulse(GameButton* button) {
  clickFeedback();
  button->runAction(act::Sequence::create(act::ScaleTo::create(0.1f, 0.95f), act::ScaleTo::create(0.1f, 1)));
}

void MainGame::optionsChangeBGB(GameButton* sender) {
  pressPulse(sender);
  replaceBackground();
}

void MainGame::optionsRestartB(GameButton* sender) {
  pressPulse(sender);
  levelOptionsClose();
  levelRebuild();
}

void MainGame::optionsSkipLevelB(GameButton* sender) {
  pressPulse(sender);
  levelOptionsClose();
  levelOptionsSkipLevel();
}
