// The progress card's rows over the blueprint panel, and its pop in and out.
#include "game/game_progress_card.h"

#include "core/texts.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/text/label.h"
#include "game/progress_card.h"

namespace act = engine;

namespace {
// Answers a tap on the balance with a layer of labels and values worked out from the settings, and
// takes it away again. showProgressCard pauses the scene's listeners before it adds its own;
// progressCardClose, reached by a tap or the back key, resumes them. Both test cardLayer_, which
// is set from the opening until the closing starts, so a repeated call does nothing.
constexpr const char* kFont = "fonts/Roboto-Regular.ttf";
constexpr float kRowStep = 26;
}  // namespace

void ProgressCardPanel::show(const ProgressSummary& summary) {
  if (!open()) return;
  shown_ = summary;
  engine::Layer* card = layer();
  addBlueprint();

  const float W = layout_.width, H = layout_.height;
  auto title = engine::Label::createWithTTF(std::string(tr("Your progress")), kFont, 22, {}, engine::TextHAlignment::Center);
  title->setTextColor(engine::Color4B(255, 255, 255, 255));
  title->setPosition(W / 2, H / 2 + 90);
  card->addChild(title);

  ProgressRow rows[kProgressRows];
  progressRows(summary, rows);
  const engine::Color4B labelColour(200, 225, 255, 255), valueColour(255, 255, 255, 255);
  for (int i = 0; i < kProgressRows; ++i) {
    const float y = H / 2 + 48 - i * kRowStep;
    auto label = engine::Label::createWithTTF(rows[i].label, kFont, 16);
    label->setTextColor(labelColour);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(W / 2 - 104, y);
    card->addChild(label);
    auto value = engine::Label::createWithTTF(rows[i].value, kFont, 16);
    value->setTextColor(valueColour);
    value->setAnchorPoint({1, 0.5f});
    value->setPosition(W / 2 + 104, y);
    card->addChild(value);
  }
  auto hint = engine::Label::createWithTTF(std::string(tr("tap to close")), kFont, 12, {}, engine::TextHAlignment::Center);
  hint->setTextColor(engine::Color4B(255, 255, 255, 160));
  // Inside the paper (118 points below its middle), clear of the last row.
  hint->setPosition(W / 2, H / 2 - 104);
  card->addChild(hint);

  card->setScale(0.8f);
  card->setOpacity(0);
  card->setCascadeOpacityEnabled(true);
  card->runAction(act::Spawn::create(act::EaseBackOut::create(act::ScaleTo::create(0.25f, 1)),
                                     act::FadeIn::create(0.2f)));
  closeOnTap(true);
  closeOnBackKey();
}

void ProgressCardPanel::leave(engine::Layer* layer) {
  layer->stopAllActions();
  layer->runAction(act::Sequence::create(
      act::Spawn::create(act::FadeOut::create(0.15f), act::ScaleTo::create(0.15f, 0.9f)), act::RemoveSelf::create()));
}
