// The tree game's set-up, the paddle, the ball and its contacts, the win and the finish.
#include "bonus/tree/disaster_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bonus/bonus_notice.h"
#include "bonus/bonus_random.h"
#include "bonus/tree/tree_shape.h"
#include "core/background_nodes.h"
#include "core/prefs.h"
#include "core/switches.h"
#include "core/texts.h"
#include "engine/base/clock.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/ui/focus_ring.h"
#include "engine/text/label.h"
#include "engine/2d/sprite.h"

using namespace engine;

namespace {
constexpr Color4F kTrunkColour{240 / 255.f, 144 / 255.f, 24 / 255.f, 1};
constexpr Color4F kBranchColour{46 / 255.f, 150 / 255.f, 72 / 255.f, 1};
constexpr Color4F kKnotColour{kBonusGray.r / 255.f, kBonusGray.g / 255.f, kBonusGray.b / 255.f, 1};
constexpr Color4F kStringColour{0.86f, 0.86f, 0.8f, 1};
constexpr int kStarCount = 30;
constexpr float kLampRadius = 12;
constexpr PhysicsMaterial kBorderMaterial{0.1f, 0.8f, 0.1f};
constexpr PhysicsMaterial kPaddleMaterial{0.1f, 1.5f, 0.1f};
constexpr PhysicsMaterial kBallMaterial{0.1f, 1, 0.5f};
constexpr PhysicsMaterial kAnchorMaterial{0.1f, 0.5f, 0.5f};
constexpr PhysicsMaterial kLampMaterial{0.1f, 1, 0.5f};
}  // namespace

bool DisasterTree::init() {
  if (!initBonus(kSceneTag, kScreenCode)) return false;
  PhysicsWorld* physics = addPhysicsWorld();
  physics->setGravity(Vec2(0, -98));
  physics->setDebugJointColor(kStringColour);
  const float w = visibleSize.width, h = visibleSize.height;
  treeBase = Vec2(w / 2, h / 4);

  addSky();
  tree_ = addChild(generateChristmasTree(treeBase));
  // The strings hang in front of the branches and behind the lamps.
  reorderChild(physics->getDebugNode(), 0);
  addBorder();
  lampPositions = pickLampPositions(lampChoices(), [this](Vec2 p) {
    ++unlitLamps;
    addLamp(p);
  });
  litLamp_ = Sprite::create("lamp_lit.png");
  addPaddle();
  addBall();
  listen();
  createSnowEffect();

  playMusic("sound.ogg/musicny.ogg");
  if (isMusic) Audio::preload("sound.ogg/musicwin.ogg");
  scheduleUpdate();
  addLampCount();
  // The first time: what to do, while the ball falls, and the paddle's drag drawn on it. With no
  // intro to sit through, having seen this is the game's "seen".
  setBonusGame(kTree);
  const BonusControl drag{BonusControl::Drag, paddle_->getPosition(), w / 4, {CardKey::Left, CardKey::Right}};
  if (showGoal(tr("Touch every lamp with the ball"), drag, Vec2(w / 2, 0.62f * h), 0.2f, kGoalSeconds)) {
    runAction(Sequence::create({DelayTime::create(kGoalSeconds), CallFunc::create([this] { introDone(); })}));
  }
  return true;
}

void DisasterTree::addLampCount() {
  Ref<Label> count = Label::createWithTTF("", kDefaultFontFile, 20);
  count->enableOutline(Color4B(20, 24, 40, 255), 2);
  count->setAnchorPoint(Vec2(0, 1));
  count->setPosition(10, visibleSize.height - 8);
  lampCount_ = addChild(count, 5001);
  showLampsLeft();
}

void DisasterTree::showLampsLeft() {
  if (lampCount_) lampCount_->setString(fillText(tr("Lamps left: {0}"), std::max(0, unlitLamps)));
}

// --- Set-up -----------------------------------------------------------------------------------

