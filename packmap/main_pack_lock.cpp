// The lock panel of a house that is not open yet: padlock, a key that fills with the balance, the
// price, the countdown line and the UNLOCK button; and the opening sequence once it is paid for or
// the countdown has run out.
#include <string>

#include "core/prefs.h"
#include "core/screen_furniture.h"
#include "core/switches.h"
#include "core/texts.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/2d/progress_bar.h"
#include "engine/scene/transition.h"
#include "packmap/main_pack.h"
#include "model/unlock_rules.h"
#include "services/analytics.h"

using namespace engine;

namespace {

// Builds the panel over a locked house, lets the player pay or wait, and plays the opening that
// clears it away. doPackLocked sets the price, creates the labels, fills them through bonusUpdate
// and starts a one-second tick if the balance is still short. Both that tick and the UNLOCK button
// lead to unlockPack, which takes the payment, marks the pack open and saves. Balance, open flags
// and remaining seconds live in the shared prefsCrypted, so both ways work on the same values. The
// animations are separate sequences kept in step only by their delays, so changing one duration
// means checking the others.
constexpr const char* kFont = "fonts/Roboto-Regular.ttf";
// The tick is scheduled and unscheduled by this key, so both sides have to use the same one.
constexpr const char* kTimerKey = "updateTimeLeft";
constexpr int kCountdownSaveSeconds = 10;

Vec2 centreOf(const Size& s) { return Vec2(s.width / 2, s.height / 2); }

// The line over UNLOCK that the countdown writes its offer on; empty until its first tick.
Ref<Label> offerLine() {
  Ref<Label> offer = Label::createWithTTF("", kFont, 16);
  offer->enableOutline(Color4B::BLACK, 1);
  offer->setAnchorPoint(Vec2(0.5f, 0));
  return offer;
}

}  // namespace

void MainPack::doPackLocked() {
  panelWidth = 7 * cellSize;
  panelHeight = int(5.5f * float(cellSize));
  Ref<Layer> layer = Layer::create();
  lockLayer = addChild(layer, 4999);
  const float panelHalfHeight = addLockPanel();
  addPadlockAndKey();
  addLockTopBar();
  addLockPrice();
  Ref<Label> offer = offerLine();
  bonusUpdate(0, 0);
  giveStarterBonus();
  if (prefsCrypted->coins < unlockPrice) startLockCountdown();
  addKeyBar();
  addUnlockButton(panelHalfHeight, offer);
  lockLayer->setScale(0);
  lockLayer->runAction(Sequence::create(DelayTime::create(3),
                                        EaseElasticOut::create(ScaleTo::create(2, 1), 0.3f)));
}

float MainPack::addLockPanel() {
  Ref<Sprite> panel = Sprite::create("unlock_bg.png");
  const Size panelSize = panel->getContentSize();
  if (panelSize.width > 0 && panelSize.height > 0)
    panel->setScale(float(panelWidth) / panelSize.width, float(panelHeight) / panelSize.height);
  panel->setPosition(visibleSize.width / 2, visibleSize.height / 2);
  lockLayer->addChild(panel);
  return panelSize.height * panel->getScaleY() / 2;
}

void MainPack::addPadlockAndKey() {
  // The padlock, the keys and the price shrink with the cell on squarer screens, as the panel
  // does, so that they keep apart.
  const float W = visibleSize.width, H = visibleSize.height;
  Ref<Sprite> base = Sprite::create("lock_base.png");
  base->setScale(cellScale);
  base->setPosition(W / 2, H / 2 + float(cellSize));
  lockBase = lockLayer->addChild(base, 10);
  Ref<Sprite> top = Sprite::create("lock_top.png");
  const Size baseSize = lockBase->getContentSize();
  top->setPosition(baseSize.width / 2, baseSize.height / 2 + top->getContentSize().height / 2);
  lockTop = lockBase->addChild(top, -1);
  lockBase->setCascadeOpacityEnabled(true);
  Ref<Sprite> key = Sprite::create("key2.png");
  key->setRotation(-90);
  key->setScale(cellScale);
  key->setPosition(lockBase->getPositionX(),
                   lockBase->getPositionY() - (key->getContentSize().height / 2 - 10) * cellScale);
  key->setVisible(false);
  keyIcon = lockLayer->addChild(key);
}

void MainPack::addLockTopBar() {
  createTopMenu(this, visibleSize, visibleOrigin, menuButton, menuLabel, [this](GameButton*, ButtonPhase phase) {
    if (phase == ButtonPhase::Ended) PackMenu();
  });
  createTopBonus(this, visibleSize, visibleOrigin, balanceButton, balanceLabel, [](GameButton*, ButtonPhase) {});
}

