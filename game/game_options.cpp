// The level options panel's buttons, their flight in and out, and what a press does.
#include "game/game_options.h"

#include "core/switches.h"
#include "core/texts.h"
#include "engine/2d/sprite.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/text/label.h"

using engine::Vec2;
namespace act = engine;

namespace {
// Opens a layer with three buttons over the scene, gives each button its handler, and takes the
// layer away again. Opening pauses the scene's listeners and levelOptionsClose resumes them, so
// the two belong together. optionsLayer_ tells whether the panel is open; it and the three button
// pointers are filled on opening and cleared on closing. Restart and Skip close the panel before
// they go on, while Color leaves it open for another draw.
constexpr const char* kFont = "fonts/Roboto-Regular.ttf";
}  // namespace

void OptionsPanel::show() {
  if (!open()) return;
  const float W = layout_.width, H = layout_.height, Y = layout_.originY;
  struct Entry {
    const char* label;
    const char* icon;
    float iconX;
    float delay;
    Vec2 target;
  };
  const Entry entries[kChoices] = {
      {textKey("Color"), "ico_brush.png", 0.28f, 0.0f, {63, H + Y - 72}},
      {textKey("Restart"), "ico_reload.png", 0.24f, 0.2f, {W / 2, H + Y - 72}},
      {textKey("Skip"), "ico_skip.png", 0.28f, 0.4f, {W - 63, H + Y - 72}},
  };
  for (int i = 0; i < kChoices; ++i) {
    const Entry& e = entries[i];
    auto button = GameButton::create("btnLevelMenu.png", "btnLevelMenu.png");
    button->setPosition(W / 2, H + Y - 36);
    button->setScale(0);
    const engine::Size s = button->getContentSize();
    auto label = engine::Label::createWithTTF(std::string(tr(e.label)), kFont, 16);
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->setPosition(0.64f * s.width, 0.6f * s.height);
    button->addChild(label, 1011);
    auto icon = engine::Sprite::create(e.icon);
    icon->setPosition(e.iconX * s.width, 0.6f * s.height);
    button->addChild(icon);
    const auto choice = static_cast<Choice>(i);
    button->setHandler([this, choice](GameButton* sender, ButtonPhase p) {
      if (p == ButtonPhase::Ended) choose(choice, sender);
    });
    button->runAction(act::Sequence::create(
        act::DelayTime::create(e.delay),
        act::Spawn::create(act::EaseBackOut::create(act::ScaleTo::create(0.5f, 1)),
                           act::EaseBackOut::create(act::MoveTo::create(0.5f, e.target)))));
    buttons_[i] = layer()->addChild(button, 1010);
  }
  closeOnTap(false);
  closeOnBackKey();
}

void OptionsPanel::leave(engine::Layer* layer) {
  float delay = 0;
  for (GameButton*& b : buttons_) {
    b->runAction(act::Sequence::create(
        act::DelayTime::create(delay),
        act::Spawn::create(act::FadeOut::create(0.2f), act::ScaleTo::create(0.2f, 0.8f)), act::RemoveSelf::create()));
    delay += 0.1f;
    b = nullptr;
  }
  layer->runAction(act::Sequence::create(act::DelayTime::create(1), act::RemoveSelf::create()));
}

void OptionsPanel::choose(Choice choice, GameButton* sender) {
  clickFeedback();
  sender->runAction(act::Sequence::create(act::ScaleTo::create(0.1f, 0.95f), act::ScaleTo::create(0.1f, 1)));
  switch (choice) {
    case Color: handlers_.color(); break;
    case Restart: close(); handlers_.restart(); break;
    case Skip: close(); handlers_.skip(); break;
    case kChoices: break;
  }
}