void DisasterTree::addSky() {
  const float w = visibleSize.width, h = visibleSize.height;
  Ref<DrawNode> sky = generateBGGradient(int(w), int(h), 0, 0, 320, 1, 0.3f);
  for (int i = 0; i < kStarCount; ++i) {
    const float grey = random01(), x = random01(), y = random01(), radius = random01();
    const float m = float(int(100 * grey + 100)) / 255.f;
    sky->drawDot(Vec2(w * x, h * y), 2 * radius, Color4F(m, m, m, 1));
  }
  sky_ = addChild(sky, -1);
  addRoofAndWall(sky_);
}

void DisasterTree::addRoofAndWall(Node* sky) {
  const float w = visibleSize.width, h = visibleSize.height;
  auto piece = [sky](const char* file, float sx, float sy, Vec2 at) {
    Ref<Sprite> s = Sprite::create(file);
    // Anchored at the top left, so the position of an unmirrored piece is its top left corner and
    // the rows are laid downward from h / 4.
    s->setAnchorPoint(Vec2(0, 1));
    s->setColor(kBonusGray);
    s->setScale(sx, sy);
    s->setPosition(at);
    sky->addChild(s);
  };
  const float sh = Sprite::create("roof_side.png")->getContentSize().height;
  if (sh <= 0) return;
  // A whole number of cells is scaled to fill the width: for w = 640 and a cell of 100, n = 6 and
  // s = 1.067, which makes each cell about 106.7 wide.
  const int n = std::max(1, int(w / sh));
  const float s = (w / float(n)) / sh;
  // Side by side at their own width (on phones that is the cell; on squarer screens the cell
  // is smaller and would leave a gap at the right).
  for (int i = 1; i < n; ++i) piece("roof_base.png", s, s, Vec2(s * sh * float(i) - s * sh / 2, h / 4));
  piece("roof_side.png", s, s, Vec2(0, h / 4));
  // A negative x scale mirrors the piece about its anchor, so it reaches left from x = w and
  // closes the right end.
  piece("roof_side.png", -s, s, Vec2(w, h / 4));

  const float rh = s * sh;
  const Size wall = Sprite::create("wal_back.png")->getContentSize();
  if (wall.width <= 0 || wall.height <= 0) return;
  const int m = std::max(1, int(w / wall.width));
  // The wall is inset by half a roof cell on each side, so m pictures share w - rh. The row count
  // below is rounded up, letting the last row run past the bottom edge rather than leave a gap.
  const float t = ((w - rh) / float(m)) / wall.width;
  const int rows = int(std::ceil((h / 4 - rh) / (t * wall.height)));
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < m; ++i) {
      piece("wal_back.png", t, t, Vec2(rh / 2 + t * wall.width * float(i), h / 4 - rh - t * wall.height * float(j)));
    }
  }
}

// Besides drawing, this fills lampCandidates with both ends of each step, so a second call would
// enter them twice.
Ref<DrawNode> DisasterTree::generateChristmasTree(Vec2 base) {
  Ref<DrawNode> tree = DrawNode::create();
  tree->setLineWidth(2);
  const ChristmasTreeShape shape = christmasTreeShape(base, visibleSize.width, visibleSize.height);
  tree->drawSolidPoly(shape.trunk, 4, kTrunkColour);
  for (const TreeTier& tier : shape.tiers) {
    tree->drawSolidCircle(tier.knot, 5, 0, 8, kKnotColour);
    for (std::size_t i = 0; i < tier.steps.size(); ++i) {
      const TreeStep& s = tier.steps[i];
      lampCandidates.push_back(s.left);
      lampCandidates.push_back(s.right);
      tree->drawSolidCircle(s.left, 5, 0, 8, kBranchColour);
      tree->drawSolidCircle(s.right, 5, 0, 8, kBranchColour);
      // A branch piece is a triangle from the previous step's point to an upright edge 20 units
      // high at this one, so the first step, with nothing before it, gets only its circles.
      if (i == 0) continue;
      const TreeStep& before = tier.steps[i - 1];
      tree->drawTriangle(before.left, Vec2(s.left.x, s.left.y - 10), Vec2(s.left.x, s.left.y + 10), kBranchColour);
      tree->drawTriangle(before.right, Vec2(s.right.x, s.right.y - 10), Vec2(s.right.x, s.right.y + 10),
                         kBranchColour);
    }
  }

  Ref<Sprite> off = Sprite::create("star_off.png");
  const float starY = shape.top - off->getContentSize().height / 2;
  off->setPosition(base.x, starY);
  tree->addChild(off);
  Ref<Sprite> on = Sprite::create("star_on.png");
  // The lit star covers the unlit one at the same spot. win hands treeStar_ to flyStar, while the
  // unlit star stays part of the tree.
  on->setPosition(base.x, starY);
  treeStar_ = tree->addChild(on);
  return tree;
}

