// The water-main game's set-up, in the order the screen is built, and its intro timeline.
#include "bonus/watermain/disasters.h"

#include <algorithm>

#include "bonus/bonus_notice.h"
#include "core/prefs.h"
#include "core/texts.h"
#include "core/switches.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"

using namespace engine;

Ref<Disasters> Disasters::createScene() { return engine::create<Disasters>(); }

bool Disasters::init() {
  if (!initBonus(kSceneTag, kScreenCode)) return false;
  countdown = 30;
  tubePieces.reserve(40);
  pipeUnit_ = Sprite::create("line1.png")->getContentSize().width;

  addWall();
  tapCount = kTapCount;
  addMainPipe();
  addTaps();
  addCables();
  addTransformer();
  addRail();

  const float w = visibleSize.width, h = visibleSize.height;
  Ref<ui::Slider> rail = ui::Slider::create("rails.png", "bucket.png");
  rail->setPosition(w / 2, h / 2);
  const float railWidth = rail->getContentSize().width;
  rail->setMaxPercent(int(railWidth));
  rail->setPercent(int(railWidth / 2));
  rail->addEventListener([this](Node*, ui::Slider::EventType type) { onSliderEvent(type); });
  slider = addChild(rail, 502);
  sliderLeft = slider->getPositionX() - railWidth / 2;
  basket = BasketRect{slider->getPositionX(), slider->getPositionY(), 54, 54};

  addHealthBar();

  addLed();

  addPipeRuns(tapCount / 2);

  listenForBackKey();
  listenForArrowKeys();
  offerIntroSkip(kWaterMain);
  scheduleUpdate();
  runIntro();
  // The first time: what to do, between the taps and the rail, with the bucket's drag drawn on it.
  const BonusControl drag{BonusControl::Drag, slider->getPosition(), railWidth / 3, {CardKey::Left, CardKey::Right}};
  showGoal(tr("Keep the drops off the transformer"), drag, Vec2(w / 2, (h - 3 * pipeUnit_ + h / 2 + basket.height / 2) / 2),
           1, 14.5f);
  return true;
}

void Disasters::addLed() {
  const float w = visibleSize.width, h = visibleSize.height;
  Label* led = addCountdownLabel(this, Vec2(w / 2, float(int(h - float(cellSize / 2)))));
  // The display's glass, as wide as its longest word and deep enough for the letters that hang
  // below the line ("g", "y").
  Size text;
  for (const char* word : {textKey("system:ok"), textKey("be ready"), textKey("alarm"), textKey("damaged"),
                           textKey("all right")}) {
    led->setString(std::string(tr(word)));
    if (led->getContentSize().width > text.width) text = led->getContentSize();
  }
  setCountdownText(std::string(tr("system:ok")));
  const float glassWidth = text.width + 12, glassHeight = text.height + 10;
  // On squarer screens the cell shrinks and the display would reach past the top edge: it keeps
  // inside, with a margin.
  const float highest = h - glassHeight / 2 - kLedMargin;
  if (led->getPositionY() > highest) led->setPositionY(float(int(highest)));
  Ref<DrawNode> glass = DrawNode::create();
  const Vec2 c = led->getPosition();
  glass->drawSolidRect(Vec2(c.x - glassWidth / 2, c.y - glassHeight / 2), Vec2(c.x + glassWidth / 2, c.y + glassHeight / 2),
                       Color4F(0.11f, 0.12f, 0.14f, 1));
  ledGlass_ = addChild(glass, -1);
  ledGlassBox_ = Rect(c.x - glassWidth / 2, c.y - glassHeight / 2, glassWidth, glassHeight);
}

// The row of tees is centred on the screen, with a corner piece one pipe unit beyond each end. For
// n = 6 and g = 48 the tees lie from 120 left to 120 right of the middle and the corners at 168.
// The joints' higher z draws them over the straight pieces.
void Disasters::addMainPipe() {
  const float w = visibleSize.width, h = visibleSize.height, g = pipeUnit_;
  const int n = tapCount;
  const auto piece = [this](const char* file, float x, float y, float rotation, int z) {
    Ref<Sprite> s = Sprite::create(file);
    s->setPosition(x, y);
    s->setRotation(rotation);
    attachShadow(s.get());
    addChild(s, z);
  };
  const float left = w / 2 - g * float(n) / 2 - g / 2, right = w / 2 + g * float(n) / 2 + g / 2;
  piece("line1.png", left, h - g / 2, 0, 500);
  piece("angle0.png", left, h - g / 2 - g, 0, 501);
  for (int i = 0; i < n; ++i) piece("triple0.png", w / 2 - g * float(n - 1) / 2 + g * float(i), h - g / 2 - g, 180, 501);
  piece("line1.png", right, h - g / 2, 0, 500);
  piece("angle0.png", right, h - g / 2 - g, 270, 501);
}

