// Node geometry and tree: transforms and conversions, bounding boxes, child order, hit tests,
// layers that scale from the middle, cascading colour, life-cycle hooks.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/actions/actions.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"

using namespace engine;

namespace {

// Builds small node trees by hand and compares what they report with values worked out on paper.
// Most tests never put their nodes in a running scene, since geometry, child order, hit tests and
// colours can be read from a detached tree; only the life-cycle test runs one, because entering
// and leaving depend on it. Points that went through a transform are compared here with a small
// tolerance for float rounding.
void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
}

TEST(Node, TransformsMapContentToParentAndBack) {
  TestHarness h;
  auto parent = Node::create();
  parent->setPosition(100, 50);
  parent->setRotation(90);  // clockwise: content +x points down on screen
  auto child = Node::create();
  child->setContentSize(Size(20, 10));
  child->setAnchorPoint(Vec2(0.5f, 0.5f));
  child->setPosition(10, 0);
  child->setScale(2);
  parent->addChild(child);
  // The child's centre sits at its position in the parent, i.e. 10 below the parent on screen.
  expectNear(child->convertToWorldSpace(Vec2(10, 5)), Vec2(100, 40));
  // This variant measures from the anchor, so the zero vector means the anchor itself, which is
  // content point (10, 5) here.
  expectNear(child->convertToWorldSpaceAR(Vec2()), Vec2(100, 40));
  // Its right edge centre: 10 content points right of the centre, doubled, turned clockwise.
  expectNear(child->convertToWorldSpace(Vec2(20, 5)), Vec2(100, 20));
  expectNear(child->convertToNodeSpace(Vec2(100, 20)), Vec2(20, 5));
  // The box is in the parent's space, so the parent's rotation plays no part: 20x10 doubled is
  // 40x20, centred on (10, 0), which puts the origin at (10 - 20, 0 - 10).
  Rect bb = child->getBoundingBox();
  EXPECT_NEAR(bb.size.width, 40, 1e-3);
  EXPECT_NEAR(bb.size.height, 20, 1e-3);
  expectNear(bb.origin, Vec2(-10, -10));

  auto skewed = Node::create();
  // A point at height 10 slides sideways by 10 * tan(45°) = 10.
  skewed->setSkewX(45);
  expectNear(skewed->convertToWorldSpace(Vec2(0, 10)), Vec2(10, 10));
}

TEST(Node, ChildrenOrderByZThenArrivalAndFindByTagOrName) {
  TestHarness h;
  auto p = Node::create();
  Node* a = p->addChild(Node::create(), 1, 11);
  Node* b = p->addChild(Node::create(), -1, "b");
  Node* c = p->addChild(Node::create(), 1, 13);
  Node* d = p->addChild(Node::create(), 0);
  EXPECT_EQ(p->getChildren(), (std::vector<Node*>{b, d, a, c}));
  // Giving the same z again still counts as a new arrival, so a moves behind c.
  p->reorderChild(a, 1);  // the last among equals now
  EXPECT_EQ(p->getChildren(), (std::vector<Node*>{b, d, c, a}));
  d->setLocalZOrder(5);
  EXPECT_EQ(p->getChildren().back(), d);
  EXPECT_EQ(p->getChildByTag(13), c);
  EXPECT_EQ(p->getChildByName("b"), b);
  EXPECT_EQ(p->getChildByTag(99), nullptr);
  p->removeChildByTag(11);
  EXPECT_EQ(p->getChildrenCount(), 3u);
}

TEST(Node, HitTestsFollowVisibilityScaleAndMirroring) {
  TestHarness h;
  auto root = Node::create();
  Node* n = root->addChild(Node::create());
  n->setContentSize(Size(10, 10));
  n->setPosition(50, 50);
  EXPECT_TRUE(n->hitTest(Vec2(55, 55)));
  EXPECT_FALSE(n->hitTest(Vec2(45, 55)));
  n->setScaleX(-1);  // mirrored about its anchor (its bottom-left corner)
  EXPECT_TRUE(n->hitTest(Vec2(45, 55)));
  EXPECT_FALSE(n->hitTest(Vec2(55, 55)));
  // A width of zero leaves nothing to hit, not even on the line x = 50 where the node collapsed.
  n->setScaleX(0);
  EXPECT_FALSE(n->hitTest(Vec2(50, 55)));
  n->setScaleX(1);
  // The node's own visible flag is untouched; a hidden ancestor is enough to refuse the hit.
  root->setVisible(false);
  EXPECT_FALSE(n->hitTest(Vec2(55, 55)));
}

