// The house map: set-up, the house and its lines, clouds and grass, and the two ways out.
#include "packmap/main_pack.h"

#include <cstdlib>
#include <string>

#include "core/background_nodes.h"
#include "core/screen_furniture.h"
#include "core/prefs.h"
#include "core/switches.h"
#include "core/scene_routes.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/ui/focus_ring.h"
#include "engine/2d/particle_system.h"
#include "packmap/map_backgrounds.h"
#include "packmap/pack_leaks.h"
#include "services/analytics.h"
#include "services/play_services.h"

using namespace engine;

namespace {

constexpr const char* kMapMusic = "sound.ogg/music1.ogg";
constexpr int kCloudCount = 7;

bool isOdd(int v) { return v % 2 != 0; }

}  // namespace

Ref<MainPack> MainPack::createScene() { return engine::create<MainPack>(); }

// musicId must start as invalid, because init calls toggleMusic, which stops whatever id it finds.
MainPack::MainPack() : musicId(Audio::kInvalidId) {}

MainPack::~MainPack() = default;

// The order matters: the layout comes first because the backgrounds need houseY, and the position
// and pack record must be settled before drawHome, which reads both.
bool MainPack::init() {
  if (!Scene::init()) return false;
  setTag(kSceneTag);
  fbScreenView(1);

  Director* director = Director::getInstance();
  visibleSize = director->getVisibleSize();
  visibleOrigin = director->getVisibleOrigin();
  cellScale = getCellScale();
  layout_ = computeMapLayout(visibleSize.width, visibleSize.height, cellScale);
  cellSize = layout_.cellSize;
  houseWidth = layout_.houseWidth;
  houseHeight = layout_.houseHeight;
  houseX = layout_.houseX;
  houseY = layout_.houseY;

  const int W = int(visibleSize.width), H = int(visibleSize.height);
  Ref<DrawNode> ground = generateBGPack(W, H, 0, houseY);
  // The ground lies in front of the house, which is added at 2. That hides the house while it
  // rises from below.
  addChild(ground, 3000);
  Ref<DrawNode> sky = generateBGPack(W, H, 1, houseY);
  addChild(sky, -1);

  toggleMusic();

  prefsCryptedType& prefs = *prefsCrypted;
  MapPosition pos{checkedPack(prefs), checkedSystem(prefs), checkedLevel(prefs)};
  packRecord = loadPack(pos.pack);
  // When the roll reports a change, the record is loaded again, so that the seed and the drawing
  // come from the pack the position now names.
  if (rollMapPosition(pos, packRecord->systemCount)) packRecord = loadPack(pos.pack);
  // Stored before drawHome, which reads the position back from the prefs rather than from pos.
  // leave() saves them.
  prefs.currentPack = std::uint16_t(pos.pack);
  prefs.currentSystem = std::uint16_t(pos.system);
  prefs.currentLevel = std::uint16_t(pos.level);
  prefs.levelSeed = levelEntry(*packRecord, pos.system, pos.level).seed;

  drawHome();

  if (packIsOpen())
    installTap();
  else
    doPackLocked();

  Ref<EventListenerKeyboard> keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
  // Installed for open and locked packs alike, so the back key works in both.
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}

void MainPack::onEnter() {
  Scene::onEnter();
  if (PlayServicesInstance) PlayServicesInstance->checkAchievements(false);
}

// Read afresh on each call, so a change of the flag takes effect without any update here.
bool MainPack::packIsOpen() const { return prefsCrypted->packOpen[checkedPack(*prefsCrypted)] != 0; }

