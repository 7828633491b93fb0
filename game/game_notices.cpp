// The lessons' small animated boards on the blueprint panel, and the colour notice that points
// at the level button. Every lesson loop lasts 8 s.
#include "game/game_notices.h"

#include <string>
#include <vector>

#include "core/screen_widgets.h"
#include "core/switches.h"
#include "core/texts.h"
#include "engine/2d/draw_node.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/text/label.h"

using engine::Ref;
using engine::Vec2;
namespace act = engine;

namespace {

constexpr const char* kFont = "fonts/Roboto-Regular.ttf";
const engine::Color3B kFlow(255, 235, 159);
const engine::Color3B kUnlit(255, 255, 255);

Ref<act::FiniteTimeAction> wait(float s) { return act::DelayTime::create(s); }
Ref<act::FiniteTimeAction> tint() { return act::TintTo::create(0.5f, kFlow); }
Ref<act::FiniteTimeAction> untint() { return act::TintTo::create(0.5f, kUnlit); }
Ref<act::FiniteTimeAction> turn(float to) { return act::RotateTo::create(0.5f, to); }

// The steps should end in the state they began with, since the loop goes straight from the last to
// the first; otherwise the piece jumps or drifts.
void loop(engine::Node* n, std::vector<Ref<act::FiniteTimeAction>> steps) {
  n->runAction(act::RepeatForever::create(act::Sequence::create(steps)));
}

// The tap gesture: fade in, press, release, fade out.
std::vector<Ref<act::FiniteTimeAction>> tapGesture() {
  // Takes 1.5 s. The two moves of 5 cancel out, so repeating it does not shift the hand. The scale
  // ends at 1.2 and the opacity at 0, so a sprite that uses it should start with those values.
  return {act::FadeIn::create(0.25f),
          act::Spawn::create(act::EaseOut::create(act::ScaleTo::create(0.5f, 0.8f), 0.5f),
                             act::EaseOut::create(act::MoveBy::create(0.5f, {0, 5}), 0.5f)),
          act::Spawn::create(act::EaseIn::create(act::ScaleTo::create(0.5f, 1.2f), 0.5f),
                             act::EaseIn::create(act::MoveBy::create(0.5f, {0, -5}), 0.5f)),
          act::FadeOut::create(0.25f)};
}

}  // namespace

bool LessonNotice::openWithTitle(const char* title) {
  if (!open()) return false;
  addBlueprint();
  const float W = layout_.width, H = layout_.height;
  auto label = engine::Label::createWithTTF(std::string(tr(title)), kFont, 22, {}, engine::TextHAlignment::Center);
  label->setTextColor(engine::Color4B(255, 255, 255, 255));
  label->setPosition(W / 2, H / 2 + 72);
  layer()->addChild(label);
  return true;
}

void LessonNotice::noticeFrame(bool arrows) {
  const Vec2 O(layout_.width / 2 - 90, layout_.height / 2 - 72);
  const engine::Color4F white(1, 1, 1, 1);
  auto frame = engine::DrawNode::create();
  frame->setLineWidth(3);
  const float left = O.x - 3, right = O.x + 183, bottom = O.y - 3, top = O.y + 111;
  frame->drawLine({left, bottom}, {left, top}, white);
  frame->drawLine({right, bottom}, {right, top}, white);
  for (float y : {top, bottom}) {
    frame->drawLine({left, y}, {O.x + 84, y}, white);
    frame->drawLine({O.x + 96, y}, {right, y}, white);
  }
  layer()->addChild(frame);
  if (!arrows) return;
  auto heads = engine::DrawNode::create();
  heads->setLineWidth(3);
  const Vec2 tips[4][3] = {
      {O + Vec2(-15, 63), O + Vec2(-15, 45), O + Vec2(-6, 54)},
      {O + Vec2(195, 63), O + Vec2(195, 45), O + Vec2(186, 54)},
      {O + Vec2(153, 123), O + Vec2(171, 123), O + Vec2(162, 114)},
      {O + Vec2(153, -15), O + Vec2(171, -15), O + Vec2(162, -6)},
  };
  for (const auto& t : tips) heads->drawTriangle(t[0], t[1], t[2], white);
  heads->runAction(act::RepeatForever::create(
      act::Sequence::create(act::FadeTo::create(1.5f, 64), act::FadeTo::create(1, 196))));
  layer()->addChild(heads);
}

