// The platform game's world: the tower's sprites from its plan, the fan blades and cockroaches,
// and the one steam emitter that puffs from a vent in view.
#include <algorithm>
#include <cmath>

#include "bonus/bonus_random.h"
#include "bonus/platform/disaster_platform.h"
#include "core/switches.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/2d/sprite_frames.h"

using namespace engine;

namespace {
// Node tags and action tags are looked up separately, so 101 and 102 can serve in both groups: the
// first two record the roach's state, the other three name actions running on it.
constexpr int kRoachIdleTag = 101;
constexpr int kRoachWalkingTag = 102;
constexpr int kRoachAnimationTag = 101;
constexpr int kRoachLoopTag = 102;
constexpr int kRoachWalkTag = 103;
constexpr std::uint8_t kShadowOpacity = 75;

Sprite* addPiece(Node* layer, const char* picture, Vec2 at, float rotation, int tag) {
  Ref<Sprite> s = Sprite::create(picture);
  s->setRotation(rotation);
  s->setPosition(at);
  return layer->addChild(s, 20, tag);
}

Sprite* addShadow(Node* layer, const char* picture, Vec2 at, float rotation, bool mirrored, bool tint, float drop,
                  int tag) {
  Ref<Sprite> s = Sprite::create(picture);
  s->setRotation(rotation);
  s->setFlippedX(mirrored);
  if (tint) s->setColor(Color3B::BLACK);
  s->setOpacity(kShadowOpacity);
  s->setPosition(at.x, at.y - drop * s->getContentSize().height);
  return layer->addChild(s, 19, tag);
}
}  // namespace

// Each sprite made for a row, shadows and vents included, carries the tag kPieceTag + row, so a
// whole row can be found again by its number. Returns the index in lines of the platform the
// player starts on.
int DisasterPlatform::createPlatforms(Node* layer) {
  const TowerPlan plan = generateTower(cellSize, rowUnit);
  // The pipes first and the caps after them, and the vents on top as their own sprites: pictures
  // of one kind follow each other in drawing order and go to the device together.
  for (const TowerPiece& piece : plan.pieces) {
    if (piece.kind != TowerPiece::Kind::pipe) continue;
    const int tag = kPieceTag + piece.row;
    addPiece(layer, "linep.png", piece.position, 90, tag);
    addShadow(layer, "linep.png", piece.position, 90, false, true, 0.5f, tag);
  }
  for (const TowerPiece& piece : plan.pieces) {
    if (piece.kind == TowerPiece::Kind::pipe) continue;
    const int tag = kPieceTag + piece.row;
    const bool start = piece.kind == TowerPiece::Kind::startCap;
    addPiece(layer, "anglep.png", piece.position, start ? 90 : -90, tag);
    addShadow(layer, "single0s.png", piece.position, 0, start, false, 1 / 6.3f, tag);
  }
  for (const TowerPiece& piece : plan.pieces) {
    if (!piece.vent) continue;
    Ref<Sprite> vent = Sprite::create("fanadd.png");
    vent->setPosition(piece.position);
    vent->setRotation(90);  // turned with the pipe it sits on
    layer->addChild(vent, 21, kPieceTag + piece.row);
  }
  lines = plan.lines;
  ventPositions = plan.vents;
  // The lines ascend by y, so the last one is the top platform. Raising the star's centre by half
  // its height makes it stand on the line; the action squeezes only its width to 0 and back.
  if (!lines.empty()) {
    Ref<Sprite> star = Sprite::create("star_on.png");
    const Line& top = lines.back();
    star->setPosition((top.left + top.right) / 2, top.y + star->getContentSize().height * star->getScaleY() / 2);
    star->runAction(RepeatForever::create(Sequence::create(EaseOut::create(ScaleTo::create(1, 0, 1), 1),
                                                           EaseIn::create(ScaleTo::create(1, 1, 1), 1))));
    goal = layer->addChild(star, 5000, kGoalTag);
  }
  return plan.startLine;
}