void DisasterTree::addBorder() {
  const float w = visibleSize.width, h = visibleSize.height;
  Node* frame = addChild(Node::create());
  frame->setPosition(w / 2, h / 2);
  Ref<PhysicsBody> body = PhysicsBody::createEdgeBox(Size(w, h), kBorderMaterial, 1);
  // Asks for contacts with the border to be reported: a ball that falls past the paddle is noticed
  // in onContactBegin when it touches the bottom edge.
  body->setContactTestBitmask(kPhysicsAllBits);
  world()->addBody(frame, body);
}

void DisasterTree::addLamp(Vec2 point) {
  Node* anchor = addChild(Node::create());
  anchor->setPosition(point);
  Ref<PhysicsBody> anchorBody = PhysicsBody::createEdgeBox(Size(1, 1), kAnchorMaterial, 1);
  // The anchor collides with nothing; it only holds the fixed end of the string.
  anchorBody->setCollisionBitmask(0);
  world()->addBody(anchor, anchorBody);

  Ref<Sprite> lamp = Sprite::create("center.png");
  lamp->setPosition(point);
  // The picture covers the lamp's circle, so the ball touches what the player sees.
  if (lamp->getContentSize().width > 0) lamp->setScale(2 * kLampRadius / lamp->getContentSize().width);
  lamp->setTag(kUnlitLampTag);
  Sprite* placed = addChild(lamp);
  Ref<PhysicsBody> body = PhysicsBody::createCircle(kLampRadius, kLampMaterial);
  body->setMass(200);
  body->setLinearDamping(0.05f);
  const int i = std::rand() % 201 - 100;
  const int j = std::rand() % 201 - 100;
  body->setVelocity(Vec2(float(i), float(j)));
  body->setContactTestBitmask(kPhysicsAllBits);
  world()->addBody(placed, body);

  // The lamp moves freely within 35 units of its anchor and is held back only at that distance,
  // like a slack string. Both ends are tied at the body centres.
  Ref<PhysicsJointLimit> string = PhysicsJointLimit::create(anchorBody.get(), body.get(), Vec2(), Vec2(), 0, 35);
  string->setCollisionEnable(false);
  world()->addJoint(string);
  lamps_.push_back(placed);
}

void DisasterTree::addPaddle() {
  paddleY = int(visibleSize.height / 8);
  Ref<Sprite> tube = Sprite::create("tube_01.png");
  tube->setPosition(visibleSize.width / 2, float(paddleY));
  tube->setScaleY(0.5f);
  paddle_ = addChild(tube);
  const Size size = tube->getContentSize();
  // The content size leaves out the node's scale, so the 0.5 is applied again here to match the
  // tube as drawn.
  Ref<PhysicsBody> body = PhysicsBody::createBox(Size(size.width, size.height * 0.5f), kPaddleMaterial);
  // A kinematic body is not moved by gravity or by the ball's hits, so the paddle stays where
  // movePaddleTo puts it.
  body->setType(PhysicsBodyType::Kinematic);
  body->setContactTestBitmask(kPhysicsAllBits);
  world()->addBody(paddle_, body);
  paddleBody_ = body.get();
}

void DisasterTree::addBall() {
  Ref<Sprite> fan = Sprite::create("fan.png");
  fan->setPosition(visibleSize.width / 2, visibleSize.height / 2);
  fan->setTag(kBallTag);
  ball_ = addChild(fan);
  Ref<PhysicsBody> body = PhysicsBody::createCircle(10, kBallMaterial);
  body->setMass(50);
  // At 60 steps a second a speed of 500 is about 8.3 units a step, less than the ball's radius of
  // 10.
  body->setVelocityLimit(500);
  body->setContactTestBitmask(kPhysicsAllBits);
  world()->addBody(ball_, body);
  ballBody_ = body.get();
  // The check runs as an action of the ball itself, so it ends when dropBall removes the ball.
  ball_->runAction(RepeatForever::create(
      Sequence::create({DelayTime::create(1), CallFunc::create([this] { checkEscape(); })})));
}

