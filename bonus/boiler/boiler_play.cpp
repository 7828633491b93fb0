// The boiler game in play: the three repeating ticks, the valves, the temperature and the tank
// as the rules move them, the warnings, and the end of the countdown.
#include <cstdio>
#include <cstdlib>

#include "bonus/boiler/disaster_boiler.h"
#include "bonus/bonus_notice.h"
#include "core/texts.h"
#include "core/switches.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/base/easing.h"
#include "engine/scene/event_dispatcher.h"

using namespace engine;

namespace {

constexpr int kTroubleTag = 777;
// Shared by the countdown and the physics tick, so stopping both takes two calls, as in endGame.
constexpr int kTickTag = 666;
constexpr const char* kCran = "sound.ogg/cran.ogg";

// The delay comes first in the sequence, so fn runs for the first time after one full interval and
// not at once.
Ref<Action> every(float seconds, int tag, std::function<void()> fn) {
  Ref<Action> a = RepeatForever::create(Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(fn))));
  a->setTag(tag);
  return a;
}

}  // namespace

void DisasterBoiler::Ready() {
  introDone();
  playing_ = true;
  runAction(every(2, kTroubleTag, [this] { burnerTroubleTick(); }));
  runAction(every(1, kTickTag, [this] { countdownTick(); }));
  runAction(every(0.2f, kTickTag, [this] { physicsTick(); }));

  Ref<EventListenerTouchOneByOne> valves = EventListenerTouchOneByOne::create();
  valves->onTouchBegan = [this](Touch* touch, Event* event) { return onCranTouchBegan(touch, event); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(valves, this);
}

// One random draw serves both the rules and the display, so the valve shown closing is draw modulo
// the number of burners. With four burners, a draw of 6 means index 2. Drawing again for the
// display would turn the wrong handle.
void DisasterBoiler::burnerTroubleTick() {
  const int draw = std::rand();
  if (!boiler::burnerTrouble(state_, draw)) return;
  showBurner(draw % boiler::kBurners, false);
  playEffect(kCran);
  if (state_.openBurners == 0) Audio::pause(flameId_);
}

// Once the game has failed, temperature and water stand still, though the countdown goes on. Heat
// is applied before water, so a burst in the same tick has the last word on the arrow.
void DisasterBoiler::physicsTick() {
  if (state_.failed) return;
  changeTemp(boiler::heatDelta(state_));
  changeWater(state_.waterLeak + state_.waterInflow);
}

// The water valve is tested first and at most one valve turns per touch. The touch is claimed even
// when it hits none.
bool DisasterBoiler::onCranTouchBegan(Touch* touch, Event*) {
  const Vec2 at = touch->getLocation();
  if (waterValve_->getBoundingBox().containsPoint(at)) {
    turnHandle(kWaterValve, boiler::toggleWaterValve(state_));
    playEffect(kCran);
    return true;
  }
  for (int i = 0; i < boiler::kBurners; ++i) {
    if (!burnerValves_[std::size_t(i)]->getBoundingBox().containsPoint(at)) continue;
    showBurner(i, boiler::toggleBurner(state_, i));
    playEffect(kCran);
    pauseOrResumeFlame();
    return true;
  }
  return true;
}

// Shows a state the rules have already set; it changes neither state_ nor the flame sound, which
// callers handle themselves.
void DisasterBoiler::showBurner(int i, bool open) {
  ParticleSystemQuad* fire = flames_[std::size_t(i)];
  if (open)
    fire->resetSystem();
  else
    fire->stopSystem();
  // Handle numbers are one above burner indices, because valveHandle subtracts one: burner 2 is
  // handle 3.
  turnHandle(i + 1, open);
}

void DisasterBoiler::pauseOrResumeFlame() {
  if (state_.openBurners > 0)
    Audio::resume(flameId_);
  else
    Audio::pause(flameId_);
}

void DisasterBoiler::changeTemp(float delta) {
  // The rules are told whether the snowflake and the hint are still animating, since the helpers
  // below start new actions on those same nodes. A negative hintBurner means no hint.
  const boiler::TempChange change = boiler::changeTemp(state_, delta, snowflake_->getNumberOfRunningActions() > 0,
                                                       tapHint_->getNumberOfRunningActions() > 0);
  if (!change.applied) return;
  if (change.snowFlash) flashSnowflake();
  if (change.hintBurner >= 0) showTapHint(change.hintBurner);
  turnArrow(0.2f, boiler::arrowAngle(state_.temperature), false);
}

void DisasterBoiler::changeWater(float delta) {
  const float w = visibleSize.width, h = visibleSize.height;
  // Only Unchanged returns early; the other outcomes go on to move the bar to the new level.
  switch (boiler::changeWater(state_, delta)) {
    case boiler::WaterChange::Unchanged:
      return;
    case boiler::WaterChange::Changed:
      break;
    case boiler::WaterChange::Burst: {
      Ref<Sprite> hole = Sprite::create("tank_hole.png");
      hole->setRotation(-45);
      hole->setScale(0.8f);
      hole->setOpacity(0);
      hole->setPosition(w / 2, h / 2);
      // The lasting smoke begins only when the hole has finished appearing, 0.1 s later, while the
      // big puff below starts at once.
      hole->runAction(Sequence::create(Spawn::create(FadeIn::create(0.1f), ScaleTo::create(0.1f, 1)),
                                       CallFunc::create([this] { createWaterLow(); })));
      tankHole_ = addChild(hole, 601);
      playEffect("sound.ogg/explosion.ogg");
      createWaterBoom();
      // Replaces the short turn that changeTemp may have started earlier in this tick, and drops
      // the arrow to the zero mark over 2 s.
      turnArrow(2, boiler::arrowAngle(0), true);
      break;
    }
    case boiler::WaterChange::Overflow:
      if (isSound) {
        // The old loop must be stopped before its id is overwritten, or nothing could stop it
        // afterwards.
        Audio::stop(waterId_);
        waterId_ = Audio::play("sound.ogg/water.ogg", true, 1);
      }
      createWaterHigh();
      createWaterHigh2();
      break;
  }
  moveWaterBar(0.2f);
}

// The arrow, the bar and the handles move every few frames: by tweens the scene steps, so that
// a physics tick makes no new action. A new move of one of them replaces the one under way.
void DisasterBoiler::turnArrow(float duration, float degrees, bool bounce) {
  // Starting from the arrow's present rotation keeps it from jumping when a new turn replaces one
  // under way.
  arrowTurn_.startTurn(arrow_->getRotation(), degrees, duration, bounce ? ease::bounceOut : nullptr);
}

void DisasterBoiler::moveWaterBar(float duration) {
  barMove_.start(waterBar_->getPercentage(), state_.waterLevel, duration);
}

void DisasterBoiler::turnHandle(int valve, bool open) {
  handleTurns_[std::size_t(valve)].startTurn(valveHandle(valve)->getRotation(), open ? -90.f : 0.f, 0.2f);
}

engine::Sprite* DisasterBoiler::valveHandle(int valve) const {
  return valve == kWaterValve ? waterValve_ : burnerValves_[std::size_t(valve - 1)];
}

// Steps the tweens and writes to a node only when its tween's step returns true.
void DisasterBoiler::update(float dt) {
  if (arrowTurn_.step(dt)) arrow_->setRotation(arrowTurn_.value());
  if (barMove_.step(dt)) waterBar_->setPercentage(barMove_.value());
  for (int v = 0; v < kValves; ++v) {
    BonusTween& turn = handleTurns_[std::size_t(v)];
    if (turn.step(dt)) valveHandle(v)->setRotation(turn.value());
  }
}

// Grow and shrink each last as long as their 0.75 s scaling, so the flash counts as a running
// action for 1.5 s, which is what changeTemp looks at.
void DisasterBoiler::flashSnowflake() {
  snowflake_->setOpacity(0);
  snowflake_->setScale(1.8f);
  auto grow = Spawn::create(FadeIn::create(0.2f), EaseBackOut::create(ScaleTo::create(0.75f, 2)));
  auto shrink = Spawn::create(EaseBackOut::create(ScaleTo::create(0.75f, 1.8f)), FadeOut::create(0.2f));
  snowflake_->runAction(Sequence::create(grow, shrink));
}

void DisasterBoiler::showTapHint(int burner) {
  tapHint_->setPosition(burnerValves_[std::size_t(burner)]->getPosition());
  // The two moves of 5 cancel out. The closing 1 s delay keeps the action running after the hint
  // has faded, so changeTemp sees it as busy for 2.5 s in all.
  tapHint_->runAction(Sequence::create(
      FadeIn::create(0.25f),
      EaseOut::create(Spawn::create(ScaleTo::create(0.5f, 0.8f), MoveBy::create(0.5f, Vec2(0, 5))), 0.5f),
      EaseIn::create(Spawn::create(ScaleTo::create(0.5f, 1.2f), MoveBy::create(0.5f, Vec2(0, -5))), 0.5f),
      FadeOut::create(0.25f), DelayTime::create(1)));
}

void DisasterBoiler::countdownTick() {
  if (!boiler::countdownEnds(countdown, state_)) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d", countdown);
    setCountdownText(text);
    return;
  }
  endGame();
}

