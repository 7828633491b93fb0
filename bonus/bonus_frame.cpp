// The shared bonus-game frame: set-up helpers, the LED label, the win and the two ways out.
#include "bonus/bonus_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/prefs.h"
#include "core/texts.h"
#include "core/screen_furniture.h"
#include "core/settings.h"
#include "core/switches.h"
#include "core/scene_routes.h"
#include "core/texts.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/io/kv_store.h"
#include "engine/ui/focus_ring.h"
#include "engine/2d/particle_system.h"
#include "services/analytics.h"

using namespace engine;

bool BonusScene::initBonus(int sceneTag, int screenCode) {
  if (!Scene::init()) return false;
  setTag(sceneTag);
  fbScreenView(screenCode);
  Director* director = Director::getInstance();
  visibleSize = director->getVisibleSize();
  visibleOrigin = director->getVisibleOrigin();
  cellScale = getCellScale();
  const float w = visibleSize.width, h = visibleSize.height;
  cellSize = int(cellScale * float(int(std::min(w / 10, h / 12))));
  listenForPauseKeys();
  return true;
}

void BonusScene::addWall() {
  const float w = visibleSize.width, h = visibleSize.height;
  const float s = w / 72;
  Texture* wall = Director::getInstance()->getTextureCache()->addImage("wal_back.png");
  Ref<Sprite> probe = Sprite::create("wal_back.png");
  const float tw = probe->getContentSize().width, th = probe->getContentSize().height;
  // A picture without height would never move y on, and the loop below would not end.
  if (th <= 0) return;
  float y = 0;
  float flip = -1;
  while (y < h) {
    Ref<Sprite> row;
    if (y + s * th > h) {
      // The cut row keeps the part that meets the row below: a mirrored row shows the picture's
      // top edge at its bottom, an upright row its bottom edge.
      const float r = std::min((h - y) / s, th);
      // For example, with s = 5, th = 100 and h = 640 the second row starts at 500, needs r = 28
      // of the picture and is centred at 570.
      row = Sprite::createWithTexture(wall, Rect(0, flip < 0 ? 0 : th - r, tw, r));
      row->setPosition(w / 2, y + s * r / 2);
    } else {
      row = Sprite::createWithTexture(wall, Rect(0, 0, tw, th));
      row->setPosition(w / 2, y + s * th / 2);
    }
    // A negative vertical scale mirrors the row. Turning every other row over makes equal picture
    // edges meet at each seam.
    row->setScale(s, flip * s);
    addChild(row);
    flip = -flip;
    // Rounding down lets rows overlap by less than a point instead of leaving a gap.
    y = std::trunc(y + s * th);
  }
  Ref<Sprite> blind = Sprite::create("bl_main.png");
  blind->setAnchorPoint(Vec2(0, 0));
  blind->setPosition(0, 0);
  const Size b = blind->getContentSize();
  if (b.width > 0 && b.height > 0) blind->setScale(w / b.width, h / b.height);
  addChild(blind);
}

void BonusScene::attachShadow(Sprite* sprite) {
  // Copies the same region of the texture, so a sprite from a shared sheet casts only its own
  // shape.
  Ref<Sprite> shadow = sprite->getSpriteFrame() ? Sprite::createWithSpriteFrame(sprite->getSpriteFrame())
                                                : Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect(),
                                                                            sprite->isTextureRectRotated());
  shadow->setColor(Color3B(0, 0, 0));
  shadow->setOpacity(64);
  // The offset turns with the sprite so that the shadow falls the same way on screen.
  const int quarter = ((int(std::lround(sprite->getRotation() / 90)) % 4) + 4) % 4;
  static constexpr float kOffsets[4][2] = {{3, -3}, {3, 3}, {-3, 3}, {-3, -3}};
  const Size size = sprite->getContentSize();
  shadow->setPosition(size.width / 2 + kOffsets[quarter][0], size.height / 2 + kOffsets[quarter][1]);
  // A negative depth draws the shadow behind the sprite that owns it.
  sprite->addChild(shadow, -2);
}

