// The platform game's set-up, its frame step with the view following the squirrel, the
// countdown with the tower cut at 9 seconds, and the three ways the game ends.
#include "bonus/platform/disaster_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "bonus/bonus_notice.h"
#include "core/prefs.h"
#include "core/texts.h"
#include "core/switches.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/io/file_utils.h"
#include "engine/2d/sprite_frames.h"

using namespace engine;

namespace {
constexpr Color3B kWallTint{200, 200, 200};
constexpr int kCountdownBlinkTag = 101;
constexpr int kCountdownTickTag = 102;
constexpr int kChatterTag = 104;
constexpr int kWorldRows = 62;
}  // namespace

Ref<DisasterPlatform> DisasterPlatform::createScene() { return engine::create<DisasterPlatform>(); }

bool DisasterPlatform::init() {
  if (!initBonus(kSceneTag, kScreenCode)) return false;
  const float w = visibleSize.width, h = visibleSize.height;
  cellSize = int(std::min(w / 10, h / 12));  // the tower's own grid: no cell scale
  rowUnit = w / 10;
  worldSize = Size(w, std::max(1.5f * kWorldRows * float(cellSize), h));
  backgroundLayer = addChild(Layer::create(), 0);
  worldLayer = addChild(Layer::create(), 1);
  interfaceLayer = addChild(Layer::create(), 3);

  char sheet[100];
  for (int i = 1; i <= 20; ++i) {
    std::snprintf(sheet, sizeof sheet, "persons-%d.plist", i);
    if (!isFileExist(sheet)) break;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
  }
  addTowerWall();
  addViews();

  worldLayer->addChild(player.init(), 100);
  player.initButtons(visibleSize);
  for (auto& held : player.touches) held.reserve(8);
  const int start = createPlatforms(worldLayer);
  if (start >= 0 && start < int(lines.size())) {
    const Line& l = lines[size_t(start)];
    player.setPosition(Vec2((l.left + l.right) / 2, l.y + player.box.size.height));
  } else {
    player.setPosition(Vec2(w / 2, h / 2));
  }
  createEnemies(worldLayer);
  addControlHints();
  addTopBar();
  // The first time: what to do, said before the clock starts, with the keys that hold the zones
  // and a finger at the jump zone. With no intro to sit through, having seen this is the game's "seen".
  setBonusGame(kPlatform);
  const BonusControl zones{BonusControl::Tap, Vec2(player.zones[PlayerType::kJump].getMidX(), h / 4), 0,
                           {CardKey::Left, CardKey::Right, CardKey::Space}};
  if (showGoal(tr("Climb to the star before the time runs out"), zones, Vec2(w / 2, 0.72f * h), 0, kClockStart,
               interfaceLayer)) {
    runAction(Sequence::create(DelayTime::create(kClockStart), CallFunc::create([this] { introDone(); })));
  }

  setCameraMask(kWorldGroup, true);
  worldLayer->setCameraMask(kWorldGroup, true);
  backgroundLayer->setCameraMask(kBackgroundGroup, true);
  interfaceLayer->setCameraMask(kInterfaceGroup, true);

  addHandlers();
  startSound();
  steam = createSteam();
  steam->setCameraMask(kWorldGroup, true);
  runAction(Sequence::create(DelayTime::create(kClockStart - 1), CallFunc::create([this] {
    countdownLabel->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(1), CallFunc::create([this] { countdownTick(); }))))
        ->setTag(kCountdownTickTag);
  })));
  scheduleUpdate();
  return true;
}

// Stacks mirrored and upright rows from the ground to the top of the world. A picture without
// height is refused, since y would then never advance and the loop would not end.
void DisasterPlatform::addTowerWall() {
  const float w = visibleSize.width, top = worldSize.height;
  const float s = w / 72;
  Texture* wall = Director::getInstance()->getTextureCache()->addImage("wal_back.png");
  if (!wall) return;
  Ref<Sprite> probe = Sprite::createWithTexture(wall);
  const float tw = probe->getContentSize().width, th = probe->getContentSize().height;
  if (th <= 0) return;
  float y = 0, flip = -1;
  while (y < top) {
    // A cut top row keeps the part that meets the row below: a mirrored row shows the picture's
    // top edge at its bottom, an upright row its bottom edge.
    const float r = std::min((top - y) / s, th);
    // The cut is in picture units: with 100 points left and a scale of 5, a strip 20 units high is
    // used.
    Ref<Sprite> row = Sprite::createWithTexture(wall, Rect(0, r < th && flip < 0 ? 0 : th - r, tw, r));
    row->setPosition(w / 2, y + s * r / 2);
    row->setScale(s, flip * s);
    row->setColor(kWallTint);
    addChild(row, -1);
    flip = -flip;
    y = std::trunc(y + s * th);
  }
}

