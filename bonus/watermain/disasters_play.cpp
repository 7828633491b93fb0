// The water-main game in play: the drip emitters, the tap and countdown ticks, the bucket, the
// end of the game and the win.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "bonus/bonus_notice.h"
#include "bonus/watermain/disasters.h"
#include "core/texts.h"
#include "core/switches.h"
#include "core/texts.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"

using namespace engine;

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

Ref<ParticleSystemQuadM> Disasters::createEmitter() {
  ParticleDef d;
  d.texture = "water.png";
  d.totalParticles = 220;
  d.additive = true;
  d.duration = kParticleDurationInfinity;
  d.life = 0.5f;
  d.lifeVar = 0.25f;
  d.startSize = float(cellSize / 2);
  d.startSizeVar = float(cellSize / 10);
  d.endSize = kParticleStartSizeEqualToEndSize;
  d.positionType = ParticlePositionType::Free;
  d.gravity = Vec2(0, -500 * dropScale_);
  d.angle = 270;
  // The fall scales, the sideways spread does not: the transformer is as wide on every screen.
  d.angleVar = dropScale_ == 1 ? 10 : float(std::atan(std::tan(10 * kPi / 180) / dropScale_) * 180 / kPi);
  d.speed = 540 * dropScale_;
  d.speedVar = 30 * dropScale_;
  d.tangentialAccel = 7;
  d.startColor = Color4F(51 / 255.f, 204 / 255.f, 1, 1);
  d.endColor = Color4F(140 / 255.f, 140 / 255.f, 153 / 255.f, 1);
  d.emissionRate = float(d.totalParticles) / d.life;
  Ref<ParticleSystemQuadM> drips = ParticleSystemQuadM::create(d);
  drips->stopSystem();
  return drips;
}

void Disasters::Ready() {
  introDone();
  currentTap = -1;
  // Each call copies its function: a capture of one pointer stays within std::function's own
  // storage, so the ticks allocate nothing.
  const auto every = [this](int tag, std::function<void()> tick) {
    Ref<Action> loop = RepeatForever::create(Sequence::create(DelayTime::create(1), CallFunc::create(std::move(tick))));
    loop->setTag(tag);
    runAction(loop);
  };
  every(kTapTickTag, [this] { tapTick(); });
  every(kCountdownTickTag, [this] { countdownTick(); });
}

void Disasters::tapTick() {
  if (currentTap >= 0) turnTap(currentTap, false);
  // The draw may repeat the tap just closed. It is still recorded as current, and the next tick
  // simply closes it once more.
  currentTap = std::rand() % tapCount;
  // The tap that is just closing still sprays for 0.2 s: this second stays dry.
  if (emitters[std::size_t(currentTap)]->isActive()) return;
  turnTap(currentTap, true);
}

void Disasters::turnTap(int tap, bool open) {
  TapTurn& t = tapTurns_[std::size_t(tap)];
  // The turn starts from the handle's present angle, so a handle caught in mid-turn does not jump.
  // The jet follows after 0.2 s, before the 0.3 s turn is complete.
  t.turn.startTurn(tapHandles[std::size_t(tap)]->getRotation(), open ? -90.f : 0.f, 0.3f);
  t.untilJet.start(0, 1, 0.2f);
  t.opens = open;
}

void Disasters::stepTapTurns(float dt) {
  for (int i = 0; i < kTapCount; ++i) {
    TapTurn& t = tapTurns_[std::size_t(i)];
    if (t.turn.step(dt)) tapHandles[std::size_t(i)]->setRotation(t.turn.value());
    // Idle delays and those still counting are both skipped, so the jet switches in the step that
    // finishes the delay.
    if (!t.untilJet.step(dt) || t.untilJet.running()) continue;
    ParticleSystemQuadM* jet = emitters[std::size_t(i)];
    if (t.opens) {
      playEffect("sound.ogg/flow.ogg");
      jet->resetSystem();
    } else {
      jet->stopSystem();
    }
  }
}

// A countdown of 2 shows 1 on the next tick and ends the game on the one after, without showing 0.
// A broken transformer is also noticed here, so the end can come up to a second after the break.
void Disasters::countdownTick() {
  if (countdown > 0) {
    --countdown;
    if (countdown != 0 && !transformer.broken()) {
      showTime(countdown);
      return;
    }
  }
  endGame();
}

void Disasters::endGame() {
  ended_ = true;
  transformer.stopHits();
  if (transformer.broken()) {
    setCountdownText(std::string(tr("damaged")));
  } else {
    setCountdownText(std::string(tr("all right")));
    win();
  }
  stopActionByTag(kTapTickTag);
  for (TapTurn& t : tapTurns_) {
    t.turn.stop();
    t.untilJet.stop();
  }
  for (ParticleSystemQuadM* drips : emitters) drips->stopSystem();
  stopActionByTag(kCountdownTickTag);
  // The slider's height with its bucket (the bar alone is thin): the card stays clear below it,
  // over the cables above the transformer.
  const float sliderHeight = std::max(slider->getContentSize().height, basket.height);
  const float bucketBottom = slider->getPositionY() - sliderHeight / 2;
  const Rect box = transformerBox_->getBoundingBox();
  // The bucket and the back key end with the game; the finish tap comes a second later.
  Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
  const bool won = !transformer.broken();
  showEnding(won ? tr("The transformer held! +1 coin") : tr("The transformer broke"), won,
             Vec2(visibleSize.width / 2, (bucketBottom + box.getMaxY()) / 2), 5);
  tapLabel_ = tapToContinueLabel();
}

void Disasters::win() {
  BonusScene::win();
  slider->setEnabled(false);
  // Percent is used as points along the bar, as in basket.x = sliderLeft + percent, so half the
  // width is the middle.
  slider->setPercent(int(slider->getContentSize().width / 2));
  heldDirection_ = 0;
  flyStar(star, float(cellSize / 2));
}

void Disasters::onSliderEvent(ui::Slider::EventType type) {
  if (type != ui::Slider::EventType::PercentChanged) return;
  basket.x = sliderLeft + float(slider->getPercent());
}

void Disasters::moveBucketBy(int points) {
  if (!slider->isEnabled() || ended_) return;
  slider->setPercent(slider->getPercent() + points);
  // Reads the percent back instead of adding points, so the bucket follows the value the slider
  // holds.
  basket.x = sliderLeft + float(slider->getPercent());
}

void Disasters::update(float dt) {
  stepTapTurns(dt);
  transformer.update(dt);
  if (heldDirection_ != 0) moveBucketBy(heldDirection_ * kKeyHeldStep);
}