// Builds everything under houseNode, so that the whole house can rise as one; clouds and grass are
// added to the scene instead and stay put. The plan is made first, since the risers, walls,
// pieces, leaks and roof are all placed from it.
void MainPack::drawHome() {
  const prefsCryptedType& prefs = *prefsCrypted;
  const int S = checkedSystem(prefs);
  const int L = checkedEntryLevel(prefs);
  const int c = cellSize, q = c / 4;
  const float hx = float(houseX), hy = float(houseY);
  const bool locked = !packIsOpen();
  plan_ = planHouse(*packRecord, layout_, S, L);

  Ref<DrawNode> house = DrawNode::create();
  houseNode = house.get();
  houseNode->drawSolidRect(Vec2(hx, hy), Vec2(hx + houseWidth, hy + houseHeight),
                           Color4F(Color3B(166, 166, 166), 1));

  // One wall texture for every room; risers in yellow where a restored line passes a slab.
  const Color4F riserColour(1, 1, 0, 1);
  for (const HouseRect& r : plan_.risers) houseNode->drawSolidRect(Vec2(r.x0, r.y0), Vec2(r.x1, r.y1), riserColour);
  for (const HousePoint& w : plan_.wallCorners) {
    Ref<Sprite> wall = Sprite::create("wal_back.png");
    wall->setScale(cellScale);
    wall->setAnchorPoint(Vec2(0, 0));
    wall->setPosition(w.x, w.y);
    houseNode->addChild(wall, 0);
  }

  for (int r = 0; r < kMapRows; ++r) {
    if (r % 2 == 0) {
      // Even rows are slabs, drawn in the middle half of the cell: with c = 72, row 2 spans 162 to
      // 198 above the house's foot. The bottom and top slabs are thicker and follow after the
      // loop.
      if (r >= 2 && r <= 12) drawLine(houseNode, hx, hy + float(c * r + q), float(houseWidth), float(c / 2));
      continue;
    }
    // Odd rows are rooms: row 1 is floor 1 and row 13 is floor 7. The arrays below are indexed by
    // f - 1.
    const int f = (r + 1) / 2;
    Ref<Label> number = Label::createWithSystemFont(std::to_string(f), "", cellScale * 42);
    number->setTextColor(Color4B(166, 166, 166, 220));
    number->setBlendFunc(BlendMode::Additive);
    number->setPosition(hx + float((3 * c) / 4), hy + float(c * r + c / 2));
    houseNode->addChild(number, 5);

    Ref<Sprite> shadow = Sprite::create("floor_shadow.png");
    shadow->setScale(cellScale);
    shadow->setAnchorPoint(Vec2(0, 0));
    shadow->setPosition(hx + float(q), hy + float(c * r - q));
    floorShadows[f - 1] = houseNode->addChild(shadow);

    if (locked) {
      Ref<DrawNode> cover = DrawNode::create();
      cover->drawSolidRect(Vec2(hx + float(q), hy + float(c * r - q)),
                           Vec2(hx + float(houseWidth - q), hy + (float(r) + 1.5f) * float(c)),
                           Color4F(0, 0, 0, 0.55f));
      // The cover at 6 darkens the floor number at 5, but pipe pieces stay in front of it: in row
      // 1 their z already starts at 21.
      floorCovers[f - 1] = houseNode->addChild(cover, 6);
      shadow->setVisible(false);
      shadow->setOpacity(1);
    }
  }
  drawLine(houseNode, hx, hy, float(houseWidth), float(c - q));
  drawLine(houseNode, hx, hy + float(houseHeight - c + q), float(houseWidth), float(c - q));

  const float H = visibleSize.height;
  if (plan_.rises) {
    houseNode->setPosition(0, -H);
    // Half a second of waiting and five half-second steps of a fifth of the screen make 3 seconds,
    // the plan's baseDelay for a rising house. Change one and the first pieces appear too early or
    // too late.
    houseNode->runAction(Sequence::create(
        DelayTime::create(0.5f), EaseBackInOut::create(MoveTo::create(0.5f, Vec2(0, -4 * H / 5))),
        EaseBackInOut::create(MoveTo::create(0.5f, Vec2(0, -3 * H / 5))),
        EaseBackInOut::create(MoveTo::create(0.5f, Vec2(0, -2 * H / 5))),
        EaseBackInOut::create(MoveTo::create(0.5f, Vec2(0, -H / 5))),
        EaseBackInOut::create(MoveTo::create(0.5f, Vec2(0, 0)))));
  } else {
    houseNode->setPosition(0, 0);
  }
  addChild(house, 2);

  // Systems 2 and 4 are cables, the others pipes.
  for (const HousePiece& piece : plan_.pieces) {
    const bool cable = piece.system == 2 || piece.system == 4;
    const char* file = piece.corner ? (cable ? "cordangle0m.png" : "angle0m.png")
                                    : (cable ? "cordline1m.png" : "line1m.png");
    Ref<Sprite> sprite = Sprite::create(file);
    const std::uint8_t* rgb = packRecord->systemColour[piece.system];
    sprite->setColor(Color3B(rgb[0], rgb[1], rgb[2]));
    sprite->setScale(cellScale);
    sprite->setRotation(piece.rotation);
    sprite->setPosition(piece.x, piece.y);
    if (piece.appears) {
      // Until its turn a piece is all but invisible and small; then it fades in and grows to
      // cellScale together. Pieces of floors already done keep full size from the start.
      sprite->setOpacity(1);
      sprite->setScale(0.2f);
      sprite->runAction(Sequence::create(
          DelayTime::create(float(piece.delay)),
          Spawn::create(FadeIn::create(0.5f), ScaleTo::create(0.5f, cellScale))));
    }
    houseNode->addChild(sprite, piece.z);
  }
  for (const HouseLeak& leak : plan_.leaks) showLeaks(Vec2(leak.x, leak.y), leak.z, leak.delay, leak.system);

  if (mapHasRoof(layout_, H)) addRoof(plan_.roofZ);
  if (mapHasCloudsAndGrass(houseY)) {
    addClouds();
    addGrass();
  }
}

