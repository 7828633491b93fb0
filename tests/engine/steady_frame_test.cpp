// A steady scene allocates nothing per frame: updates (actions, timers, update handlers) and
// drawing reuse their buffers once the first frames have sized them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/2d/draw_node.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/io/file_utils.h"
#include "engine/ui/focus_ring.h"
#include "engine/text/label.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"
#include "engine/2d/sprite.h"
#include "engine/testing/test_harness.h"
#include "engine/render/texture.h"

#include "tests/support/counting_new.h"  // the one replacement in this test program

using namespace engine;

namespace {

Image checker(Color4B c) {
  Image img;
  img.width = img.height = 16;
  img.rgba.assign(16 * 16 * 4, 255);
  for (int i = 0; i < 16 * 16; ++i) {
    img.rgba[i * 4] = c.r;
    img.rgba[i * 4 + 1] = c.g;
    img.rgba[i * 4 + 2] = c.b;
  }
  return img;
}

TEST(SteadyFrame, UpdatesAndDrawingAllocateNothing) {
  TestHarness h;
  auto scene = Scene::create();
  TextureCache* cache = h.director().getTextureCache();
  Texture* a = cache->addImage(checker(Color4B::RED), "a");
  Texture* b = cache->addImage(checker(Color4B::BLUE), "b");
  int ticks = 0;
  for (int i = 0; i < 200; ++i) {
    auto s = Sprite::createWithTexture(i % 3 ? a : b);
    s->setPosition(static_cast<float>(i % 20) * 18, static_cast<float>(i / 20) * 30);
    if (i % 7 == 0) s->setGlobalZOrder(1);
    if (i % 5 == 0) s->setColor(Color3B(0, 255, 0));
    s->runAction(RepeatForever::create(
        Sequence::create(EaseBackInOut::create(RotateBy::create(0.5f, 90)), CallFunc::create([&ticks] { ++ticks; }))));
    scene->addChild(s);
  }
  auto dn = DrawNode::create();
  dn->drawSolidCircle(Vec2(100, 300), 40, 0, 32, Color4F(1, 1, 0, 1));
  scene->addChild(dn);
  auto label = Label::createWithTTF("Steady", FLUMO_BINARY_DIR "/assets/fonts/Roboto-Regular.ttf", 20);
  label->setPosition(180, 600);
  scene->addChild(label);
  scene->schedule([&ticks](float) { ++ticks; }, 0.1f, "timer");
  auto touch = EventListenerTouchOneByOne::create();
  int moves = 0;
  touch->onTouchBegan = [](Touch*, Event*) { return true; };
  touch->onTouchMoved = [&moves](Touch*, Event*) { ++moves; };
  h.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene.get());
  h.run(scene);
  // A finger held down and dragged the whole time: input is part of the steady state.
  h.touchDown(100, 100);
  for (int i = 0; i < 40; ++i) {  // long enough for every buffer to reach its size
    h.touchMove(100.f + i, 100);
    h.advance(1);
    h.director().render();
  }
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < 120; ++i) {
    h.director().queueTouch(EventTouch::EventCode::Moved, 0, Vec2(140.f + i, 100));
    h.director().update(1.0f / 60);
    h.director().render();
  }
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_EQ(moves, 160);
  EXPECT_GT(ticks, 400);
}

// A screen of buttons for the keyboard cursor.
class ButtonRow : public Scene {
 public:
  std::vector<Node*> buttons;
  bool focusTargets(FocusList& list) override {
    for (Node* b : buttons) list.add(b);
    return true;
  }
};

TEST(SteadyFrame, TheKeyboardCursorAllocatesNothingWhileItFollowsAMovingButton) {
  TestHarness h;
  Ref<ButtonRow> scene(new ButtonRow());
  ASSERT_TRUE(scene->init());
  for (int i = 0; i < 10; ++i) {
    auto b = Node::create();
    b->setContentSize(Size(30, 30));
    b->setPosition(10.f + 34 * i, 300);
    scene->buttons.push_back(scene->addChild(b));
  }
  // The first button, where the cursor starts, keeps moving: its frame is drawn anew each time.
  scene->buttons[0]->runAction(RepeatForever::create(
      Sequence::create(MoveBy::create(0.5f, Vec2(0, 40)), MoveBy::create(0.5f, Vec2(0, -40)))));
  h.run(scene);
  h.key(KeyCode::Tab);
  ASSERT_TRUE(focusRing().isShown());
  for (int i = 0; i < 40; ++i) {
    h.advance(1);
    h.director().render();
  }
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < 120; ++i) {
    h.director().update(1.0f / 60);
    h.director().render();
  }
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_EQ(focusRing().focusedNode(), scene->buttons[0]);
}