// A node is drawn by the camera whose flag is in its mask, in order of depth: background, world,
// interface. Only the world's camera is kept, because followPlayer() moves it.
void DisasterPlatform::addViews() {
  const float w = visibleSize.width, h = visibleSize.height;
  struct ViewSpec { CameraFlag flag; int depth; };
  for (ViewSpec v : {ViewSpec{CameraFlag::User2, 1}, ViewSpec{CameraFlag::User1, 10}, ViewSpec{CameraFlag::User3, 100}}) {
    Ref<Camera> camera = Camera::createOrthographic(w, h, 1, 1000);
    camera->setCameraFlag(v.flag);
    camera->setDepth(v.depth);
    Camera* added = addChild(camera);
    if (v.flag == CameraFlag::User1) worldCamera = added;
  }
}

// One picture serves all three zones: plain for left, mirrored for right, turned a quarter for
// jump. It fades to opacity 100, so the zones stay faintly marked.
void DisasterPlatform::addControlHints() {
  const float h = visibleSize.height;
  for (int zone = 0; zone < 3; ++zone) {
    Ref<Sprite> hint = Sprite::create("back_ico.png");
    const float iconWidth = hint->getContentSize().width;
    if (iconWidth > 0) hint->setScale(player.zones[PlayerType::kLeft].size.width / iconWidth);
    if (zone == PlayerType::kRight) hint->setFlippedX(true);
    if (zone == PlayerType::kJump) hint->setRotation(90);
    hint->setPosition(player.zones[zone].getMidX(), h / 8);
    hint->runAction(Sequence::create(DelayTime::create(5), FadeTo::create(3, 100)));
    interfaceLayer->addChild(hint);
  }
}

void DisasterPlatform::addTopBar() {
  const float w = visibleSize.width, h = visibleSize.height;
  const float hb = 1.2f * float(cellSize);
  Ref<Node> bar = Node::create();
  bar->setContentSize(Size(w, hb));
  bar->setPosition(0, h);
  bar->runAction(Sequence::create(DelayTime::create(3), MoveTo::create(0.5f, Vec2(0, h - hb))));
  hudBar = interfaceLayer->addChild(bar, 0, kHudTag);
  countdown = kCountdownSeconds;
  // An eighth of a cell in whole points lifts the digits a little above the bar's middle.
  countdownLabel = addCountdownLabel(hudBar, Vec2(w - float(cellSize), hb / 2 + float(cellSize / 8)));
  countdownLabel->setString(std::to_string(countdown));
  countdownLabel->setColor(kLedWhite);
  for (int k = 1; k <= 6; ++k) {
    Ref<Sprite> heart = Sprite::create("heart.png");
    heart->setPosition(float(k) * heart->getContentSize().width, hb / 2);
    hearts[size_t(k - 1)] = hudBar->addChild(heart);
  }
}

void DisasterPlatform::addHandlers() {
  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  Ref<EventListenerKeyboard> keys = EventListenerKeyboard::create();
  keys->onKeyPressed = [this](KeyCode key, Event* event) { onKeyPressed(key, event); };
  keys->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleasedHere(key, event); };
  dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
  Ref<EventListenerTouchAllAtOnce> touches = EventListenerTouchAllAtOnce::create();
  touches->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
  touches->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
  touches->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
  touches->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
}

void DisasterPlatform::startSound() {
  stopMusic();
  if (isMusic) {
    playMusic("sound.ogg/musicp.ogg");
    Audio::preload("sound.ogg/musicwin.ogg");
    runAction(RepeatForever::create(Sequence::create(DelayTime::create(5), CallFunc::create([this] { chatter(); }))))
        ->setTag(kChatterTag);
  }
  if (isSound) {
    Audio::preload("sound.ogg/jump.ogg");
    Audio::preload("sound.ogg/hit.ogg");
  }
}