engine::Sprite* LessonNotice::lessonPiece(const char* picture, int col, int row, float angle) {
  const Vec2 O(layout_.width / 2 - 90, layout_.height / 2 - 72);
  auto piece = engine::Sprite::create(picture);
  piece->setPosition(O + Vec2(18.0f + 36 * col, 18.0f + 36 * row));
  piece->setRotation(angle);
  piece->setCascadeOpacityEnabled(true);
  return layer()->addChild(piece);
}

void LessonNotice::lessonSource(int col, int row) {
  engine::Sprite* pipe = lessonPiece("single0.png", col, row, 90);
  pipe->setColor(kFlow);
  const engine::Size s = pipe->getContentSize();
  for (const char* part : {"cran_bottom.png", "center.png", "cran_top.png"}) {
    auto sprite = engine::Sprite::create(part);
    sprite->setPosition(s.width / 2, s.height / 2);
    pipe->addChild(sprite);
    if (std::string(part) == "center.png") {
      sprite->runAction(act::RepeatForever::create(
          act::Sequence::create(act::RotateTo::create(2, 15), act::RotateTo::create(2, -15))));
    }
  }
}

void LessonNotice::lessonConsumer(int col, int row, float lampWait, float lampHold, float lampTail, float needleWait,
                              float needleHold, float needleTail) {
  engine::Sprite* end = lessonPiece("ended0.png", col, row, 0);
  const engine::Size s = end->getContentSize();
  const Vec2 mid(s.width / 2, s.height / 2);
  auto lamp = engine::Sprite::create("ended1.png");
  lamp->setPosition(mid);
  lamp->setOpacity(0);
  end->addChild(lamp);
  auto needle = engine::Sprite::create("gauge_arrow.png");
  needle->setPosition(mid);
  needle->setRotation(-85);
  end->addChild(needle);
  auto glass = engine::Sprite::create("gauge_blik.png");
  glass->setPosition(mid);
  end->addChild(glass);
  loop(lamp.get(), {wait(lampWait), act::FadeIn::create(0.5f), wait(lampHold), act::FadeOut::create(0.5f), wait(lampTail)});
  std::vector<Ref<act::FiniteTimeAction>> swing{
      wait(needleWait), act::EaseBackInOut::create(act::RotateTo::create(2, 85)), wait(needleHold),
      act::EaseOut::create(act::RotateTo::create(2, -85), 2)};
  if (needleTail > 0) swing.push_back(wait(needleTail));
  loop(needle.get(), swing);
}

void LessonNotice::lessonTint(engine::Sprite* piece, float waitFirst, float lit, float tail) {
  loop(piece, {wait(waitFirst), tint(), wait(lit), untint(), wait(tail)});
}

void LessonNotice::showStarter() {
  if (!openWithTitle(textKey("--= How To =--\nFirst Level"))) return;
  noticeFrame(false);
  lessonSource(1, 1);
  engine::Sprite* line = lessonPiece("line1.png", 2, 1, 0);
  loop(line, {wait(2), turn(90), tint(), wait(2.5f), turn(0), untint(), wait(1.5f)});
  lessonTint(lessonPiece("single0.png", 3, 1, -90), 2.5f, 3, 1.5f);
  lessonConsumer(3, 1, 3, 2.5f, 1.5f, 3, 1, 0);

  const Vec2 O(layout_.width / 2 - 90, layout_.height / 2 - 72);
  auto tap = engine::Sprite::create("tap.png");
  tap->setPosition(O + Vec2(90, 36));
  tap->setScale(1.2f);
  tap->setOpacity(0);
  auto steps = tapGesture();
  steps.insert(steps.begin(), wait(0.25f));
  steps.push_back(wait(2.25f));
  loop(tap.get(), steps);
  layer()->addChild(tap);
  addNoticeCloser(-106);
}