// Makes one fan and one cockroach for each band of five rows, 12 bands for the 60 rows. The
// player's box and position have to be set before this runs, because they decide where a roach may
// start.
void DisasterPlatform::createEnemies(Node* layer) {
  const float w = visibleSize.width, cs = float(cellSize);
  roachIdle = Animation::createWithSpriteFrames(getAnimation("cockroach/idle/cr_idle_%03d.png", 10), 0.1f);
  roachWalk = Animation::createWithSpriteFrames(getAnimation("cockroach/walk/cr_walk_%03d.png", 20), 0.05f);
  const float keepAway = 3 * player.box.size.height;
  for (int i = 0; i < 12; ++i) {
    int k = 5 * i + int(5 * randomUnit());
    // Rows 0 and 5 get no fan; 5 is the row the player starts on. With i = 1 a draw of 0 gives k =
    // 5, which becomes 6.
    if (k == 5 || k == 0) k = 1 + 5 * i;
    const float y = 1.5f * cs * float(k) + cs;
    const float delay = float(5 * randomUnit());
    for (bool shadow : {true, false}) {
      Ref<Sprite> fan = Sprite::create("fan.png");
      const float lift = shadow ? -cs / 4 : 0;
      fan->setPosition(-cs, y + lift);
      if (shadow) {
        fan->setColor(Color3B::BLACK);
        fan->setOpacity(kShadowOpacity);
      }
      Sprite* added = layer->addChild(fan, shadow ? 9 : 10);
      Ref<Action> flight = RepeatForever::create(
          Sequence::create(Spawn::create(MoveTo::create(3, Vec2(w + cs, y + lift)), RotateBy::create(3, 1800)),
                           Spawn::create(MoveTo::create(3, Vec2(-cs, y + lift)), RotateBy::create(3, -1800))));
      // An endless action has no end for a Sequence to wait on, so the flight is started from a
      // callback once the delay is over. The captured Ref keeps it alive until then.
      added->runAction(Sequence::create(DelayTime::create(delay),
                                        CallFunc::create([added, flight] { added->runAction(flight); })));
      // Only the blade is entered as an enemy, not its shadow. A 50 by 50 picture gets a hit size
      // of 30 by 30.
      if (!shadow) {
        const Size s = added->getContentSize();
        enemies.push_back({Enemy::kFan, added->getPosition(), Size(0.6f * s.width, 0.6f * s.height), added});
      }
    }

    Vec2 at;
    // Draws again until the roach is at least three player box heights away, in one of the five
    // rows of band i.
    do {
      at.x = w * float(randomUnit());
      at.y = 1.5f * cs * float(5 * i) + 1.5f * cs * float(int(5 * randomUnit())) + cs;
    } while (at.distance(player.position) < keepAway);
    Ref<Sprite> roach = roachIdle->getFrames().empty() ? Sprite::create()
                                                        : Sprite::createWithSpriteFrame(roachIdle->getFrames()[0].get());
    roach->setPosition(at);
    roach->setRotation(float(360 * randomUnit()));
    roach->setTag(kRoachIdleTag);
    if (!roachIdle->getFrames().empty()) {
      roach->runAction(RepeatForever::create(Animate::create(roachIdle.get())))->setTag(kRoachAnimationTag);
    }
    Sprite* added = layer->addChild(roach);
    const float pause = 3 + 2 * float(randomUnit());
    // The step comes before the pause, so a roach sets off as soon as the loop starts, then
    // changes between walking and resting every 3 to 5 seconds, a length drawn once for each
    // roach.
    added->runAction(RepeatForever::create(Sequence::create(CallFunc::create([this, added] { cockroachStep(added); }),
                                                            DelayTime::create(pause))))
        ->setTag(kRoachLoopTag);
    const Size s = added->getContentSize();
    enemies.push_back({Enemy::kCockroach, added->getPosition(), Size(0.6f * s.width, 0.6f * s.height), added});
  }
}