void MainPack::addLockPrice() {
  unlockPrice = std::uint16_t(unlockPriceFor(packRecord->systemCount));
  Ref<Label> price = Label::createWithTTF(std::to_string(unlockPrice), kFont, 16);
  price->enableOutline(Color4B::BLACK, 1);
  price->setScale(cellScale);
  price->setPosition(visibleSize.width / 2, visibleSize.height / 2);
  priceLabel = lockLayer->addChild(price);
  Ref<Sprite> star = Sprite::create("star_on.png");
  star->setScale(0.4f);
  star->setAnchorPoint(Vec2(0, 0.5f));
  priceLabel->addChild(star);
  repositionLabelPrice();
}

void MainPack::giveStarterBonus() {
  prefsCryptedType& prefs = *prefsCrypted;
  if (!starterBonusApplies(prefs.coins, unlockPrice, checkedPack(prefs))) return;
  const float W = visibleSize.width, H = visibleSize.height;
  const std::string text = fillText(tr("Starter Bonus: +{0}"), unlockPrice - prefs.coins);
  Ref<Label> bonus = Label::createWithTTF(text, kFont, 36);
  bonus->enableOutline(Color4B(255, 127, 0, 255), 2);
  bonus->setPosition(W / 2, H / 2);
  bonus->setScale(0);
  lockLayer->addChild(bonus, 1000);
  const Size labelSize = balanceLabel ? balanceLabel->getContentSize() : Size();
  const Vec2 target(W - labelSize.width / 2, H - labelSize.height / 2);
  bonus->runAction(Sequence::create(
      DelayTime::create(5), EaseBackOut::create(ScaleTo::create(1, 1)), DelayTime::create(0.3f),
      Spawn::create(EaseBackIn::create(MoveTo::create(1, target)), EaseBackIn::create(ScaleTo::create(1, 0)))));
  prefs.coins = unlockPrice;
  bonusUpdate(short(unlockPrice), 7);
}

void MainPack::startLockCountdown() {
  startUnlockCountdown(prefsCrypted->unlockSecondsLeft, unlockPrice, prefsCrypted->coins, checkedPack(*prefsCrypted));
  schedule([this](float dt) { updateTimeLeft(dt); }, 1.0f, kTimerKey);
}

void MainPack::addKeyBar() {
  Ref<Sprite> barImage = Sprite::create("key1.png");
  keyBarImage = barImage.get();
  Ref<ProgressTimer> bar = ProgressTimer::create(barImage.get());
  bar->setMidpoint(Vec2(0, 0));
  bar->setBarChangeRate(Vec2(1, 0));
  bar->setPercentage(0);
  bar->setScale(cellScale);
  bar->setPosition(visibleSize.width / 2, visibleSize.height / 2 - float(cellSize));
  keyBar = lockLayer->addChild(bar);
  Ref<Sprite> emptyKey = Sprite::create("key0.png");
  emptyKey->setPosition(centreOf(keyBar->getContentSize()));
  keyBar->addChild(emptyKey, -1);
  const float fill = keyFillPercent(unlockPrice, prefsCrypted->coins);
  keyBar->runAction(Sequence::create(DelayTime::create(5),
                                     EaseBounceInOut::create(ProgressFromTo::create(3, 0, fill))));
}

void MainPack::addUnlockButton(float panelHalfHeight, const Ref<Label>& offer) {
  Ref<GameButton> unlock = GameButton::create("btnunlock.png", "btnunlock.png");
  unlock->setHandler([this](GameButton*, ButtonPhase phase) {
    if (phase == ButtonPhase::Ended) PackUnlock();
  });
  unlock->setPosition(visibleSize.width / 2, visibleSize.height / 2 - panelHalfHeight);
  // With the key and padlock, so that on squarer screens the offer line above it stays below the key.
  unlock->setScale(cellScale);
  unlockButton = lockLayer->addChild(unlock);
  const Size buttonSize = unlockButton->getContentSize();
  Ref<Label> unlockText = Label::createWithTTF(std::string(tr("UNLOCK")), kFont, 22);
  unlockText->setTextColor(Color4B::WHITE);
  unlockText->setPosition(buttonSize.width / 2, buttonSize.height / 1.7f);
  unlockLabel = unlockButton->addChild(unlockText);
  offer->setPosition(buttonSize.width / 2, buttonSize.height + 2);
  offerLabel = unlockButton->addChild(offer);
}