void DisasterPlatform::chatter() {
  if (finished) {
    stopActionByTag(kChatterTag);
    return;
  }
  static const char* const kVoices[] = {"sound.ogg/lala1.ogg", "sound.ogg/lala2.ogg", "sound.ogg/lala3.ogg",
                                        "sound.ogg/lala4.ogg", "sound.ogg/lala5.ogg", "sound.ogg/lala5.ogg"};
  // The min keeps the index in range should randomUnit() return exactly 1. The last voice is
  // listed twice, so it has two chances in six.
  const int k = std::min(5, int(6 * randomUnit()));
  Audio::play(kVoices[k], false, 0.5f);
}

// One frame: controls, physics, end checks, then the view. The star is checked before the health,
// so a step that both reaches it and takes a hit counts as a win.
void DisasterPlatform::update(float) {
  if (!player.dead && !player.stunned()) finalProcessPlayerButtons();
  const int health = player.health;
  player.updateVelocity(visibleOrigin, worldSize, worldLayer, lines, enemies);
  if (!finished && goal && player.position.distance(goal->getPosition()) < goal->getContentSize().width / 2) {
    prepareWinOrFail(true);
    win();
  }
  if (!finished && health != player.health) {
    loseHearts();
    if (player.dead) {
      prepareWinOrFail(false);
      // The 2 seconds let the death animation (5 frames of 0.2 seconds) play out before the
      // closing label.
      runAction(Sequence::create(DelayTime::create(2), CallFunc::create([this] { finish(); })));
    }
  }
  followPlayer();
  // Never falls when the view comes back down, so cutTower() gets the highest point shown so far.
  maxSeenTop = std::max(maxSeenTop, worldCamera->getPositionY() + visibleSize.height);
}

void DisasterPlatform::loseHearts() {
  for (int i = std::max(0, player.health); i < int(hearts.size()); ++i) {
    Sprite* heart = hearts[size_t(i)];
    // Each loss walks over all lost hearts, so those popping or gone are skipped. Opacity alone
    // would not tell: in its first 0.1 second a popping heart only swells and is still at 255.
    if (heart->getOpacity() != 255 || heart->getNumberOfRunningActions() > 0) continue;
    heart->runAction(Sequence::create(ScaleTo::create(0.1f, 1.4f),
                                      Spawn::create(ScaleTo::create(0.5f, 0.5f), FadeOut::create(0.5f))));
  }
}

void DisasterPlatform::followPlayer() {
  const float w = visibleSize.width, h = visibleSize.height;
  Vec2 target = player.position - Vec2(w / 2, h / 2);
  target.x = std::clamp(target.x, 0.0f, std::max(0.0f, worldSize.width - w));
  target.y = std::clamp(target.y, 0.0f, std::max(0.0f, worldSize.height - h));
  const Vec2 view = worldCamera->getPosition();
  // Closes a tenth of the gap each frame: 100 points become 90, then 81. Within 0.1 point the
  // camera rests.
  if (view.distance(target) >= 0.1f) worldCamera->setPosition(view * 0.9f + target * 0.1f);
}

// Still runs after a win or a death, because prepareWinOrFail() stops only the actions of the
// interface layer's direct children and the label sits inside the bar. From then on it just plays
// the pulse.
void DisasterPlatform::countdownTick() {
  if (!finished) {
    if (countdown > 0) {
      --countdown;
      countdownLabel->setString(std::to_string(countdown));
    }
    if (countdown == 0) {
      // Ends the tick loop and the blink together; a running blink would tint over the red.
      countdownLabel->stopAllActions();
      countdownLabel->setColor(Color3B::RED);
      prepareWinOrFail(false);
      finish();
    } else if (countdown <= 5 && !blinking) {
      blinking = true;
      countdownLabel
          ->runAction(RepeatForever::create(
              Sequence::create(TintTo::create(0.5f, Color3B::RED), TintTo::create(0.5f, kLedWhite))))
          ->setTag(kCountdownBlinkTag);
    }
    if (countdown <= kCutSeconds && !towerCut) cutTower();
  }
  // The pulse takes 0.3 + 0.5 + 0.1 = 0.9 seconds, so it is over before the next tick.
  countdownLabel->runAction(Sequence::create(
      DelayTime::create(0.3f),
      EaseIn::create(Sequence::create(ScaleTo::create(0.5f, 0.95f), ScaleTo::create(0.1f, 1)), 0.1f)));
}