void LessonNotice::showNightmare() {
  if (!openWithTitle(textKey("-= How To =-\nNightmare Level"))) return;
  noticeFrame(true);
  engine::Sprite* split = lessonPiece("split.png", 2, 1, 0);
  split->setScaleY(3);
  lessonTint(lessonPiece("single0.png", 1, 0, 0), 3.5f, 2.5f, 1);
  lessonTint(lessonPiece("single0.png", 1, 2, 180), 3.5f, 2.5f, 1);
  lessonTint(lessonPiece("single0.png", 4, 2, 0), 1.5f, 3, 2.5f);
  lessonSource(3, 1);
  lessonTint(lessonPiece("triple0.png", 1, 1, -90), 3, 3, 1);
  lessonPiece("triple0.png", 4, 1, 180)->setColor(kFlow);
  loop(lessonPiece("line1.png", 0, 1, 0), {wait(2), turn(90), tint(), wait(2.5f), turn(0), untint(), wait(1.5f)});
  loop(lessonPiece("line1.png", 4, 0, 90), {wait(1), turn(0), tint(), wait(2.5f), turn(90), untint(), wait(2.5f)});
  lessonConsumer(1, 2, 3.5f, 2.5f, 1, 3.5f, 0.5f, 0);
  lessonConsumer(1, 0, 3.5f, 2.5f, 1, 3.5f, 0.5f, 0);
  lessonConsumer(4, 2, 2, 2.5f, 2.5f, 2, 1, 1);
  addNoticeCloser(-108);
}

void LessonNotice::addNoticeCloser(float okY) {
  const float W = layout_.width, H = layout_.height;
  auto ok = GameButton::create("btnunlock.png", "btnunlock.png");
  ok->setPosition(W / 2, H / 2 + okY);
  ok->setHandler([this](GameButton*, ButtonPhase p) {
    if (p == ButtonPhase::Ended) close();
  });
  const engine::Size s = ok->getContentSize();
  auto label = engine::Label::createWithTTF(std::string(tr("OK")), kFont, 22);
  label->setTextColor(engine::Color4B(255, 255, 255, 255));
  label->setPosition(s.width / 2, s.height / 1.7f);
  ok->addChild(label);
  layer()->addChild(ok);

  layer()->setScale(0);
  layer()->runAction(act::Sequence::create(
      act::DelayTime::create(1), act::EaseElasticOut::create(act::ScaleTo::create(1, 1), 0.3f)));
  closeOnTap(false);
}

void LessonNotice::closingFeedback() { clickFeedback(); }

void LessonNotice::leave(engine::Layer* layer) {
  layer->setCascadeOpacityEnabled(true);
  layer->runAction(act::Sequence::create(act::FadeOut::create(0.5f), act::RemoveSelf::create()));
}

void LessonNotice::showColorNotice(engine::Node& scene, const GameLayout& layout) {
  const float W = layout.width, H = layout.height;
  auto label = engine::Label::createWithTTF(std::string(tr("Tap LEVEL to change background")), kFont, 22);
  label->setTextColor(engine::Color4B(255, 255, 255, 255));
  label->enableOutline(engine::Color4B(166, 166, 166, 255), 2);
  label->setOpacity(0);
  label->setPosition(W / 2, H - 18);
  // Above the level button, which the gesture points at.
  scene.addChild(label, 1012);
  label->runAction(act::Sequence::create(
      wait(2), act::Spawn::create(act::MoveTo::create(1, {W / 2, H - 72}), act::FadeIn::create(1)), wait(4),
      act::FadeOut::create(0.5f), act::RemoveSelf::create()));

  auto tap = engine::Sprite::create("tap.png");
  tap->setScale(1.2f);
  tap->setOpacity(0);
  tap->setPosition(W / 2, H - 36);
  scene.addChild(tap, 1012);
  auto steps = tapGesture();
  steps.insert(steps.begin(), wait(4));
  steps.push_back(act::RemoveSelf::create());
  tap->runAction(act::Sequence::create(steps));
}