// Only the sign of delta is used, to pick the pulse; the number shown comes from the stored
// balance, so callers change coins first. A delta of 0 sets the balance text at once, while a
// positive delay holds back the changes that are animated.
void MainPack::bonusUpdate(short delta, float delay) {
  const std::uint32_t B = prefsCrypted->coins;
  if (priceLabel) {
    const std::string price = std::to_string(unlockPrice);
    if (B < unlockPrice) {
      priceLabel->setString(std::to_string(B) + " / " + price);
      repositionLabelPrice();
    } else if (delay == 0) {
      priceLabel->setString(price);
      repositionLabelPrice();
    } else {
      // An affordable price drops its "20 / 70" form only after the balance has finished pulsing:
      // for a delay of 7 the balance text changes at 7.4 seconds and the price at 8.8.
      priceLabel->runAction(Sequence::create(DelayTime::create(delay + 1.8f), CallFunc::create([this, price] {
                                               priceLabel->setString(price);
                                               repositionLabelPrice();
                                             })));
    }
  }
  if (!balanceLabel) return;
  if (delta == 0) {
    balanceLabel->setString(std::to_string(B));
    return;
  }
  const bool gain = delta > 0;
  const Color3B pulse = gain ? Color3B(0, 255, 0) : Color3B(255, 0, 0);
  const float pulseScale = gain ? 1.2f : 0.8f;
  Label* label = balanceLabel;
  // Builds new actions on each call because the sequence below pulses twice. Capturing by
  // reference is fine here, as both calls happen before the method returns; the callback runs
  // later and so captures by value.
  auto pulseOnce = [&] {
    return Spawn::create(TintTo::create(0.2f, pulse), ScaleTo::create(0.2f, pulseScale));
  };
  auto back = [] { return Spawn::create(TintTo::create(0.2f, Color3B::WHITE), ScaleTo::create(0.2f, 1)); };
  label->runAction(Sequence::create(DelayTime::create(delay), pulseOnce(), back(), CallFunc::create([label, B, gain] {
                                      label->setString(std::to_string(B));
                                      if (gain && isSound) Audio::play("sound.ogg/coin.ogg", false, 1.0f);
                                    }),
                                    pulseOnce(), back()));
}

// Has to follow each change of the price text, because the star sits 3 units past the text's right
// edge and the width changes with the digits. The first child is taken to be the star, so another
// child must not be added ahead of it.
void MainPack::repositionLabelPrice() {
  const Vec2 centre(visibleSize.width / 2, visibleSize.height / 2);
  if (!priceLabel) return;
  if (priceLabel->getChildrenCount() == 0) {
    priceLabel->setPosition(centre);
    return;
  }
  Node* star = priceLabel->getChildren().front();
  const Size size = priceLabel->getContentSize();
  star->setPosition(size.width + 3, size.height / 2);
  priceLabel->setPosition(centre.x - 0.15f * star->getContentSize().width, centre.y);
}

void MainPack::updateTimeLeft(float) {
  prefsCryptedType& prefs = *prefsCrypted;
  // Takes the balance and the seconds by reference. When the wait has run out it raises the
  // balance to the price, which is what lets unlockPack below pass its own balance check.
  UnlockTick tick = unlockCountdownTick(prefs.coins, prefs.unlockSecondsLeft, unlockPrice, checkedPack(prefs));
  if (!tick.offer.empty() && offerLabel) offerLabel->setString(tick.offer);
  if (tick.open) {
    unschedule(kTimerKey);
    unlockPack();
  } else if (prefs.unlockSecondsLeft % kCountdownSaveSeconds == 0) {
    // Closing the game is no way out of the map that saves: the wait is written as it goes, so a
    // closed or killed game loses at most these seconds of it.
    saveCryptedSettings(prefs);
  }
}

void MainPack::PackUnlock() {
  clickFeedback();
  unlockPack();
}