void MainPack::drawLine(DrawNode* node, float x, float y, float width, float height) {
  // The vector is kept between slabs to reuse its memory. slabLines only appends, so it has to be
  // cleared first.
  static thread_local std::vector<HouseLine> lines;
  lines.clear();
  slabLines(x, y, width, height, cellSize, lines);
  const Color4F colour(Color3B(50, 50, 50), 1);
  for (const HouseLine& l : lines) node->drawLine(Vec2(l.x0, l.y0), Vec2(l.x1, l.y1), colour);
}

// Places two sides and seven base pictures along the top of the house. They share one z, which the
// plan puts just behind the last leak.
void MainPack::addRoof(int z) {
  const int c = cellSize, q = c / 4;
  const float y = float(houseY + houseHeight - q);
  Ref<Sprite> left = Sprite::create("roof_side.png");
  left->setAnchorPoint(Vec2(0, 0));
  left->setScale(cellScale);
  left->setPosition(float(houseX - q), y);
  houseNode->addChild(left, z);
  Ref<Sprite> right = Sprite::create("roof_side.png");
  right->setAnchorPoint(Vec2(0, 0));
  // The negative x scale mirrors the picture around its left anchor, so it extends to the left of
  // its position. The x below is therefore the roof's right edge.
  right->setScale(-cellScale, cellScale);
  right->setPosition(float(houseX + houseWidth + q - 1), y);
  houseNode->addChild(right, z);
  roofPieces_ = 2;
  for (int i = 1; i <= 7; ++i) {
    Ref<Sprite> base = Sprite::create("roof_base.png");
    base->setAnchorPoint(Vec2(0, 0));
    base->setScale(cellScale);
    // The bases are one cell apart, the first starting half a cell inside the house.
    base->setPosition(float(houseX + c * i - c / 2), y);
    houseNode->addChild(base, z);
    ++roofPieces_;
  }
}

int MainPack::cloudCount() const {
  int n = 0;
  // A slot stays null until addClouds fills it, so the count is 0 where the screen has no room for
  // clouds.
  for (Sprite* cloud : clouds) n += cloud != nullptr;
  return n;
}