void BonusScene::listenForBackKey() {
  Ref<EventListenerKeyboard> keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

Label* BonusScene::addCountdownLabel(Node* parent, Vec2 pos, int z) {
  Ref<Label> led = Label::createWithBMFont("ledmono.fnt", "");
  led->enableShadow(Color4B(0, 0, 0, 100), Size(2, -2));
  led->setPosition(pos);
  ledLabel = parent->addChild(led, z);
  return ledLabel;
}

void BonusScene::setCountdownText(const std::string& text) {
  if (!ledLabel) return;
  // Ends any animation on the label, and the colour is reset below, so new text does not inherit a
  // half-finished effect.
  ledLabel->stopAllActions();
  ledLabel->setString(text);
  ledLabel->setColor(kLedWhite);
}

void BonusScene::showTime(int seconds) {
  // Filled in place: a steady frame allocates nothing.
  const std::string_view pattern = tr("time:{0}");
  const std::size_t hole = std::min(pattern.find("{0}"), pattern.size());
  const std::size_t after = std::min(hole + 3, pattern.size());
  char text[64];
  std::snprintf(text, sizeof text, "%.*s%02d%.*s", int(hole), pattern.data(), seconds, int(pattern.size() - after),
                pattern.data() + after);
  setCountdownText(text);
}

namespace {
constexpr const char* kIntrosSeenKey = "bonusIntrosSeen";
}  // namespace

bool BonusScene::introSeen(int game) {
  return (KeyValueStore::instance().getInteger(kIntrosSeenKey) >> game & 1) != 0;
}

void BonusScene::markIntroSeen(int game) {
  if (introSeen(game)) return;
  KeyValueStore& store = KeyValueStore::instance();
  store.setInteger(kIntrosSeenKey, store.getInteger(kIntrosSeenKey) | 1 << game);
  store.flush();
}

void BonusScene::offerIntroSkip(int game) {
  setBonusGame(game);
  if (!introSeen(game)) return;
  Ref<EventListenerTouchOneByOne> tap = EventListenerTouchOneByOne::create();
  // The touch is not claimed: a finger that lands on the bucket still moves it.
  tap->onTouchBegan = [this](Touch*, Event*) {
    if (introSkipped_ || !skipListener_) return false;
    introSkipped_ = true;
    Director::getInstance()->getEventDispatcher()->removeEventListener(skipListener_.get());
    skipListener_ = nullptr;
    skipIntro();
    return false;
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(tap, this);
  skipListener_ = tap;
}

void BonusScene::introDone() {
  if (skipListener_) Director::getInstance()->getEventDispatcher()->removeEventListener(skipListener_.get());
  skipListener_ = nullptr;
  if (game_ != 0) markIntroSeen(game_);
}

void BonusScene::playMusic(const char* file) {
  stopMusic();
  if (isMusic) musicId = Audio::play(file, true, 0.5f, AudioGroup::Music);
}

void BonusScene::stopMusic() {
  if (musicId == Audio::kInvalidId) return;
  Audio::stop(musicId);
  musicId = Audio::kInvalidId;
}

void BonusScene::win() {
  playMusic("sound.ogg/musicwin.ogg");
  if (isSound) Audio::preload("sound.ogg/star.ogg");
  // Only noted here; the coins change in ReadyTouch.
  reward = 1;
}

void BonusScene::flyStar(Node* star, float splashSize) {
  flyStar(star, [this, splashSize] { waterFlash(splashSize); });
}

void BonusScene::flyStar(Node* star, std::function<void()> splash, std::function<void()> then) {
  // The global order lifts the star over the scene whatever its parent's depth.
  star->setGlobalZOrder(5000);
  runStarFlight(star, std::move(splash), std::move(then));
}

void BonusScene::runStarFlight(Node* star, std::function<void()> splash, std::function<void()> then) {
  const float w = visibleSize.width, h = visibleSize.height;
  // Three actions run side by side. The width goes to 0 and back while the star grows, which looks
  // like spinning, and the last elastic step ends at 1.35 seconds. The splash and sound come at
  // 0.825, just before the move ends at 0.9.
  star->runAction(Spawn::create(
      EaseIn::create(MoveTo::create(0.9f, Vec2(w / 2, 2 * h / 3)), 0.9f),
      Sequence::create(ScaleTo::create(0.15f, 0, 1.5f), ScaleTo::create(0.15f, 2, 2), ScaleTo::create(0.15f, 0, 2.5f),
                       ScaleTo::create(0.15f, 3, 3), ScaleTo::create(0.15f, 0, 3.5f),
                       EaseElasticOut::create(ScaleTo::create(0.6f, 4, 4), 0.3f)),
      Sequence::create(DelayTime::create(0.825f), CallFunc::create([splash = std::move(splash), then = std::move(then)] {
                         if (splash) splash();
                         playEffect("sound.ogg/star.ogg");
                         if (then) then();
                       }))));
}

void BonusScene::waterFlash(float startSize, const char* picture) {
  // The division is done in whole numbers: a cell of 36 gives a variation of 3.
  Ref<ParticleSystemQuad> splash = makeFlash(startSize, float(cellSize / 10), picture);
  addChild(splash, 4999);
  splash->resetSystem();
}

void BonusScene::shakeTo(Vec2 offset) { setPosition(reduceMotion() ? Vec2(0, 0) : offset); }

Ref<ParticleSystemQuad> BonusScene::makeFlash(float startSize, float startSizeVar, const char* picture) const {
  ParticleDef d;
  d.texture = picture;
  d.totalParticles = 300;
  d.duration = 0.2f;
  d.life = 2.5f;
  d.lifeVar = 0.25f;
  d.startSize = startSize;
  d.startSizeVar = startSizeVar;
  d.endSize = kParticleStartSizeEqualToEndSize;
  d.positionType = ParticlePositionType::Relative;
  d.gravity = Vec2(0, -400);
  d.angle = 0;
  d.angleVar = 360;
  d.speed = 350;
  d.speedVar = 100;
  d.tangentialAccel = 7;
  d.startColor = Color4F(51 / 255.f, 204 / 255.f, 1, 1);
  d.endColor = Color4F(140 / 255.f, 140 / 255.f, 153 / 255.f, 1);
  d.emissionRate = 300;
  d.additive = true;
  d.autoRemoveOnFinish = true;
  if (reduceMotion()) {
    // A small, slow puff instead of the burst across the screen.
    d.totalParticles = 24;
    d.emissionRate = 24 / d.duration;
    d.speed = 90;
    d.speedVar = 20;
    d.gravity = Vec2(0, -120);
  }
  Ref<ParticleSystemQuad> splash = ParticleSystemQuad::create(d);
  splash->setPosition(visibleSize.width / 2, 2 * visibleSize.height / 3);
  return splash;
}

Label* BonusScene::showTapToContinue(Vec2 pos, float fontSize, float fadeAfter) {
  Ref<Label> label = Label::createWithTTF(std::string(tr("Tap to continue")), kDefaultFontFile, fontSize);
  label->enableOutline(Color4B(kBonusGray.r, kBonusGray.g, kBonusGray.b, 255), 2);
  label->setOpacity(0);
  label->setPosition(pos);
  armFinishTap(addChild(label, 5001), fadeAfter);
  return label.get();
}

void BonusScene::armFinishTap(Label* label, float fadeAfter) {
  tapToContinue_ = label;
  // A touch that began before the listener never reaches it: only a tap made after the wait counts.
  label->runAction(Sequence::create(DelayTime::create(kFinishTapDelay), CallFunc::create([this] { addFinishListener(); }),
                                    DelayTime::create(std::max(0.f, fadeAfter - kFinishTapDelay)), FadeIn::create(1)));
}

void BonusScene::addFinishListener() {
  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  // Comes before the new listener is added, or it would remove that too. It also ends the game's
  // own touches and the back key's listener.
  dispatcher->removeAllEventListeners();
  Ref<EventListenerTouchOneByOne> tap = EventListenerTouchOneByOne::create();
  tap->setSwallowTouches(true);
  tap->onTouchBegan = [this](Touch* touch, Event* event) { return ReadyTouch(touch, event); };
  dispatcher->addEventListenerWithSceneGraphPriority(tap, this);
  finishListener_ = tap.get();
}

bool BonusScene::focusTargets(FocusList& list) {
  // The label can exist before the listener does, so both are checked; otherwise the keyboard
  // could finish earlier than a tap.
  if (!finishListener_ || !tapToContinue_) return false;
  list.add(tapToContinue_);
  return true;
}

bool BonusScene::ReadyTouch(Touch*, Event*) {
  if (leaving_) return true;
  leaving_ = true;
  if (finishListener_) {
    Director::getInstance()->getEventDispatcher()->removeEventListener(finishListener_);
    finishListener_ = nullptr;
  }
  prefsCryptedType& prefs = *prefsCrypted;
  prefs.coins += std::uint32_t(reward);
  prefs.pendingBonus = 0;
  saveCryptedSettings(prefs);
  if (reward != 0) fbEarnCurrency(reward);
  stopMusic();
  stopLoops();
  Director::getInstance()->replaceScene(sceneRoutes().afterBonus());
  return true;
}

void BonusScene::onKeyReleased(KeyCode key, Event*) {
  if (key != KeyCode::Back || leaving_) return;
  leaving_ = true;
  stopAllActions();
  if (isMusic) stopMusic();
  stopLoops();
  Audio::stopAll();
  musicId = Audio::kInvalidId;
  // The click comes after every sound was stopped, or it would be stopped with them.
  playEffect("sound.ogg/rotate.ogg");
  Director::getInstance()->replaceScene(sceneRoutes().menu());
}