void DisasterTree::listen() {
  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  Ref<EventListenerPhysicsContact> contacts = EventListenerPhysicsContact::create();
  contacts->onContactBegin = [this](PhysicsContact& c) { return onContactBegin(c); };
  dispatcher->addEventListenerWithSceneGraphPriority(contacts, this);

  Ref<EventListenerTouchOneByOne> touches = EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(false);
  touches->onTouchBegan = [this](Touch* t, Event* e) { return onTaxiTouchBegan(t, e); };
  touches->onTouchMoved = [this](Touch* t, Event* e) { onTaxiTouchMoved(t, e); };
  touches->onTouchEnded = [this](Touch* t, Event* e) { onTaxiTouchEnded(t, e); };
  touches->onTouchCancelled = [this](Touch* t, Event* e) { onTaxiTouchEnded(t, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(touches, this);

  listenForBackKey();
  Ref<EventListenerKeyboard> arrows = EventListenerKeyboard::create();
  arrows->onKeyPressed = [this](KeyCode key, Event*) { onArrowKey(key, true); };
  arrows->onKeyReleased = [this](KeyCode key, Event*) { onArrowKey(key, false); };
  dispatcher->addEventListenerWithSceneGraphPriority(arrows, this);
}

// --- Play -------------------------------------------------------------------------------------

bool DisasterTree::onTaxiTouchBegan(Touch* touch, Event*) {
  // A touch that begins off the paddle is accepted too, but dragging stays false, so sliding onto
  // the paddle later does not pick it up.
  dragging = paddle_ && paddle_->getBoundingBox().containsPoint(touch->getLocation());
  return true;
}

bool DisasterTree::onTaxiTouchMoved(Touch* touch, Event*) {
  if (dragging && paddle_) movePaddleTo(touch->getLocation().x);
  return true;
}

bool DisasterTree::onTaxiTouchEnded(Touch*, Event*) {
  dragging = false;
  return true;
}

void DisasterTree::movePaddleTo(float x) {
  const float half = paddle_->getBoundingBox().size.width / 2;
  // The max keeps the upper bound from dropping below the lower one on a narrow screen, which
  // std::clamp does not allow. A paddle 120 wide on a screen of 640 keeps its centre between 60
  // and 580.
  paddle_->setPosition(std::clamp(x, half, std::max(half, visibleSize.width - half)), float(paddleY));
}

void DisasterTree::onArrowKey(KeyCode key, bool pressed) {
  if (key == KeyCode::LeftArrow) leftHeld_ = pressed;
  if (key == KeyCode::RightArrow) rightHeld_ = pressed;
}

void DisasterTree::update(float dt) {
  // Both keys held together give 0, and the paddle stands still.
  const int direction = int(rightHeld_) - int(leftHeld_);
  if (direction != 0 && paddle_ && !finished_) {
    movePaddleTo(paddle_->getPositionX() + float(direction) * kPaddleKeySpeed * dt);
  }
}

bool DisasterTree::onContactBegin(PhysicsContact& contact) {
  Node* a = contact.nodeA;
  Node* b = contact.nodeB;
  if (!a || !b) return true;
  auto isLamp = [](const Node* n) { return n->getTag() == kUnlitLampTag || n->getTag() == kLitLampTag; };
  Node* theBall = a->getTag() == kBallTag ? a : b->getTag() == kBallTag ? b : nullptr;
  Node* lamp = isLamp(a) ? a : isLamp(b) ? b : nullptr;
  const Vec2 point = contact.pointCount > 0 ? contact.point : (a->getPosition() + b->getPosition()) * 0.5f;

  if (theBall && lamp && lamp->getTag() == kUnlitLampTag) {
    --unlitLamps;
    lamp->setTag(kLitLampTag);
    createConvertEffect(lamp->getPosition());
    if (auto* sprite = dynamic_cast<Sprite*>(lamp)) {
      if (SpriteFrame* frame = litLamp_->getSpriteFrame()) {
        sprite->setSpriteFrame(frame);
      } else {
        sprite->setTexture(litLamp_->getTexture());
      }
    }
    playEffect("sound.ogg/hint.ogg");
    showLampsLeft();
    if (unlitLamps < 1) {
      createConvertEffect(theBall->getPosition());
      dropBall();
      win();
      return true;
    }
  }
  if (!theBall) return true;
  if (paddle_ && ball_) {
    if (ball_->getPositionY() < paddle_->getPositionY() - paddle_->getContentSize().height / 2) {
      createConvertEffect(ball_->getPosition());
      dropBall();
      playEffect("sound.ogg/explosion.ogg");
      finish();
    } else {
      playEffect("sound.ogg/sparks.ogg");
      createClashEffect(point);
    }
  }
  return true;
}

// Catches a ball that left the screen without a contact that ended the game. A centre exactly on
// an edge is still in play.
void DisasterTree::checkEscape() {
  if (!ball_) return;
  const Vec2 p = ball_->getPosition();
  if (p.x >= 0 && p.x <= visibleSize.width && p.y >= 0 && p.y <= visibleSize.height) return;
  ball_->stopAllActions();
  createConvertEffect(p);
  dropBall();
  playEffect("sound.ogg/explosion.ogg");
  finish();
}

// Clearing the pointers lets the other methods test ball_ for a ball in play, and turns a second
// call into a no-op.
void DisasterTree::dropBall() {
  if (!ball_) return;
  world()->removeBody(ballBody_);
  ball_->removeFromParent();
  ball_ = nullptr;
  ballBody_ = nullptr;
}

// --- End --------------------------------------------------------------------------------------

void DisasterTree::win() {
  BonusScene::win();
  if (ball_) {
    createConvertEffect(ball_->getPosition());
    dropBall();
  }
  // finish is handed over as a callback, so a win reaches the common ending through flyStar.
  flyStar(treeStar_, [this] { snowFlash(); }, [this] { finish(); });
}

int DisasterTree::greetingYear(std::int64_t epochSeconds) {
  const std::time_t at = std::time_t(epochSeconds);
  std::tm local{};
  if (!::localtime_r(&at, &local)) return 1970;
  return local.tm_year + 1900 + (local.tm_mon == 11 ? 1 : 0);
}

void DisasterTree::finish() {
  if (finished_) return;
  finished_ = true;
  Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
  dragging = leftHeld_ = rightHeld_ = false;
  const float w = visibleSize.width, h = visibleSize.height;

  const std::string text = fillText(tr("Happy New Year!\n{0}"), greetingYear(wallClockSeconds()));
  Ref<Label> greeting = Label::createWithTTF(text, kDefaultFontFile, 36, Size(), TextHAlignment::Center);
  greeting->enableOutline(Color4B(240, 144, 24, 255), 2);
  greeting->setOpacity(0);
  greeting->setPosition(w / 2, (h / 4 + float(paddleY)) / 2);
  greeting_ = addChild(greeting, 5001);
  greeting->runAction(Sequence::create({DelayTime::create(2), FadeIn::create(1)}));
  // Just above the roof, over the trunk: clear of the greeting below and the star's flight above.
  showEnding(reward != 0 ? tr("Every lamp is lit! +1 coin") : tr("The ball fell"), reward != 0, Vec2(w / 2, h / 4 + 48), 3);
  tapToContinue_ = tapToContinueLabel();

  if (paddle_) {
    world()->removeBody(paddleBody_);
    paddle_->removeFromParent();
    paddle_ = nullptr;
    paddleBody_ = nullptr;
  }
  prefsCrypted->reserved1084 = std::uint8_t(prefsCrypted->currentLevel & 0xFF);
}

bool DisasterTree::focusTargets(FocusList& list) {
  // Until finish has made the label there is nothing to focus, and the list is left as it was.
  if (!finishListening() || !tapToContinue_) return false;
  list.add(tapToContinue_);
  return true;
}

// Only the drawing of the strings stops; the joints go on holding the lamps.
void DisasterTree::stopLoops() { world()->setDebugDrawMask(kPhysicsDebugDrawNone); }
