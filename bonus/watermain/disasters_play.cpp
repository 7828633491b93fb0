// The water-main game in play: the drip emitters, the tap and countdown ticks, the bucket, the
// end of the game and the win.
#include <algorithm>
#include <cstdlib>

#include "bonus/watermain/disasters.h"
#include "core/switches.h"
#include "engine/actions.h"

using namespace engine;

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
  d.gravity = Vec2(0, -500);
  d.angle = 270;
  d.angleVar = 10;
  d.speed = 540;
  d.speedVar = 30;
  d.tangentialAccel = 7;
  d.startColor = Color4F(51 / 255.f, 204 / 255.f, 1, 1);
  d.endColor = Color4F(140 / 255.f, 140 / 255.f, 153 / 255.f, 1);
  d.emissionRate = float(d.totalParticles) / d.life;
  Ref<ParticleSystemQuadM> drips = ParticleSystemQuadM::create(d);
  drips->stopSystem();
  return drips;
}

void Disasters::Ready() {
  currentTap = -1;
  const auto every = [this](int tag, void (Disasters::*tick)()) {
    Ref<Action> loop =
        RepeatForever::create(Sequence::create(DelayTime::create(1), CallFunc::create([this, tick] { (this->*tick)(); })));
    loop->setTag(tag);
    runAction(loop);
  };
  every(kTapTickTag, &Disasters::tapTick);
  every(kCountdownTickTag, &Disasters::countdownTick);
}

void Disasters::tapTick() {
  if (currentTap >= 0) {
    ParticleSystemQuadM* closing = emitters[std::size_t(currentTap)];
    tapHandles[std::size_t(currentTap)]->runAction(Spawn::create(
        RotateTo::create(0.3f, 0), Sequence::create(DelayTime::create(0.2f), CallFunc::create([closing] { closing->stopSystem(); }))));
  }
  currentTap = std::rand() % tapCount;
  ParticleSystemQuadM* opening = emitters[std::size_t(currentTap)];
  // The tap that is just closing still sprays for 0.2 s: this second stays dry.
  if (opening->isActive()) return;
  tapHandles[std::size_t(currentTap)]->runAction(Spawn::create(
      RotateTo::create(0.3f, -90), Sequence::create(DelayTime::create(0.2f), CallFunc::create([opening] {
                                     playEffect("sound.ogg/flow.ogg");
                                     opening->resetSystem();
                                   }))));
}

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
    setCountdownText("damaged");
  } else {
    setCountdownText("all right");
    win();
  }
  stopActionByTag(kTapTickTag);
  for (Sprite* handle : tapHandles) handle->stopAllActions();
  for (ParticleSystemQuadM* drips : emitters) drips->stopSystem();
  stopActionByTag(kCountdownTickTag);
  // The slider's height with its bucket (the bar alone is thin): the label stays clear below it.
  const float sliderHeight = std::max(slider->getContentSize().height, basket.height);
  tapLabel_ = showTapToContinue(Vec2(visibleSize.width / 2, visibleSize.height / 2 - 1.5f * sliderHeight), 36, 0, 5);
}

void Disasters::win() {
  BonusScene::win();
  slider->setEnabled(false);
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
  basket.x = sliderLeft + float(slider->getPercent());
}

void Disasters::update(float) {
  if (heldDirection_ != 0) moveBucketBy(heldDirection_ * kKeyHeldStep);
}
