// The bonus games' cards: the goal shown once with its control, and the outcome above "Tap to
// continue". The panel is dark enough that white text reads on the pale wall, the copper pipes and
// the night sky alike.
#include "bonus/bonus_notice.h"

#include <algorithm>

#include "bonus/bonus_frame.h"
#include "core/texts.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"

using namespace engine;

namespace {

constexpr Color4F kPanel{0.08f, 0.09f, 0.12f, 0.78f};
constexpr Color4F kCapLine{1, 1, 1, 0.9f};
constexpr float kCapHeight = 26;
constexpr float kCapGap = 8;

}  // namespace

Ref<BonusCard> BonusCard::create(float maxWidth) {
  Ref<BonusCard> card = engine::create<BonusCard>();
  card->maxWidth_ = maxWidth;
  card->setAnchorPoint(Vec2(0.5f, 0.5f));
  card->setCascadeOpacityEnabled(true);
  Ref<DrawNode> panel = DrawNode::create();
  card->panel_ = card->addChild(panel, -1);
  return card;
}

Label* BonusCard::addLine(std::string_view text, float fontSize, Color4B colour) {
  Ref<Label> line = Label::createWithTTF(std::string(text), kDefaultFontFile, fontSize, Size(), TextHAlignment::Center);
  if (line->getContentSize().width > maxWidth_ - 2 * kPadding) {
    line = Label::createWithTTF(std::string(text), kDefaultFontFile, fontSize, Size(maxWidth_ - 2 * kPadding, 0),
                                TextHAlignment::Center);
  }
  line->setTextColor(colour);
  line->setCascadeOpacityEnabled(true);
  Label* added = addChild(line);
  rows_.push_back(added);
  return added;
}

Node* BonusCard::addKeys(const std::vector<CardKey>& keys) {
  Ref<Node> row = Node::create();
  row->setCascadeOpacityEnabled(true);
  Ref<DrawNode> caps = DrawNode::create();
  caps->setLineWidth(2);
  float x = 0;
  for (const CardKey key : keys) {
    const bool named = key == CardKey::Space || key == CardKey::Enter;
    const float width = named ? 72 : 30;
    caps->drawRect(Vec2(x, 0), Vec2(x + width, kCapHeight), kCapLine);
    const float mid = x + width / 2, cy = kCapHeight / 2;
    if (key == CardKey::Left) caps->drawTriangle(Vec2(mid - 6, cy), Vec2(mid + 5, cy + 7), Vec2(mid + 5, cy - 7), kCapLine);
    if (key == CardKey::Right) caps->drawTriangle(Vec2(mid + 6, cy), Vec2(mid - 5, cy + 7), Vec2(mid - 5, cy - 7), kCapLine);
    if (named) {
      Ref<Label> name =
          Label::createWithTTF(std::string(key == CardKey::Space ? tr("Space") : tr("Enter")), kDefaultFontFile, 14);
      name->setPosition(mid, cy);
      row->addChild(name);
    }
    x += width + kCapGap;
  }
  row->setContentSize(Size(std::max(0.f, x - kCapGap), kCapHeight));
  row->addChild(caps);
  Node* added = addChild(row);
  rows_.push_back(added);
  return added;
}

void BonusCard::layOut() {
  float width = 0, height = 0;
  for (Node* row : rows_) {
    width = std::max(width, row->getContentSize().width);
    height += row->getContentSize().height;
  }
  if (!rows_.empty()) height += kLineGap * float(rows_.size() - 1);
  width = std::min(maxWidth_, width + 2 * kPadding);
  height += 2 * kPadding;
  setContentSize(Size(width, height));
  float top = height - kPadding;
  for (Node* row : rows_) {
    const Size s = row->getContentSize();
    row->setAnchorPoint(Vec2(0.5f, 0.5f));
    row->setPosition(width / 2, top - s.height / 2);
    top -= s.height + kLineGap;
  }
  panel_->clear();
  panel_->drawSolidRect(Vec2(0, 0), Vec2(width, height), kPanel);
}

void BonusCard::keepWithin(float width, float height, float margin) {
  const Size s = getContentSize();
  const float x = std::clamp(getPositionX(), s.width / 2 + margin, std::max(s.width / 2 + margin, width - s.width / 2 - margin));
  const float y =
      std::clamp(getPositionY(), s.height / 2 + margin, std::max(s.height / 2 + margin, height - s.height / 2 - margin));
  setPosition(x, y);
}

