// The physics world on the headless director: bounces with the shapes' restitution products,
// limit joints, the velocity limit and damping, contact-test masks, removal from inside a
// contact callback, followers and debug lines, misuse that only logs, and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/2d/draw_node.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/base/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"

namespace engine {
namespace {

// Runs small physics scenes step by step and checks velocities, positions and reported contacts
// against hand-worked values. World starts a scene with physics and turns automatic stepping off,
// so time passes only through steps or a direct step call, and a test can count on 60 steps being
// one second. Helpers attach a body to a new node and return a plain pointer, which stays valid
// while the world or the test holds the body. Contacts are recorded only after listen has been
// called; each is stored before onContact runs, so a callback that removes a body still leaves its
// record.
struct World {
  TestHarness h;
  Ref<Scene> scene = Scene::createWithPhysics();
  PhysicsWorld* world = scene->getPhysicsWorld();
  std::vector<PhysicsContact> contacts;
  std::function<bool(PhysicsContact&)> onContact;

  World() {
    h.run(scene);
    world->setAutoStep(false);
  }
  Node* node(Vec2 at) {
    Node* n = scene->addChild(Node::create());
    n->setPosition(at);
    return n;
  }
  PhysicsBody* add(Node* n, const Ref<PhysicsBody>& b) {
    world->addBody(n, b);
    return b.get();
  }
  PhysicsBody* ball(Vec2 at, float radius, const PhysicsMaterial& m = {0.1f, 1, 0.5f}) {
    auto b = PhysicsBody::createCircle(radius, m);
    b->setMass(50);
    b->setContactTestBitmask(kPhysicsAllBits);
    return add(node(at), b);
  }
  PhysicsBody* floor(Vec2 centre, Size size, float restitution) {
    auto b = PhysicsBody::createEdgeBox(size, {0.1f, restitution, 0.1f}, 1);
    b->setContactTestBitmask(kPhysicsAllBits);
    return add(node(centre), b);
  }
  void listen() {
    auto l = EventListenerPhysicsContact::create();
    l->onContactBegin = [this](PhysicsContact& c) {
      contacts.push_back(c);
      return onContact ? onContact(c) : true;
    };
    h.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene.get());
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world->step();
  }
};

TEST(Physics, ABounceKeepsTheProductOfBothRestitutions) {
  struct Case {
    float ball, floor;
  } cases[] = {{1, 0.8f}, {1, 1.5f}, {0.5f, 0.5f}};
  for (const Case& c : cases) {
    World w;
    // The second material value is the restitution; the two are multiplied on contact, so 0.5
    // against 0.5 keeps a quarter of the speed and 1 against 1.5 sends the ball off faster than it
    // came.
    PhysicsBody* ball = w.ball({100, 150}, 10, {0.1f, c.ball, 0.5f});
    w.floor({100, 100}, {180, 180}, c.floor);  // bottom edge at y = 10
    float before = 0, after = 0;
    for (int i = 0; i < 600 && after <= 0; ++i) {
      const float vy = ball->getVelocity().y;
      w.world->step();
      // Both speeds come from the two sides of one step, the one where the sign flips, so gravity
      // has little time to distort the ratio. Without a bounce, before stays 0 and the assertion
      // below stops the test ahead of the division.
      if (vy < 0 && ball->getVelocity().y > 0) before = vy, after = ball->getVelocity().y;
    }
    // Inside the box the ball falls onto the bottom edge.
    ASSERT_LT(before, 0) << c.ball << " x " << c.floor;
    EXPECT_NEAR(after / -before, c.ball * c.floor, 0.02) << c.ball << " x " << c.floor;
  }
}

TEST(Physics, ADynamicBodyMovesItsNodeAndTurnsItClockwise) {
  World w;
  w.world->setGravity({0, 0});
  PhysicsBody* b = w.ball({50, 60}, 10);
  b->setVelocity({60, -30});
  b->setAngularVelocity(1);  // counter-clockwise in the world
  // Sixty steps make one second, so the ball covers its full velocity: 50 + 60 and 60 - 30.
  w.steps(60);
  Node* n = b->getNode();
  EXPECT_NEAR(n->getPositionX(), 110, 0.01);
  EXPECT_NEAR(n->getPositionY(), 30, 0.01);
  // One radian counter-clockwise is about -57.3 here, because node rotation is in degrees and
  // clockwise.
  EXPECT_NEAR(n->getRotation(), -180 / M_PI, 0.01);
  EXPECT_EQ(b->getPosition(), n->getPosition());

  // Moved by hand, the body jumps with its node and keeps going.
  n->setPosition(200, 200);
  // One step adds a sixtieth of the velocity to the new place: 200 + 1 and 200 - 0.5.
  w.steps(1);
  EXPECT_NEAR(n->getPositionX(), 201, 0.01);
  EXPECT_NEAR(n->getPositionY(), 199.5, 0.01);
}

TEST(Physics, KinematicAndStaticBodiesFollowTheirNodes) {
  World w;
  auto paddle = PhysicsBody::createBox({60, 10}, {0.1f, 1, 0.1f});
  paddle->setType(PhysicsBodyType::Kinematic);
  Node* paddleNode = w.node({50, 50});
  w.add(paddleNode, paddle);
  PhysicsBody* wall = w.floor({300, 300}, {10, 10}, 1);
  paddleNode->setPosition(200, 80);
  wall->getNode()->setPosition(20, 30);
  // Bodies pick up the new places of their nodes during the step.
  w.steps(1);
  EXPECT_EQ(paddle->getPosition(), Vec2(200, 80));
  // The paddle is placed, not swept, so the jump from (50, 50) gives it no speed to pass on to a
  // ball.
  EXPECT_EQ(paddle->getVelocity(), Vec2(0, 0));
  EXPECT_EQ(wall->getPosition(), Vec2(20, 30));

  // A ball dropped over the paddle's new place lands on it and bounces.
  PhysicsBody* ball = w.ball({200, 150}, 10);
  float lowest = 1e9f;
  for (int i = 0; i < 120; ++i) {
    w.steps(1);
    lowest = std::min(lowest, ball->getPosition().y);
  }
  // The paddle's top is at 85, so a resting ball of radius 10 would have its centre at 95; up to 3
  // of overlap is allowed.
  EXPECT_GT(lowest, 80 + 5 + 10 - 3);  // a step's worth of overlap at most
  // Ending well above the lowest point shows that the ball came back up and did not just settle.
  EXPECT_GT(ball->getPosition().y, lowest + 10);
}

TEST(Physics, ALimitJointKeepsItsBodiesWithinItsLength) {
  World w;
  auto anchor = PhysicsBody::createEdgeBox({1, 1}, {0.1f, 0.5f, 0.5f}, 1);
  // The lamp starts 10 below the anchor with a radius of 12, so they overlap; with no collision
  // bits the anchor does not push it away.
  anchor->setCollisionBitmask(0);
  PhysicsBody* a = w.add(w.node({180, 400}), anchor);
  auto lamp = PhysicsBody::createCircle(12, {0.1f, 1, 0.5f});
  lamp->setMass(200);
  lamp->setLinearDamping(0.05f);
  lamp->setVelocity({100, -80});
  PhysicsBody* l = w.add(w.node({180, 390}), lamp);
  auto joint = PhysicsJointLimit::create(a, l, {}, {}, 0, 35);
  w.world->addJoint(joint);
  ASSERT_TRUE(joint->isLive());
  float longest = 0, longestLater = 0;
  for (int i = 0; i < 600; ++i) {
    w.steps(1);
    const float d = l->getPosition().distance(a->getPosition());
    longest = std::max(longest, d);
    // Only the second half of the run counts here, after the first five seconds of swinging.
    if (i >= 300) longestLater = std::max(longestLater, d);
  }
  // The first jerk stretches the string by the solver's slop at most; then it holds.
  EXPECT_LE(longest, 37);
  EXPECT_LE(longestLater, 35.5f);
  EXPECT_GT(longestLater, 34);  // hanging taut
}

TEST(Physics, JoinedBodiesDoNotCollideUnlessAsked) {
  for (bool joined : {false, true}) {
    World w;
    w.world->setGravity({0, 0});
    w.listen();
    PhysicsBody* a = w.ball({100, 100}, 10);
    PhysicsBody* b = w.ball({130, 100}, 10);
    a->setVelocity({30, 0});
    // The joint's limit of 100 is far above the starting distance of 30, so it never pulls.
    // Unjoined, the balls have a gap of 10 to close at 30 a second and touch after about 20 steps.
    if (joined) w.world->addJoint(PhysicsJointLimit::create(a, b, {}, {}, 0, 100));
    w.steps(60);
    EXPECT_EQ(w.contacts.empty(), joined);
  }
}

TEST(Physics, TheVelocityLimitHolds) {
  World w;
  // No floor is placed in this world, so nothing but the limit can slow the fall.
  PhysicsBody* fast = w.ball({100, 5000}, 10);
  fast->setVelocityLimit(500);
  fast->setVelocity({0, -900});
  w.steps(1);
  // The limit caps the length of the velocity during the step, even for a speed set by hand.
  EXPECT_NEAR(fast->getVelocity().length(), 500, 0.01);
  float top = 0;
  for (int i = 0; i < 600; ++i) {
    w.steps(1);
    top = std::max(top, fast->getVelocity().length());
  }
  EXPECT_NEAR(top, 500, 0.01);  // gravity alone would give 900 + 980
}

TEST(Physics, DampingTakesAFixedShareEachStep) {
  World w;
  w.world->setGravity({0, 0});
  PhysicsBody* damped = w.ball({100, 100}, 10);
  damped->setLinearDamping(0.05f);
  damped->setVelocity({100, 0});
  PhysicsBody* free = w.ball({100, 300}, 10);
  free->setVelocity({100, 0});
  w.steps(600);
  // Each step multiplies the velocity by 1 - 0.05 / 60, so the loss compounds over the 600 steps.
  EXPECT_NEAR(damped->getVelocity().x, 100 * std::pow(1 - 0.05 / 60, 600), 0.01);  // about 60.6
  EXPECT_FLOAT_EQ(free->getVelocity().x, 100);
}

TEST(Physics, ContactTestMasksChooseWhichContactsAreHeard) {
  struct Case {
    std::uint32_t catA, testA, catB, testB;
    bool heard;
  } cases[] = {
      {1, 0, 2, 0, false}, {1, 2, 2, 0, true}, {1, 0, 2, 1, true}, {1, 4, 2, 8, false}, {3, 0, 2, 2, true},
  };
  // A contact is heard when either body's test mask shares a bit with the other's category. In the
  // last case the ball tests nothing, but its category 3 contains the ground's test bit 2. In the
  // fourth, 4 misses 2 and 8 misses 1, so it stays silent.
  for (const Case& c : cases) {
    World w;
    w.listen();
    PhysicsBody* ball = w.ball({100, 40}, 10);
    PhysicsBody* ground = w.floor({100, 100}, {180, 180}, 0.8f);
    // These replace the all-bits test masks that the helpers set.
    ball->setCategoryBitmask(c.catA);
    ball->setContactTestBitmask(c.testA);
    ground->setCategoryBitmask(c.catB);
    ground->setContactTestBitmask(c.testB);
    w.steps(60);
    EXPECT_EQ(!w.contacts.empty(), c.heard) << c.catA << "/" << c.testA << " " << c.catB << "/" << c.testB;
    // Heard or not, the contact is resolved: the ball stays inside.
    EXPECT_GT(ball->getPosition().y, 15);
    if (!w.contacts.empty()) {
      const PhysicsContact& first = w.contacts.front();
      // Which body comes first in a contact is not fixed, so the check accepts either order.
      EXPECT_EQ(first.nodeA == ball->getNode() ? first.nodeB : first.nodeA, ground->getNode());
      EXPECT_GE(first.pointCount, 1);
      EXPECT_NEAR(first.point.y, 10, 1);
    }
  }
}

TEST(Physics, ABodyRemovedInsideACallbackIsGoneAfterTheStep) {
  World w;
  w.listen();
  // The ball lands on two floors at once: two contacts in one step.
  w.floor({60, 0}, {100, 20}, 0.8f);
  w.floor({140, 0}, {100, 20}, 0.8f);
  PhysicsBody* ball = w.ball({100, 40}, 20);
  Ref<Node> ballNode(ball->getNode());
  // These two references keep the ball and its node alive through the removal, so the comparisons
  // in the callback and the checks afterwards use valid pointers.
  Ref<PhysicsBody> keep(ball);
  w.onContact = [&](PhysicsContact& c) {
    if (c.bodyA == ball || c.bodyB == ball) {
      // Removal in the middle of a step must also silence the contacts of this body that are still
      // waiting to be reported.
      w.world->removeBody(ball);
      ballNode->removeFromParent();
    }
    return true;
  };
  int stepsToContact = 0;
  while (w.contacts.empty() && stepsToContact < 120) w.steps(1), ++stepsToContact;
  ASSERT_EQ(w.contacts.size(), 1u);  // the second contact of that step was not heard
  // The two floors remain.
  EXPECT_EQ(w.world->getBodyCount(), 2u);
  EXPECT_EQ(w.world->getBody(ballNode.get()), nullptr);
  EXPECT_EQ(ball->getWorld(), nullptr);
  // World, scene and the recorded contact have all let go of the node.
  EXPECT_EQ(ballNode->getReferenceCount(), 1);  // only this test holds it now
  w.steps(120);
  EXPECT_EQ(w.contacts.size(), 1u);
}

TEST(Physics, TheWorldStepsOncePerUpdateAndPausesWithItsScene) {
  World w;
  w.world->setAutoStep(true);
  const auto before = w.world->getStepCount();
  w.h.advance(10);
  EXPECT_EQ(w.world->getStepCount(), before + 10);
  w.scene->pause();
  w.h.advance(10);
  EXPECT_EQ(w.world->getStepCount(), before + 10);
  w.scene->resume();
  w.h.advance(1);
  // The ten updates spent paused are not made up for after resuming: the count is 11, not 21.
  EXPECT_EQ(w.world->getStepCount(), before + 11);
}

TEST(Physics, JointLinesAreDrawnUntilTurnedOff) {
  World w;
  PhysicsBody* a = w.floor({100, 100}, {1, 1}, 0.5f);
  PhysicsBody* b = w.ball({100, 80}, 5);
  w.world->addJoint(PhysicsJointLimit::create(a, b, {}, {}, 0, 35));
  w.steps(1);
  EXPECT_GT(w.world->getDebugNode()->getTriangleCount(), 0u);
  // Turning drawing off clears the lines already there, without waiting for a step; the step after
  // it must not bring them back.
  w.world->setDebugDrawMask(kPhysicsDebugDrawNone);
  EXPECT_EQ(w.world->getDebugNode()->getTriangleCount(), 0u);
  w.steps(1);
  EXPECT_EQ(w.world->getDebugNode()->getTriangleCount(), 0u);
}

TEST(Physics, WrongUseIsLoggedAndNothingBreaks) {
  setLogCapture(true);
  setLogQuiet(true);
  {
    World w;
    // Clearing before each misuse makes sure the text found next belongs to that misuse and not to
    // an earlier one.
    clearCapturedLog();
    auto b = PhysicsBody::createCircle(5);
    Node* n = w.node({10, 10});
    w.world->addBody(n, b);
    // The second add is refused, so the count stays at one.
    w.world->addBody(n, b);
    EXPECT_NE(capturedLog().find("body added twice"), std::string::npos);
    EXPECT_EQ(w.world->getBodyCount(), 1u);

    clearCapturedLog();
    // The body is not removed explicitly; the next step finds its node outside the scene, logs it
    // and drops the body.
    n->removeFromParent();
    w.steps(1);
    EXPECT_NE(capturedLog().find("node left the scene"), std::string::npos);
    EXPECT_EQ(w.world->getBodyCount(), 0u);
    EXPECT_EQ(b->getWorld(), nullptr);

    clearCapturedLog();
    auto loose = PhysicsBody::createCircle(5);
    // Neither body is in a world now: one was never added and the other was just dropped. The
    // joint is refused and not kept.
    w.world->addJoint(PhysicsJointLimit::create(loose.get(), b.get(), {}, {}, 0, 10));
    EXPECT_TRUE(w.world->getJoints().empty());
    EXPECT_NE(capturedLog().find("joint needs"), std::string::npos);
  }
  {
    TestHarness h;
    Ref<Scene> plain = Scene::create();
    h.run(plain);
    clearCapturedLog();
    auto l = EventListenerPhysicsContact::create();
    l->onContactBegin = [](PhysicsContact&) { return true; };
    h.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, plain.get());
    // The complaint comes at registration, before any frame has run.
    EXPECT_NE(capturedLog().find("without a physics world"), std::string::npos);
    h.advance(5);
  }
  // Capture and quiet are shared by the whole process, so they are switched back for the tests
  // that follow.
  setLogQuiet(false);
  setLogCapture(false);
}