TEST(Node, LayersAreFullScreenAndScaleFromTheMiddle) {
  TestHarness h;  // 720x1280: 360 x 640 points
  auto layer = Layer::create();
  EXPECT_EQ(layer->getContentSize(), Size(360, 640));
  layer->setPosition(0, 0);
  expectNear(layer->convertToWorldSpace(Vec2()), Vec2(0, 0));
  layer->setScale(0.5f);
  expectNear(layer->convertToWorldSpace(Vec2(180, 320)), Vec2(180, 320));
  // Half of the 180 by 320 distance from the middle remains, so the corner lands at (180 - 90, 320
  // - 160).
  expectNear(layer->convertToWorldSpace(Vec2()), Vec2(90, 160));
}

TEST(Node, CascadingColourAndOpacityMultiplyOnlyWhenEnabled) {
  TestHarness h;
  auto p = Node::create();
  Node* c = p->addChild(Node::create());
  p->setColor(Color3B(255, 0, 128));
  p->setOpacity(128);
  c->setColor(Color3B(200, 200, 200));
  EXPECT_EQ(c->getDisplayedColor(), Color3B(200, 200, 200));
  EXPECT_EQ(c->getDisplayedOpacity(), 255);
  // The switches belong to the parent and act on colours set earlier. Channels multiply as
  // fractions of 255: 200 * 128 / 255 gives 100, and a parent channel of 0 gives 0.
  p->setCascadeColorEnabled(true);
  p->setCascadeOpacityEnabled(true);
  EXPECT_EQ(c->getDisplayedColor(), Color3B(200, 0, 100));
  EXPECT_EQ(c->getDisplayedOpacity(), 128);
}

struct Hooked : Node {
  // Not owned; the string must outlive the last enter or exit of the node.
  std::string* log;
  std::string name;
  Hooked(std::string* l, std::string n) : log(l), name(std::move(n)) {}
  void onEnter() override {
    *log += name + "+ ";
    // The base call passes the event on to the children. Logging before it is what puts a parent
    // ahead of its children in the expected strings.
    Node::onEnter();
  }
  void onExit() override {
    *log += name + "- ";
    Node::onExit();
  }
};

TEST(Node, EnterAndExitHooksFollowTheRunningTree) {
  TestHarness h;
  std::string log;
  auto scene = Scene::create();
  Ref<Hooked> a(new Hooked(&log, "a"));
  scene->addChild(a);
  a->addChild(Ref<Node>(new Hooked(&log, "b")));
  EXPECT_EQ(log, "");  // not running yet
  h.run(scene);
  EXPECT_EQ(log, "a+ b+ ");
  // A child added to a running parent enters at once, without waiting for a frame.
  a->addChild(Ref<Node>(new Hooked(&log, "c")));
  EXPECT_EQ(log, "a+ b+ c+ ");
  EXPECT_TRUE(a->isRunning());
  // The test's own reference keeps the node alive after removal, so its state can still be read
  // below.
  a->removeFromParent();
  EXPECT_EQ(log, "a+ b+ c+ a- b- c- ");
  EXPECT_FALSE(a->isRunning());
  EXPECT_EQ(a->getScene(), nullptr);
}

TEST(Node, RectContainsAndIntersects) {
  Rect r(0, 0, 10, 10);
  // Edges belong to the rectangle on all sides, so two rectangles that share just a corner
  // intersect as well.
  EXPECT_TRUE(r.containsPoint(Vec2(10, 10)));
  EXPECT_FALSE(r.containsPoint(Vec2(10.01f, 5)));
  EXPECT_TRUE(r.intersectsRect(Rect(10, 10, 5, 5)));
  EXPECT_FALSE(r.intersectsRect(Rect(11, 0, 5, 5)));
  // The union spans x from -5 to 10 and y from 0 to 22.
  EXPECT_EQ(r.unionWithRect(Rect(-5, 2, 1, 20)), Rect(-5, 0, 15, 22));
}

}  // namespace