// Scatters the clouds over the sky and sends each one to the left. houseY must be above zero, as
// it is used in a modulus; drawHome asks mapHasCloudsAndGrass first.
void MainPack::addClouds() {
  const int W = int(visibleSize.width), H = int(visibleSize.height);
  for (int i = 0; i < kCloudCount; ++i) {
    const std::string file = "cloud" + std::to_string(std::rand() % 3 + 1) + ".png";
    const int x = std::rand() % W + 8;
    // The anchor is the cloud's top edge, so tops lie between 16 points above the screen and about
    // 2 * houseY below that.
    const int y = int(float(H) - float(std::rand() % (2 * houseY)) + 16);
    Ref<Sprite> cloud = Sprite::create(file);
    cloud->setFlippedX(isOdd(y));
    cloud->setAnchorPoint(Vec2(0.5f, 1));
    cloud->setPosition(float(x), float(y));
    // One random number decides height, size and direction: y = 300 gives scale 2.5 unflipped, y =
    // 301 gives 1.5 flipped.
    cloud->setScale(2.5f - float(y % 2));
    const int g = 255 - std::rand() % 50;
    // g runs from 206 to 255. An odd value such as 231 becomes that grey, an even one plain white.
    cloud->setColor(isOdd(g) ? Color3B(std::uint8_t(g), std::uint8_t(g), std::uint8_t(g)) : Color3B::WHITE);
    clouds[i] = addChild(cloud, 1);
    // Kept so that restartCloud can end each new sequence with the same callback; that is what
    // keeps the cloud going round.
    cloudRestarts[i] = CallFunc::create([this, i] { restartCloud(i); });
    // The time grows with the distance to the left edge, so clouds move at similar speeds. With W
    // = 360, a cloud at x = 180 takes 10 seconds plus 0 to 9.
    const float seconds = float(x * 20 / W + std::rand() % 10);
    clouds[i]->runAction(Sequence::create(MoveTo::create(seconds, Vec2(-72, float(y))), cloudRestarts[i]));
  }
}

// Called as the last step of the cloud's own sequence. It puts the cloud beyond the right edge
// with new looks, waits 0 to 9 seconds and crosses the screen in 30 to 39.
void MainPack::restartCloud(int i) {
  Sprite* cloud = clouds[i];
  const int W = int(visibleSize.width), H = int(visibleSize.height);
  cloud->stopAllActions();
  const int y = int(float(H) - float(std::rand() % (2 * houseY)) + 16);
  cloud->setFlippedX(isOdd(y));
  cloud->setPosition(float(W + 80), float(y));
  const int g = 255 - std::rand() % 50;
  cloud->setColor(isOdd(g) ? Color3B(std::uint8_t(g), std::uint8_t(g), std::uint8_t(g)) : Color3B::WHITE);
  cloud->setScale(2.5f - float(y % 2));
  const float wait = float(std::rand() % 10);
  const float seconds = float(30 + std::rand() % 10);
  cloud->runAction(Sequence::create(DelayTime::create(wait), MoveTo::create(seconds, Vec2(-72, float(y))),
                                    cloudRestarts[i]));
}

void MainPack::addGrass() {
  const prefsCryptedType& prefs = *prefsCrypted;
  // The grass of a level is always the same.
  std::srand(levelEntry(*packRecord, checkedSystem(prefs), checkedEntryLevel(prefs)).seed);
  const PictureMesh mesh = traceGrassMesh();
  const int W = int(visibleSize.width);
  const int s = mapGrassSpacing(cellSize, houseY);
  for (int x = 0; x < W; x += s) {
    const int r1 = std::rand();
    const int r2 = std::rand();
    const int y = std::rand() % houseY - 8;
    Ref<Sprite> blade = makeGrassBlade(mesh);
    blade->setFlippedX(isOdd(y));
    blade->setAnchorPoint(Vec2(0.5f, 0));
    blade->setPosition(float(x + r2 % 8 - 16), float(y));
    const float a = float(r1 % 10 + 5);
    // Blades whose y is divisible by 3 lean the other way first, so the grass does not sway in
    // step.
    const float first = y % 3 != 0 ? a : -a;
    blade->runAction(RepeatForever::create(
        Sequence::create(SkewBy::create(0.5f, first, 0), SkewBy::create(0.5f, -first, 0))));
    // The lower a blade stands, the further in front it is drawn: y = -8 gives 3108, y = 20 gives
    // 3080.
    addChild(blade, 3100 - y);
    ++grassCount_;
  }
}