// Lamps on strings, pushed and falling onto a floor: the same scene twice ends bit for bit the same.
std::vector<Vec2> swingingLamps() {
  World w;
  w.floor({180, 320}, {360, 640}, 0.8f);
  std::vector<PhysicsBody*> lamps;
  for (int i = 0; i < 12; ++i) {
    PhysicsBody* anchor = w.floor({30.0f + 25 * i, 500.0f - 7 * i}, {1, 1}, 0.5f);
    anchor->setCollisionBitmask(0);
    PhysicsBody* lamp = w.ball({30.0f + 25 * i, 490.0f - 7 * i}, 12);
    lamp->setMass(200);
    lamp->setLinearDamping(0.05f);
    // The speeds look scattered but come from a fixed formula, between -100 and 100 on each axis;
    // lamp 1 gets (-63, -47). A random source here would defeat the comparison of two runs.
    lamp->setVelocity({static_cast<float>((i * 37) % 201 - 100), static_cast<float>((i * 53) % 201 - 100)});
    w.world->addJoint(PhysicsJointLimit::create(anchor, lamp, {}, {}, 0, 35));
    lamps.push_back(lamp);
  }
  PhysicsBody* ball = w.ball({180, 320}, 10);
  ball->setVelocityLimit(500);
  lamps.push_back(ball);
  w.steps(600);
  std::vector<Vec2> out;
  // Positions are copied out because the bodies go away with the local world when the function
  // returns.
  for (PhysicsBody* b : lamps) out.push_back(b->getPosition());
  return out;
}

TEST(Physics, TheSameSceneGivesTheSamePositions) {
  const std::vector<Vec2> first = swingingLamps();
  const std::vector<Vec2> second = swingingLamps();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Compared exactly, with no tolerance: the slightest difference in rounding or in the order of
    // solving would count as a failure.
    EXPECT_EQ(first[i].x, second[i].x) << i;
    EXPECT_EQ(first[i].y, second[i].y) << i;
  }
}

}  // namespace
}  // namespace engine
