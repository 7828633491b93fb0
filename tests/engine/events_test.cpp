// Event dispatch: front-most first, fixed priorities around the scene graph, swallowing,
// pause/resume/remove for a node and its descendants, removal inside a handler, remove-all
// sparing the engine's listeners, keys that stop propagation.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"

using namespace engine;

namespace {

// Checks the order in which touches and keys reach their listeners by letting the listeners write
// to one string. SetUp runs a fresh scene and takes the director's dispatcher; a test then
// attaches listeners to nodes or fixed priorities, injects input through the harness and compares
// the log. The order of the entries is therefore the order of delivery. The scene and dispatcher
// pointers own nothing, so they are good just while the engine holds what they point to.
struct EventsTest : ::testing::Test {
  TestHarness h;
  Scene* scene = nullptr;
  EventDispatcher* d = nullptr;
  std::string log;
  void SetUp() override {
    auto s = Scene::create();
    scene = s.get();
    h.run(s);
    d = h.director().getEventDispatcher();
  }
  // name is a reference, but [=] copies the string into each callback, so the listener may outlive
  // the temporary it was named from. claim is what onTouchBegan returns: with false the listener
  // logs its b and hears no more of that touch, with true it goes on to m and e.
  Ref<EventListenerTouchOneByOne> recorder(const std::string& name, bool claim, bool swallow) {
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [=, this](Touch*, Event*) { log += name + "b "; return claim; };
    l->onTouchMoved = [=, this](Touch*, Event*) { log += name + "m "; };
    l->onTouchEnded = [=, this](Touch*, Event*) { log += name + "e "; };
    return l;
  }
};

// frontChild hangs under back, the node with the lower z, so tree order alone would put it behind
// front; its global z of 10 brings it first. Both fixed listeners are registered last, yet -5 runs
// before the scene graph and 5 after it.
TEST_F(EventsTest, FrontMostNodeFirstAndFixedPrioritiesAround) {
  Node* back = scene->addChild(Node::create(), 1);
  Node* front = scene->addChild(Node::create(), 2);
  Node* frontChild = back->addChild(Node::create());
  frontChild->setGlobalZOrder(10);  // drawn above everything
  d->addEventListenerWithSceneGraphPriority(recorder("back", false, false), back);
  d->addEventListenerWithSceneGraphPriority(recorder("front", false, false), front);
  d->addEventListenerWithSceneGraphPriority(recorder("top", false, false), frontChild);
  d->addEventListenerWithFixedPriority(recorder("late", false, false), 5);
  d->addEventListenerWithFixedPriority(recorder("early", false, false), -5);
  h.tap(10, 10);
  EXPECT_EQ(log, "earlyb topb frontb backb lateb ");
}

// b has the higher z, hears the touch first and swallows it, so a logs nothing although it would
// have claimed the touch too.
TEST_F(EventsTest, ClaimedTouchFollowsItsListenerAndSwallowingEndsTheDispatch) {
  Node* a = scene->addChild(Node::create(), 1);
  Node* b = scene->addChild(Node::create(), 2);
  d->addEventListenerWithSceneGraphPriority(recorder("a", true, false), a);
  d->addEventListenerWithSceneGraphPriority(recorder("b", true, true), b);
  h.touchDown(5, 5);
  h.touchMove(6, 6);
  h.touchUp(6, 6);
  h.advance(1);
  EXPECT_EQ(log, "bb bm be ");
}

TEST_F(EventsTest, ListenersThatGetATouchAreFixedWhenItBegins) {
  Node* n = scene->addChild(Node::create());
  d->addEventListenerWithSceneGraphPriority(recorder("first", true, false), n);
  h.touchDown(5, 5);
  h.advance(1);
  // This one joins while the finger is down and must not get an end without a begin. The first
  // listener does not swallow, so the silence here comes from the time of joining.
  d->addEventListenerWithSceneGraphPriority(recorder("late", true, false), n);
  h.touchUp(5, 5);
  h.advance(1);
  EXPECT_EQ(log, "firstb firste ");
}

TEST_F(EventsTest, PauseResumeAndRemoveCoverTheNodeAndItsDescendants) {
  Node* parent = scene->addChild(Node::create());
  Node* child = parent->addChild(Node::create());
  Node* other = scene->addChild(Node::create());
  d->addEventListenerWithSceneGraphPriority(recorder("p", false, false), parent);
  d->addEventListenerWithSceneGraphPriority(recorder("c", false, false), child);
  d->addEventListenerWithSceneGraphPriority(recorder("o", false, false), other);
  // The true argument takes in the descendants, so c falls silent with p. The pause applies to the
  // listeners present now and not to the node, which is why n, added to the same child later, is
  // heard.
  d->pauseEventListenersForTarget(parent, true);
  // Added after the pause: starts active.
  d->addEventListenerWithSceneGraphPriority(recorder("n", false, false), child);
  h.tap(1, 1);
  EXPECT_EQ(log, "ob nb ");
  log.clear();
  // With all four active the log shows the whole order: the later sibling first, then the child
  // before its parent, and on the child the later registration n before c.
  d->resumeEventListenersForTarget(parent, true);
  h.tap(1, 1);
  EXPECT_EQ(log, "ob nb cb pb ");
  log.clear();
  d->removeEventListenersForTarget(parent, true);
  h.tap(1, 1);
  EXPECT_EQ(log, "ob ");
}

TEST_F(EventsTest, ListenerRemovedInsideItsOwnHandlerAndOneAddedThereAreSafe) {
  Node* n = scene->addChild(Node::create());
  auto self = EventListenerTouchOneByOne::create();
  // The handler captures by reference and self is reset before the tap, so it needs this plain
  // pointer to name its own listener.
  EventListener* raw = self.get();
  self->onTouchBegan = [&](Touch*, Event*) {
    log += "self ";
    // This gives up the dispatcher's reference while the callback is still running, and the next
    // statement still reads d and n through the lambda. The listener has to stay alive until the
    // callback returns.
    d->removeEventListener(raw);
    d->addEventListenerWithSceneGraphPriority(recorder("added", false, false), n);
    return false;
  };
  d->addEventListenerWithSceneGraphPriority(self, n);
  d->addEventListenerWithSceneGraphPriority(recorder("later", false, false), scene);
  self.reset();  // the dispatcher holds the only reference now
  h.tap(1, 1);
  EXPECT_EQ(log, "self laterb ");
  log.clear();
  // The first tap passed over the listener that was added during it. This one finds it ahead of
  // the scene's listener, because n is a child of the scene.
  h.tap(1, 1);
  EXPECT_EQ(log, "addedb laterb ");
}

TEST_F(EventsTest, RemoveAllSparesTheEngineOwnListeners) {
  auto mine = recorder("engine", false, false);
  mine->setEngineOwned(true);
  d->addEventListenerWithFixedPriority(mine, -1);
  d->addEventListenerWithSceneGraphPriority(recorder("game", false, false), scene);
  d->removeAllEventListeners();
  h.tap(1, 1);
  EXPECT_EQ(log, "engineb ");
}

// Just the release callbacks are set, so a key adds one entry per listener. b is in front with z
// 2: Space passes it and reaches a, giving b59 a59, while Back stops there and gives b6 alone.
TEST_F(EventsTest, KeyHandlerThatStopsTheEventEndsItsDispatch) {
  Node* a = scene->addChild(Node::create(), 1);
  Node* b = scene->addChild(Node::create(), 2);
  auto keyA = EventListenerKeyboard::create();
  keyA->onKeyReleased = [&](KeyCode k, Event*) { log += "a" + std::to_string(static_cast<int>(k)) + " "; };
  auto keyB = EventListenerKeyboard::create();
  keyB->onKeyReleased = [&](KeyCode k, Event* e) {
    log += "b" + std::to_string(static_cast<int>(k)) + " ";
    if (k == KeyCode::Back) e->stopPropagation();
  };
  d->addEventListenerWithSceneGraphPriority(keyA, a);
  d->addEventListenerWithSceneGraphPriority(keyB, b);
  h.key(KeyCode::Space);
  h.keyBack();
  EXPECT_EQ(log, "b59 a59 b6 ");
}

TEST_F(EventsTest, AllAtOnceListenersSeeEveryTouch) {
  auto multi = EventListenerTouchAllAtOnce::create();
  // Only the first touch of the list is logged. Both ids appear in the expected log, so the two
  // touches must arrive in separate calls.
  multi->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) { log += "B" + std::to_string(t[0]->getId()) + " "; };
  multi->onTouchesEnded = [&](const std::vector<Touch*>& t, Event*) { log += "E" + std::to_string(t[0]->getId()) + " "; };
  d->addEventListenerWithSceneGraphPriority(multi, scene);
  h.touchDown(1, 1, 0);
  h.touchDown(2, 2, 1);
  h.touchUp(1, 1, 0);
  h.touchUp(2, 2, 1);
  h.advance(1);
  EXPECT_EQ(log, "B0 B1 E0 E1 ");
}