// Safe to enter more than once: the stored open flag guards the payment and opening_ guards the
// animation. With too small a balance it returns before changing anything, so pressing UNLOCK
// early gives only the click.
void MainPack::unlockPack() {
  prefsCryptedType& prefs = *prefsCrypted;
  const int pack = checkedPack(prefs);
  if (prefs.packOpen[pack] == 0) {
    if (prefs.coins < unlockPrice) return;
    prefs.coins -= unlockPrice;
    bonusUpdate(short(-int(unlockPrice)), 0);
    prefs.packOpen[pack] = 1;
    // Written after both the deduction and the open flag are set, so one save holds the two
    // together.
    saveCryptedSettings(prefs);
    fbSpendCurrency(2, unlockPrice);
  }
  if (opening_) return;
  opening_ = true;
  unschedule(kTimerKey);
  // Zero makes startUnlockCountdown give the next locked house its full wait instead of the rest
  // of this one.
  prefs.unlockSecondsLeft = 0;
  if (isSound) Audio::play("sound.ogg/packunlock.ogg", false, 1.0f);

  const float W = visibleSize.width;
  const Vec2 centre(W / 2, visibleSize.height / 2);
  if (unlockButton) {
    unlockButton->setVisible(false);
    unlockButton->setTouchEnabled(false);
  }
  if (priceLabel) priceLabel->setVisible(false);

  if (menuButton && balanceButton) {
    const Vec2 m = menuButton->getPosition();
    menuButton->runAction(Sequence::create(
        MoveTo::create(1, Vec2(-menuButton->getContentSize().width / 2, m.y)), Hide::create()));
    const Vec2 b = balanceButton->getPosition();
    const float bw = balanceButton->getContentSize().width;
    if (balanceLabel) balanceLabel->runAction(MoveTo::create(1, Vec2(W + bw / 2, b.y)));
    Label* label = balanceLabel;
    balanceButton->runAction(Sequence::create(MoveTo::create(1, Vec2(W + bw / 2, b.y)),
                                              CallFuncN::create([label](Node* n) {
                                                n->setVisible(false);
                                                if (label) label->setVisible(false);
                                              })));
  }

  if (keyBar) {
    ProgressTimer* bar = keyBar;
    Sprite* icon = keyIcon;
    Sprite* shackle = lockTop;
    // A fill still running would go on setting the percentage against the ProgressTo below.
    keyBar->stopAllActions();  // the key may still be filling
    // The key fills, turns, moves to the centre and flattens in 0.3 + 0.5 + 0.5 + 0.5 = 1.8
    // seconds; then the icon replaces it and the shackle lifts until 2.3, before the layer starts
    // to fade at 3.
    keyBar->runAction(Sequence::create(
        ProgressTo::create(0.3f, 100), EaseIn::create(RotateTo::create(0.5f, -90), 0.5f),
        EaseOut::create(MoveTo::create(0.5f, centre), 0.5f), ScaleTo::create(0.5f, cellScale, 0.2f * cellScale),
        CallFunc::create([bar, icon, shackle] {
          bar->setVisible(false);
          if (icon) icon->setVisible(true);
          if (shackle)
            shackle->runAction(MoveBy::create(0.5f, Vec2(0, shackle->getContentSize().height / 4)));
        })));
  }
  if (lockBase && keyIcon) {
    // Keeps the padlock's offset from the key icon while the icon goes to the centre, so it must
    // be computed before the icon is moved. The 0.8-second delay matches the key's fill and turn,
    // so both travel together.
    const Vec2 target = lockBase->getPosition() - keyIcon->getPosition() + centre;
    lockBase->runAction(Sequence::create(DelayTime::create(0.8f), MoveTo::create(0.5f, target)));
    keyIcon->setPosition(centre);
  }
  if (lockLayer) {
    lockLayer->setCascadeOpacityEnabled(true);
    lockLayer->runAction(Sequence::create(DelayTime::create(3), FadeOut::create(0.5f)));
  }
  // The last cover, i = 6, starts at 3 + 2.4 = 5.4 seconds and is gone by 5.7, so the leak starts
  // on a fully revealed house.
  if (leakEffect && leakStart_) leakEffect->runAction(Sequence::create(DelayTime::create(6.2f), leakStart_));

  if (isSound) Audio::preload("sound.ogg/stage.ogg");
  for (int i = 0; i < 7; ++i) {
    if (!floorCovers[i]) continue;
    const float wait = 3 + 0.4f * float(i);
    floorCovers[i]->runAction(Sequence::create(DelayTime::create(wait), Spawn::create(FadeOut::create(0.3f), CallFunc::create([] {
                                                 if (isSound) Audio::play("sound.ogg/stage.ogg", false, 1.0f);
                                               }))));
    if (Sprite* shadow = floorShadows[i])
      shadow->runAction(Sequence::create(DelayTime::create(wait), Show::create(), FadeIn::create(0.3f)));
  }
  installTap();
}

void MainPack::PackMenu() {
  if (leaving_) return;
  if (isMusic && musicId != Audio::kInvalidId) Audio::stop(musicId);
  if (leakEffect) leakEffect->stopAllActions();
  // Comes before the click feedback, since stopping all audio afterwards would cut the click
  // short.
  Audio::stopAll();
  clickFeedback();
  leave(true);
}