// Runs once, guarded by towerCut. Within the class the plain name means this method, so the free
// function that trims the lists is called with a leading ::.
void DisasterPlatform::cutTower() {
  towerCut = true;
  const auto cut = findTowerCut(lines, maxSeenTop, cellSize, visibleSize.height);
  if (cut) {
    const Line& top = lines[size_t(cut->goalLine)];
    goal->setPosition((top.left + top.right) / 2,
                      top.y + goal->getContentSize().height * goal->getScaleY() / 2);
    // From the next frame this is also the ceiling in updateVelocity() and the view's limit in
    // followPlayer().
    worldSize.height = cut->towerHeight;
    // Collected first and removed afterwards, because removing a child changes the list being
    // walked.
    std::vector<Node*> removed;
    for (Node* child : worldLayer->getChildren()) {
      const int tag = child->getTag();
      // Pieces carry 500 plus their row: a cut from row 30 takes tags 530 to 999 and leaves higher
      // tags alone.
      if (tag >= kPieceTag + cut->removedRow && tag < 1000) {
        removed.push_back(child);
      } else if (child->getPositionY() > worldSize.height) {
        child->stopAllActions();
      }
    }
    for (Node* child : removed) child->removeFromParent();
  }
  // Vents go with their rows; without a cut of lines only those far above the view.
  if (cut) {
    ::cutTower(*cut, lines, ventPositions, maxSeenTop, cellSize, rowUnit);
  } else {
    const float limit = maxSeenTop + float(cellSize);
    ventPositions.erase(std::find_if(ventPositions.begin(), ventPositions.end(), [&](Vec2 v) { return v.y > limit; }),
                        ventPositions.end());
  }
}

// Called first in each ending. The finished flag blocks a second one, and the listeners must go
// before finish() arms the tap that leaves. Held touches are emptied because their release will no
// longer be reported, which would leave a button pressed.
void DisasterPlatform::prepareWinOrFail(bool) {
  finished = true;
  Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
  for (auto& held : player.touches) held.clear();
  const float h = visibleSize.height;
  for (Node* child : interfaceLayer->getChildren()) {
    if (child->getTag() == kGoalTag) continue;
    child->stopAllActions();
    if (child->getTag() == kHudTag) {
      child->runAction(MoveTo::create(0.5f, Vec2(0, h)));
    } else {
      child->runAction(FadeOut::create(0.5f));
    }
  }
}

void DisasterPlatform::win() {
  BonusScene::win();  // stops the music loop before "musicwin"
  // Keeps the star alive while it has no parent between the two layers.
  Ref<Node> star(goal);
  goal->stopAllActions();
  goal->setScale(1);
  // World to screen: a star at height 1500 with the view's corner at 1200 stands 300 up, so it
  // does not jump when it changes layers.
  const Vec2 onScreen = goal->getPosition() - worldCamera->getPosition();
  goal->removeFromParent();
  // The tag's value serves as the z order here: 5000, just above the splash at 4999.
  interfaceLayer->addChild(star, kGoalTag);
  goal->setCameraMask(kInterfaceGroup, true);
  goal->setPosition(onScreen);
  runStarFlight(goal, [this] { snowFlash(); }, [this] { finish(); });
}

void DisasterPlatform::snowFlash() {
  Ref<ParticleSystemQuad> splash = makeFlash(0.75f * float(cellSize), float(cellSize) / 10, "fan.png");
  splash->setCameraMask(kInterfaceGroup, true);
  interfaceLayer->addChild(splash, 4999);
  splash->resetSystem();
}

void DisasterPlatform::finish() {
  const std::string_view outcome = reward != 0  ? tr("You reached the star! +1 coin")
                                   : player.dead ? tr("The squirrel lost all its hearts")
                                                 : tr("Time ran out");
  BonusCard* card = showEnding(outcome, reward != 0, Vec2(visibleSize.width / 2, visibleSize.height / 3), 3, interfaceLayer);
  card->setCameraMask(kInterfaceGroup, true);
  if (prefsCrypted) prefsCrypted->reserved1084 = std::uint8_t(prefsCrypted->currentLevel & 0xFF);
}

void DisasterPlatform::stopLoops() {
  if (steam) {
    steam->stopAllActions();
    steam->stopSystem();
  }
  stopActionByTag(kChatterTag);
}