void MainPack::toggleMusic() {
  if (musicId != Audio::kInvalidId) {
    Audio::stop(musicId);
    musicId = Audio::kInvalidId;
  }
  if (isMusic) musicId = Audio::play(kMapMusic, true, 0.5f, AudioGroup::Music);
}

void MainPack::installTap() {
  // A second listener would handle the same tap again, so repeated calls change nothing.
  if (tapListener_) return;
  Ref<EventListenerTouchOneByOne> tap = EventListenerTouchOneByOne::create();
  tap->onTouchBegan = [this](Touch* touch, Event* event) { return NextLevel(touch, event); };
  tapListener_ = tap.get();
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(tap, this);
}

// Goes on to the game. During the transition taps are still claimed but do nothing, so the scene
// is not replaced twice. The click comes after stopAll, which would cut it off.
bool MainPack::NextLevel(Touch*, Event*) {
  if (leaving_) return true;
  if (musicId != Audio::kInvalidId) Audio::stop(musicId);
  if (leakEffect) leakEffect->stopAllActions();
  Audio::stopAll();
  clickFeedback();
  leave(false);
  return true;
}

// With the tap installed the whole house is a single target. Otherwise the lock layer's buttons
// are offered, but only those that currently take touches.
bool MainPack::focusTargets(FocusList& list) {
  if (leaving_) return false;
  if (tapListener_) {
    list.addArea(Rect(float(houseX), float(houseY), float(houseWidth), float(houseHeight)));
  } else if (lockLayer) {
    if (unlockButton && unlockButton->isTouchEnabled()) list.add(unlockButton);
    if (menuButton && menuButton->isTouchEnabled()) list.add(menuButton);
  }
  return true;
}

void MainPack::onKeyReleased(KeyCode key, Event*) {
  if (key != KeyCode::Back || leaving_) return;
  if (leakEffect) leakEffect->stopAllActions();
  if (isMusic && musicId != Audio::kInvalidId) Audio::stop(musicId);
  // The leak loops stop with the scene; the click comes after, so that it is heard.
  Audio::stopAll();
  if (isSound) Audio::play("sound.ogg/rotate.ogg", false, 1.0f);
  leave(true);
}

void MainPack::leave(bool toMenu) {
  leaving_ = true;
  saveCryptedSettings(*prefsCrypted);
  Director* director = Director::getInstance();
  director->replaceScene(toMenu ? sceneRoutes().menu() : sceneRoutes().puzzle());
}

// Prepares a leak that stays hidden and silent until its start callback runs. The callback shows
// the effect, restarts the emitter and loops the sound.
void MainPack::showLeaks(Vec2 position, int z, float delay, int system) {
  const LeakStyle style = leakStyleFor(system, cellSize);
  Ref<ParticleSystemQuad> effect = ParticleSystemQuad::create(style.def);
  leakEffect = effect;
  effect->setPosition(position.x, position.y + style.yOffset);
  effect->setVisible(false);
  const std::string sound = style.sound;
  if (isSound) Audio::preload(sound);
  // The effect's own action holds the callback, so capturing a Ref would make the effect keep
  // itself alive.
  ParticleSystemQuad* raw = effect.get();
  Ref<CallFunc> start = CallFunc::create([raw, sound] {
    raw->setVisible(true);
    raw->resetSystem();
    // Checked again here, since the sound switch may change during the delay.
    if (isSound) Audio::play(sound, true, 1.0f);
  });
  // Nothing is emitted while the effect waits hidden; its start restarts the emitter.
  effect->stopSystem();
  if (packIsOpen())
    effect->runAction(Sequence::create(DelayTime::create(delay), start));
  else
    leakStart_ = start;
  houseNode->addChild(effect, z + style.zExtra);
}