// Balls bouncing in a box with strings drawn and every contact heard (by two listeners, so the
// dispatch sorts them): once the world has sized its buffers, a step allocates nothing.
TEST(SteadyFrame, APhysicsWorldWithContactsAllocatesNothing) {
  TestHarness h;
  auto scene = Scene::createWithPhysics();
  PhysicsWorld* world = scene->getPhysicsWorld();
  Node* box = scene->addChild(Node::create());
  box->setPosition(180, 320);
  auto walls = PhysicsBody::createEdgeBox(Size(360, 640), {0.1f, 1, 0.1f}, 1);
  walls->setContactTestBitmask(kPhysicsAllBits);
  world->addBody(box, walls);
  PhysicsBody* previous = nullptr;
  for (int i = 0; i < 12; ++i) {
    Node* n = scene->addChild(Node::create());
    n->setPosition(30.f + 25 * i, 100.f + 37 * (i % 5));
    auto ball = PhysicsBody::createCircle(10, {0.1f, 1, 0.5f});
    ball->setMass(50);
    ball->setVelocityLimit(500);
    ball->setLinearDamping(0.05f);
    ball->setVelocity(Vec2(float(i * 31 % 200) - 100, 300));
    ball->setContactTestBitmask(kPhysicsAllBits);
    world->addBody(n, ball);
    if (previous) world->addJoint(PhysicsJointLimit::create(previous, ball.get(), Vec2(), Vec2(), 0, 60));
    previous = ball.get();
  }
  int contacts = 0;
  for (int i = 0; i < 2; ++i) {
    auto l = EventListenerPhysicsContact::create();
    l->onContactBegin = [&contacts](PhysicsContact&) {
      ++contacts;
      return true;
    };
    h.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene.get());
  }
  h.run(scene);
  for (int i = 0; i < 600; ++i) {
    h.director().update(1.0f / 60);
    h.director().render();
  }
  const int before = contacts;
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < 300; ++i) {
    h.director().update(1.0f / 60);
    h.director().render();
  }
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_GT(contacts, before + 20);
}

}  // namespace

namespace engine {
namespace {

// A crackle played many times a second beside a loop, on the silent backend (whose voices run
// out and make room) and on the mixer: once the first plays have found the files, nothing is
// allocated, and the loop keeps playing.
TEST(SteadyFrame, PlayingASoundAgainAndAgainAllocatesNothing) {
  TestHarness h;  // headless: the mixer opens on SDL's dummy driver
  setSearchPaths({FLUMO_BINARY_DIR "/assets/"});
  Audio::keepRecord(false);
  for (bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "silent" : "mixer");
    Audio::end();
    Audio::forceNullBackend(silent);
    const int loop = Audio::play("sound.ogg/flame.ogg", true, 0.8f);
    ASSERT_NE(loop, Audio::kInvalidId);
    const int warmUp = silent ? 200 : 20;  // past the silent backend's voices; well within the mixer's
    for (int i = 0; i < warmUp; ++i) Audio::play("sound.ogg/trans_hit.ogg");
    gAllocations = 0;
    gCounting = true;
    int played = 0;
    for (int i = 0; i < 40; ++i) {
      const int id = Audio::play("sound.ogg/trans_hit.ogg");
      played += id != Audio::kInvalidId;
      Audio::setVolume(id, 0.5f);
      Audio::pause(loop);
      Audio::resume(loop);
    }
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(played, 40);
    EXPECT_EQ(Audio::getState(loop), AudioState::Playing);
    Audio::stopAll();
    EXPECT_EQ(Audio::activeCount(), 0);
  }
  Audio::end();
  Audio::forceNullBackend(false);
  Audio::keepRecord(true);
}

}  // namespace
}  // namespace engine