void Disasters::addTaps() {
  const float w = visibleSize.width, h = visibleSize.height, g = pipeUnit_;
  // The drops fall from the taps (h - 2.5 g) to the transformer (h / 5). Their speed and pull
  // scale with that fall against the 640-point screen the game was tuned on, so that they cover
  // the same share of it in the same time and the game is as hard on every screen shape.
  const float tuned = kTunedHeight - 2.5f * g - kTunedHeight / 5, fall = h - 2.5f * g - h / 5;
  dropScale_ = tuned > 0 && fall > 0 ? fall / tuned : 1;
  for (int i = 0; i < tapCount; ++i) {
    Ref<Sprite> pipe = Sprite::create("line1.png");
    pipe->setPosition(w / 2 - g * float(tapCount - 1) / 2 + g * float(i), h - 2.5f * g);
    attachShadow(pipe.get());
    Sprite* tap = addChild(pipe, 501);

    Ref<ParticleSystemQuadM> drips = createEmitter();
    drips->setPosition(g / 2, g / 8);
    drips->setEmitterPos(tap->getPosition());
    drips->setBasket(&basket);
    drips->setTransformator(&transformer);
    emitters[std::size_t(i)] = tap->addChild(drips, -1);

    Ref<Sprite> handle = Sprite::create("center.png");
    handle->setPosition(g / 2, g / 2);
    tapHandles[std::size_t(i)] = tap->addChild(handle, 10);
    Ref<Sprite> nut = Sprite::create("cran_top.png");
    nut->setPosition(g / 2, g / 2);
    tap->addChild(nut, 11);
  }
}

void Disasters::addCables() {
  const float h = visibleSize.height;
  // The two rows lie 32 points apart, around the height h / 5 where addTransformer centres its
  // box.
  for (const float y : {h / 5 - 24, h / 5 + 8}) {
    for (int j = 0; j < 12; ++j) {
      Ref<Sprite> cable = Sprite::create("cordline1.png");
      cable->setRotation(90);
      cable->setPosition(float(36 * j), y);
      attachShadow(cable.get());
      addChild(cable);
    }
  }
}

void Disasters::addTransformer() {
  const float w = visibleSize.width, h = visibleSize.height;
  Ref<Sprite> box = Sprite::create("trans.png");
  box->setPosition(w / 2, h / 5);
  attachShadow(box.get());
  addChild(box, 503);
  const int pack = checkedPack(*prefsCrypted);
  transformer.setMaxHealth(250 + 15 * std::max(0, 10 - pack));
  transformer.setSprite(box.get());
  transformerBox_ = box.get();
  transformer.loadLightnings("trans_flash.png");
}

void Disasters::addRail() {
  const float w = visibleSize.width, h = visibleSize.height, g = pipeUnit_;
  for (int i = 0; i < 6; ++i) {
    Ref<Sprite> girder = Sprite::create("rail.png");
    // The six girders span 2.5 units either side of the middle, the same columns as the six taps,
    // so the rail runs beneath every jet.
    girder->setPosition(w / 2 - 2.5f * g + g * float(i), h / 2);
    attachShadow(girder.get());
    addChild(girder, 490);
  }
}