// Switches the roach between resting and walking, with the node's tag as the record of which it is
// doing.
void DisasterPlatform::cockroachStep(Sprite* roach) {
  if (roach->getTag() != kRoachIdleTag) {
    // Actions are stopped by tag because the loop that calls this method runs on the same node and
    // has to survive.
    roach->stopActionByTag(kRoachWalkTag);
    roach->setTag(kRoachIdleTag);
    roach->stopActionByTag(kRoachAnimationTag);
    if (!roachIdle->getFrames().empty()) {
      roach->runAction(RepeatForever::create(Animate::create(roachIdle.get())))->setTag(kRoachAnimationTag);
    }
    return;
  }
  roach->setTag(kRoachWalkingTag);
  roach->stopActionByTag(kRoachAnimationTag);
  if (!roachWalk->getFrames().empty()) {
    roach->runAction(RepeatForever::create(Animate::create(roachWalk.get())))->setTag(kRoachAnimationTag);
  }
  const Vec2 at = roach->getPosition();
  const float body = roach->getContentSize().width;
  const float keepAway = 2 * player.box.size.height;
  Vec2 d;
  // Takes the first of up to ten random directions whose next one-second step ends at least two
  // box heights from the player; when none does, the tenth is used. Outside the world the sign is
  // forced inward: at x = -5 a draw of -0.4 becomes 0.4.
  for (int draw = 0; draw < 10; ++draw) {
    d = Vec2(float(2 * randomUnit() - 1), float(2 * randomUnit() - 1));
    if (at.x < 0) d.x = std::fabs(d.x);
    if (at.x > worldSize.width) d.x = -std::fabs(d.x);
    if (at.y < 0) d.y = std::fabs(d.y);
    if (at.y > worldSize.height) d.y = -std::fabs(d.y);
    d = d.normalized();
    if ((at + d * body).distance(player.position) >= keepAway) break;
  }
  // With the arguments in this order the angle is measured clockwise from straight up: (1, 0)
  // gives 90 and (0, -1) gives 180.
  roach->setRotation(float(std::atan2(d.x, d.y) * 180 / M_PI));
  roach->runAction(RepeatForever::create(MoveBy::create(1, d * body)))->setTag(kRoachWalkTag);
}

// The emitter repeats an 8 second cycle: 2 seconds of waiting, an eruption, 6 seconds of puffing,
// then a stop. eruptSteam works on the member steam, which therefore has to be set before the
// first 2 seconds are over.
ParticleSystemQuad* DisasterPlatform::createSteam() {
  const float cs = float(cellSize);
  ParticleDef d;
  d.totalParticles = 25;
  d.texture = "water.png";
  d.additive = true;
  d.duration = kParticleDurationInfinity;
  d.positionType = ParticlePositionType::Relative;
  d.life = 1.5f;
  d.lifeVar = 0.4f;
  d.startSize = cs / 2;
  d.startSizeVar = cs / 8;
  d.endSize = cs;
  d.endSizeVar = cs / 4;
  d.gravity = Vec2(0, 50);
  d.angle = 0;
  d.angleVar = 360;
  d.speed = 10;
  d.speedVar = 3;
  d.radialAccel = 5;
  d.radialAccelVar = 3;
  d.startColor = Color4F(1, 1, 1, 0.8f);
  d.endColor = Color4F(1, 1, 1, 0.2f);
  d.posVar = Vec2(cs / 8, cs / 8);
  // 25 particles over 1.5 seconds is about 16.7 a second, enough to replace the ones that die.
  d.emissionRate = float(d.totalParticles) / d.life;
  if (isSound) Audio::preload("sound.ogg/flame.ogg");
  Ref<ParticleSystemQuad> emitter = ParticleSystemQuad::create(d);
  emitter->resetSystem();
  emitter->stopSystem();
  ParticleSystemQuad* added = worldLayer->addChild(emitter, 110);
  added->runAction(RepeatForever::create(Sequence::create(DelayTime::create(2), CallFunc::create([this] { eruptSteam(); }),
                                                          DelayTime::create(6),
                                                          CallFunc::create([added] { added->stopSystem(); }))));
  return added;
}

void DisasterPlatform::eruptSteam() {
  if (ventPositions.empty()) return;
  steam->resetSystem();
  const float bottom = worldCamera->getPositionY(), top = bottom + visibleSize.height;
  auto inView = [&](Vec2 v) { return v.y >= bottom && v.y <= top; };
  const int visible = int(std::count_if(ventPositions.begin(), ventPositions.end(), inView));
  Vec2 at;
  if (visible == 0) {
    at = ventPositions[std::min(ventPositions.size() - 1, size_t(randomUnit() * double(ventPositions.size())))];
  } else {
    int pick = visible == 1 ? 0 : std::min(visible - 1, int(randomUnit() * visible));
    // pick is lowered only for vents in view, because the test stops short of pick-- for the
    // others. With pick = 1 the first visible vent brings it to 0 and the second is taken.
    for (Vec2 v : ventPositions) {
      if (inView(v) && pick-- == 0) {
        at = v;
        break;
      }
    }
  }
  steam->setPosition(at);
  if (!steam->isActive()) steam->resetSystem();
  playEffect("sound.ogg/explosion.ogg");
}
