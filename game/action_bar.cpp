// The puzzle scene's top bar, level button and helper buttons.
#include "game/action_bar.h"

#include <cstdint>

#include "core/prefs.h"
#include "core/screen_furniture.h"
#include "core/switches.h"
#include "engine/2d/draw_node.h"
#include "engine/2d/sprite.h"
#include "engine/scene/actions/actions.h"
#include "model/level_rules.h"

namespace act = engine;

namespace {
constexpr const char* kFont = "fonts/Roboto-Regular.ttf";
}  // namespace

void ActionBar::build(engine::Node& scene, const GameLayout& layout, Handlers handlers) {
  handlers_ = std::move(handlers);
  const engine::Size size(layout.width, layout.height);
  const engine::Vec2 origin(layout.originX, layout.originY);

  auto strip = engine::DrawNode::create();
  strip->drawSolidRect({origin.x, origin.y + size.height - 36}, {origin.x + size.width, origin.y + size.height},
                       engine::Color4F(0, 0, 0, 0.5f));
  scene.addChild(strip);

  createTopMenu(&scene, size, origin, menuButton_, menuLabel_, [this](GameButton*, ButtonPhase p) {
    if (p == ButtonPhase::Ended) handlers_.menu();
  });
  createTopBonus(&scene, size, origin, coinButton_, coinLabel_, [this](GameButton*, ButtonPhase p) {
    if (p == ButtonPhase::Ended) handlers_.balance();
  });
  buildLevelButton(scene, layout);
  buildHelpers(scene, layout);
}

void ActionBar::buildLevelButton(engine::Node& scene, const GameLayout& layout) {
  const float cx = layout.originX + layout.width / 2;
  const float top = layout.originY + layout.height;
  auto button = GameButton::create("btnlevel.png", "btnlevel.png");
  button->setHandler([this](GameButton*, ButtonPhase p) {
    if (p == ButtonPhase::Ended) handlers_.level();
  });
  button->setPosition(cx, top + 18);
  levelButton_ = scene.addChild(button, 1010);
  engine::TTFConfig config;
  config.fontFilePath = kFont;
  config.fontSize = 16;
  config.italics = true;
  auto label = engine::Label::createWithTTF(config, "");
  label->setPosition(cx, top + 18);
  levelLabel_ = scene.addChild(label, 1011);
  for (engine::Node* n : {static_cast<engine::Node*>(levelButton_), static_cast<engine::Node*>(levelLabel_)}) {
    n->runAction(act::Sequence::create(act::DelayTime::create(0.5f), act::MoveTo::create(0.5f, {cx, top - 18})));
  }
}

void ActionBar::buildHelpers(engine::Node& scene, const GameLayout& layout) {
  static const char* const kIcons[kHelpers] = {"btnundo_ico.png", "btnhint_ico.png", "btnhl_ico.png"};
  const float xs[kHelpers] = {layout.originX + 72, layout.originX + 180, layout.originX + layout.width - 72};
  for (int i = 0; i < kHelpers; ++i) {
    const auto helper = static_cast<Helper>(i);
    auto button = GameButton::create("btnRefBig.png", "btnRefBig1.png");
    const engine::Size s = button->getContentSize();
    button->setPosition(xs[i], layout.helperButtonsY(s.height));
    auto icon = engine::Sprite::create(kIcons[i]);
    icon->setPosition(s.width / 2, s.height / 2);
    button->addChild(icon);
    if (helper == Hint) {
      icon->runAction(act::RepeatForever::create(act::Sequence::create(
          act::DelayTime::create(15), act::RotateTo::create(0.2f, -15), act::RotateTo::create(0.4f, 12),
          act::RotateTo::create(0.4f, -9), act::RotateTo::create(0.4f, 6), act::RotateTo::create(0.4f, -3),
          act::RotateTo::create(0.2f, 0))));
    }
    button->setOpacity(0);
    button->setVisible(false);
    button->setTouchEnabled(false);
    button->setHandler([this, helper](GameButton*, ButtonPhase p) { handlers_.helper(helper, p); });
    helpers_[i] = scene.addChild(button, 1010);
  }
}

void ActionBar::setUndoOpacity() {
  helpers_[Undo]->setOpacity(static_cast<std::uint8_t>(
      flow::undoOpacity(prefsCrypted->undoLimit, history_.counter, history_.empty())));
}

void ActionBar::show(Helper helper, bool on) {
  GameButton* b = helpers_[helper];
  if (on && !shown_[helper]) {
    b->setOpacity(0);
    b->setScale(0.5f);
    b->runAction(act::Spawn::create(act::FadeIn::create(0.5f), act::ScaleTo::create(0.5f, 1)));
    b->setVisible(true);
  } else if (!on && shown_[helper]) {
    b->runAction(act::Spawn::create(act::FadeOut::create(0.5f), act::ScaleTo::create(0.5f, 0.5f)));
  }
  shown_[helper] = on;
  // A hidden button takes no touches: they go on to whatever lies below it.
  b->setTouchEnabled(on);
  // The undo rule applies to the shown button; a hidden one stays transparent.
  if (helper == Undo && on) setUndoOpacity();
}

void ActionBar::setBalance(std::uint32_t coins) { coinLabel_->setString(std::to_string(coins)); }

void ActionBar::flashBalance(int delta, float delay) {
  engine::Color3B colour(255, 0, 0);
  float scale = 0.8f;
  if (delta > 0) {
    playEffect("sound.ogg/coin.ogg");
    colour = engine::Color3B(0, 255, 0);
    scale = 1.2f;
  }
  auto once = act::Sequence::create(
      act::Spawn::create(act::TintTo::create(0.2f, colour), act::ScaleTo::create(0.2f, scale)),
      act::Spawn::create(act::TintTo::create(0.2f, 255, 255, 255), act::ScaleTo::create(0.2f, 1)));
  coinLabel_->runAction(act::Sequence::create(act::DelayTime::create(delay), act::Repeat::create(once, 2)));
}

void ActionBar::bounceBalance() {
  if (coinLabel_->getNumberOfRunningActions() != 0) return;
  coinLabel_->runAction(act::Sequence::create(act::ScaleTo::create(0.1f, 1.2f), act::ScaleTo::create(0.1f, 1.0f)));
}

void ActionBar::setLevelText(const std::string& text) { levelLabel_->setString(text); }