Ref<Sprite> makeGestureFinger(const BonusControl& control) {
  Ref<Sprite> finger = Sprite::create("tap.png");
  finger->setAnchorPoint(Vec2(0.5f, 1));
  finger->setPosition(control.at);
  finger->setOpacity(0);
  Ref<FiniteTimeAction> press = EaseOut::create(ScaleTo::create(0.4f, 0.8f), 0.5f);
  Ref<FiniteTimeAction> lift = EaseIn::create(ScaleTo::create(0.4f, 1.2f), 0.5f);
  Ref<Action> loop;
  if (control.kind == BonusControl::Drag) {
    const float s = control.span;
    loop = RepeatForever::create(Sequence::create(
        {FadeIn::create(0.25f), press, EaseInOut::create(MoveBy::create(0.8f, Vec2(s, 0)), 2),
         EaseInOut::create(MoveBy::create(1.6f, Vec2(-2 * s, 0)), 2), EaseInOut::create(MoveBy::create(0.8f, Vec2(s, 0)), 2),
         lift, FadeOut::create(0.25f), DelayTime::create(0.5f)}));
  } else {
    loop = RepeatForever::create(Sequence::create(
        {FadeIn::create(0.25f), press, lift, FadeOut::create(0.25f), DelayTime::create(0.6f)}));
  }
  finger->runAction(loop);
  return finger;
}

// --- The frame's two cards ----------------------------------------------------------------------

BonusCard* BonusScene::showGoal(std::string_view goal, const BonusControl& control, Vec2 centre, float from,
                                float until, Node* parent) {
  if (game_ == 0 || introSeen(game_)) return nullptr;
  if (!parent) parent = this;
  const float w = visibleSize.width, h = visibleSize.height;
  Ref<BonusCard> card = BonusCard::create(std::min(w - 16, 344.f));
  card->addLine(goal, 20);
  if (!control.keys.empty()) card->addKeys(control.keys);
  card->layOut();
  card->setPosition(centre);
  card->keepWithin(w, h, 6);
  card->setOpacity(0);
  Ref<Sprite> finger = makeGestureFinger(control);
  finger->setVisible(false);
  Sprite* hand = parent->addChild(finger, kCardZ);
  // Above what a game lifts over its scene (falling pipe pieces, the flying star).
  card->setGlobalZOrder(kCardZ);
  finger->setGlobalZOrder(kCardZ);
  goalCard_ = parent->addChild(card, kCardZ);
  goalFinger_ = hand;
  const auto gone = [this] {
    if (goalFinger_) goalFinger_->removeFromParent();
    goalFinger_ = nullptr;
  };
  goalCard_->runAction(Sequence::create(
      {DelayTime::create(from), CallFunc::create([hand] { hand->setVisible(true); }), FadeIn::create(0.3f),
       DelayTime::create(std::max(0.f, until - from - 0.8f)), CallFunc::create(gone), FadeOut::create(0.5f),
       CallFunc::create([this] { goalCard_ = nullptr; }), RemoveSelf::create()}));
  return goalCard_;
}

void BonusScene::dropGoal() {
  if (goalFinger_) goalFinger_->removeFromParent();
  if (goalCard_) goalCard_->removeFromParent();
  goalFinger_ = nullptr;
  goalCard_ = nullptr;
}

BonusCard* BonusScene::showEnding(std::string_view outcome, bool won, Vec2 centre, float fadeAfter, Node* parent) {
  dropGoal();
  if (!parent) parent = this;
  const float w = visibleSize.width, h = visibleSize.height;
  Ref<BonusCard> card = BonusCard::create(std::min(w - 16, 344.f));
  card->addLine(outcome, 22, won ? Color4B(255, 214, 90, 255) : Color4B(255, 255, 255, 255));
  Label* tap = card->addLine(tr("Tap to continue"), 22);
  tap->enableOutline(Color4B(kBonusGray.r, kBonusGray.g, kBonusGray.b, 255), 2);
  tap->setOpacity(0);
  card->layOut();
  card->setPosition(centre);
  card->keepWithin(w, h, 6);
  card->setOpacity(0);
  card->runAction(FadeIn::create(0.4f));
  card->setGlobalZOrder(kCardZ);
  endingCard_ = parent->addChild(card, kCardZ);
  armFinishTap(tap, fadeAfter);
  return endingCard_;
}