void Disasters::addHealthBar() {
  const float w = visibleSize.width, h = visibleSize.height, g = pipeUnit_, c = float(cellSize);
  Ref<Sprite> glass = Sprite::create("progress_energy.png");
  glass->setColor(Color3B(63, 125, 191));
  Ref<ProgressTimer> bar = ProgressTimer::create(glass.get());
  bar->setMidpoint(Vec2(0, 0));
  bar->setBarChangeRate(Vec2(0, 1));
  bar->setPercentage(100);
  bar->setPosition(w + 0.75f * c + 5, h / 2);
  bar->runAction(Sequence::create(DelayTime::create(14), EaseBackOut::create(MoveTo::create(1, barAt_ = Vec2(w - 0.75f * c, h / 2)))));
  const float x = bar->getContentSize().width / 2;
  const auto dress = [&](const char* file, float y) {
    Ref<Sprite> s = Sprite::create(file);
    s->setPosition(x, y);
    bar->addChild(s, 1);
  };
  dress("progresst.png", 5.75f * g);
  for (int k = 5; k >= 1; --k) dress("progressm.png", float(k) * g);
  dress("progressb.png", 0.25f * g);
  healthBar = addChild(bar);
  transformer.setProgressHealth(healthBar);

  const float starY = h / 2 - (bar->getContentSize().height / 2 - g / 2);
  Ref<Sprite> gold = Sprite::create("star_on.png");
  gold->setScale(0.75f);
  gold->setPosition(w + 0.75f * c + 5, starY);
  gold->runAction(Sequence::create(DelayTime::create(14), EaseBackOut::create(MoveTo::create(1, starAt_ = Vec2(w - 0.75f * c, starY)))));
  star = addChild(gold);
  transformer.setStar(star);
}

void Disasters::runIntro() {
  const auto drip = [] { return CallFunc::create([] { playEffect("sound.ogg/drip.ogg"); }); };
  const auto burst = [this] { return CallFunc::create([this] { shake(); }); };
  runAction(Sequence::create(
      drip(), DelayTime::create(1), drip(), DelayTime::create(1), drip(), DelayTime::create(1), drip(),
      DelayTime::create(1), drip(), DelayTime::create(1), drip(), DelayTime::create(1), drip(), burst(),
      DelayTime::create(3), burst(), DelayTime::create(3), burst(), DelayTime::create(2.8f),
      CallFunc::create([this] { setCountdownText(std::string(tr("be ready"))); }), DelayTime::create(kBeReadySeconds),
      CallFunc::create([this] { Ready(); })));
  runAction(Sequence::create(DelayTime::create(3), CallFunc::create([this] {
    setCountdownText(std::string(tr("alarm")));
    ledLabel->runAction(RepeatForever::create(
        Sequence::create(TintTo::create(0.3f, 255, 0, 0), TintTo::create(0.3f, kLedWhite))));
    if (isSound) Audio::play("sound.ogg/alarm.ogg", false, 0.5f);
  })));
  runAction(Sequence::create(DelayTime::create(14.2f),
                             CallFunc::create([this] { playMusic("sound.ogg/musicnm.ogg"); })));
}

void Disasters::skipIntro() {
  // The intro's timelines and any burst under way stop; what they would have left is set at once.
  stopAllActions();
  unschedule(kShakeKey);
  shakeElapsed_ = 0;
  setPosition(0, 0);
  healthBar->stopAllActions();
  healthBar->setPosition(barAt_);
  star->stopAllActions();
  star->setPosition(starAt_);
  if (getMusicId() == Audio::kInvalidId) playMusic("sound.ogg/musicnm.ogg");
  setCountdownText(std::string(tr("be ready")));
  runAction(Sequence::create(DelayTime::create(kBeReadySeconds), CallFunc::create([this] { Ready(); })));
}

void Disasters::listenForArrowKeys() {
  Ref<EventListenerKeyboard> keys = EventListenerKeyboard::create();
  // The latest arrow pressed wins, and the bucket moves at once, so even a short tap counts;
  // heldDirection_ records which way the key is held.
  keys->onKeyPressed = [this](KeyCode key, Event*) {
    const int direction = key == KeyCode::LeftArrow ? -1 : key == KeyCode::RightArrow ? 1 : 0;
    if (direction == 0) return;
    heldDirection_ = direction;
    moveBucketBy(direction * kKeyStep);
  };
  keys->onKeyReleased = [this](KeyCode key, Event*) {
    // Only releasing the arrow that is in force stops the movement. Hold left, press right, then
    // let go of left: the direction stays 1.
    if ((key == KeyCode::LeftArrow && heldDirection_ < 0) || (key == KeyCode::RightArrow && heldDirection_ > 0))
      heldDirection_ = 0;
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}