void DisasterBoiler::endGame() {
  const float w = visibleSize.width, h = visibleSize.height;
  playing_ = false;
  stopActionByTag(kTroubleTag);
  stopActionByTag(kTickTag);
  stopActionByTag(kTickTag);

  const bool hot = state_.temperature > boiler::kColdLimit;
  setCountdownText(hot ? "ok" : "--");
  for (int i = 0; i < boiler::kBurners; ++i)
    if (boiler::setBurner(state_, i, hot)) showBurner(i, hot);

  const bool dry = state_.waterLevel <= 0;
  const boiler::Ending ending = boiler::endGame(state_);
  if (ending.tankIntact) {
    moveWaterBar(1);
    if (ending.hot) {
      win();
    } else {
      snowflake_->stopAllActions();
      snowflake_->setOpacity(0);
      snowflake_->setScale(1.8f);
      snowflake_->runAction(FadeIn::create(1));
      snowflake_->runAction(RepeatForever::create(Sequence::create(EaseBackOut::create(ScaleTo::create(0.5f, 2)),
                                                                   EaseBackOut::create(ScaleTo::create(0.5f, 1.8f)))));
    }
  } else {
    setCountdownText("er");
  }
  if (state_.failed) {
    star_->runAction(Sequence::create(DelayTime::create(1.5f), MoveTo::create(2, gauge_->getPosition())));
    Audio::pause(flameId_);
  }
  // Below the valves, clear of the boiler, its burners and the star's flight.
  const std::string_view outcome = !ending.tankIntact ? (dry ? tr("The tank ran dry") : tr("The tank overflowed"))
                                   : ending.hot       ? tr("The boiler kept its pressure! +1 coin")
                                                      : tr("The pressure ended at 80 or below");
  showEnding(outcome, ending.tankIntact && ending.hot, Vec2(w / 2, std::min(h / 2 - 250, h / 6)), 5);
}

void DisasterBoiler::win() {
  BonusScene::win();
  Audio::setVolume(flameId_, 0.4f);
  // The display says so rather than going blank.
  setCountdownText(std::string(tr("win")));
  flyStar(star_, 0.75f * float(cellSize));
}

// Resetting each id makes a second call harmless.
void DisasterBoiler::stopLoops() {
  for (int* id : {&flameId_, &waterId_}) {
    if (*id != Audio::kInvalidId) Audio::stop(*id);
    *id = Audio::kInvalidId;
  }
}