TEST_F(EventsTest, ListenersOfNodesOffTheRunningSceneHearNothing) {
  // The Ref keeps the node alive after it leaves the scene, so the final count of zero comes from
  // the cleanup and not from the node's destruction. The listener is registered once, while the
  // node is loose, and joining the scene is enough to make it heard.
  Ref<Node> loose = Node::create();
  d->addEventListenerWithSceneGraphPriority(recorder("loose", true, false), loose.get());
  h.tap(1, 1);
  EXPECT_EQ(log, "");
  scene->addChild(loose);
  h.tap(1, 1);
  EXPECT_EQ(log, "looseb loosee ");
  loose->removeFromParentAndCleanup(true);  // cleanup removes its listeners
  EXPECT_EQ(d->listenerCount(), 0u);
}

// Points count y upwards and frame pixels count it from the top, so pixel (720, 0) is the top
// right corner: 720 / 2 = 360 across and the full 640 up.
TEST_F(EventsTest, TouchLocationsAreInPointsOfTheVisibleArea) {
  Vec2 at;
  auto l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch* t, Event*) { at = t->getLocation(); return true; };
  d->addEventListenerWithSceneGraphPriority(l, scene);
  h.tap(123, 456);
  EXPECT_EQ(at, Vec2(123, 456));
  // A frame pixel converts through the fixed-width design resolution (720 px for 360 points).
  EXPECT_EQ(h.director().convertToGL(Vec2(720, 0)), Vec2(360, 640));
}

}  // namespace

namespace {

TEST_F(EventsTest, AHandlerThatReplacesTheSceneEndsTheDispatchAndTheFramesInput) {
  Node* a = scene->addChild(Node::create(), 1);
  auto leave = EventListenerKeyboard::create();
  leave->onKeyReleased = [&](KeyCode, Event*) {
    log += "leave ";
    h.director().replaceScene(Scene::create());
  };
  auto other = EventListenerKeyboard::create();
  other->onKeyReleased = [&](KeyCode, Event*) { log += "other "; };
  d->addEventListenerWithSceneGraphPriority(leave, a);
  d->addEventListenerWithSceneGraphPriority(other, scene);
  // Two key releases wait for the same frame. The first reaches the front listener, which replaces
  // the scene; neither the scene's own listener nor the second release may be delivered after
  // that, so one entry is logged.
  h.director().queueKey(KeyCode::Back, false);
  h.director().queueKey(KeyCode::Back, false);
  h.advance(1);
  EXPECT_EQ(log, "leave ");
  // The new scene is in place after this update. The old one may be gone by then, so the pointer
  // is compared and not followed.
  h.advance(1);
  EXPECT_NE(h.runningScene(), scene);
}

}  // namespace
