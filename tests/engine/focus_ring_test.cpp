// The focus cursor: hidden until a key, hidden again by a touch, presses as a tap at its target,
// steps to the nearest button in the arrow's direction, wraps on a wrapping grid, gives way to
// an overlay and to a text box, and leaves every key alone on a screen without targets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/event_dispatcher.h"
#include "engine/ui/focus_ring.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"

using namespace engine;

namespace {

// A scene of square buttons (each logs its name when a touch ends on it) or of a grid.
class ButtonScene : public Scene {
 public:
  std::vector<Node*> buttons;
  std::vector<Node*> tabStops;
  std::optional<FocusGrid> grid;
  std::string log;
  std::vector<Vec2> taps;
  bool offerTargets = true;

  Node* button(const std::string& name, float x, float y) {
    auto n = Node::create();
    n->setContentSize(Size(40, 40));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(x, y);
    Node* b = addChild(n);
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [b](Touch* t, Event*) { return b->hitTest(t->getLocation()); };
    l->onTouchEnded = [this, name](Touch*, Event*) { log += name + " "; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, b);
    buttons.push_back(b);
    return b;
  }
  void logBoardTaps() {
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](Touch* t, Event*) {
      taps.push_back(t->getLocation());
      return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
  }
  bool focusTargets(FocusList& list) override {
    if (!offerTargets) return false;
    if (grid) {
      list.setGrid(*grid);
      return true;
    }
    for (Node* b : buttons) list.add(b);
    for (Node* b : tabStops) list.addTabStop(b);
    return true;
  }
};

struct FocusRingTest : ::testing::Test {
  TestHarness h;
  ButtonScene* scene = nullptr;
  FocusRing& ring = focusRing();
  std::string sceneKeys;

  void SetUp() override {
    Ref<ButtonScene> s(new ButtonScene());
    ASSERT_TRUE(s->init());
    scene = s.get();
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode k, Event*) { sceneKeys += std::to_string(static_cast<int>(k)) + "d "; };
    keys->onKeyReleased = [this](KeyCode k, Event*) { sceneKeys += std::to_string(static_cast<int>(k)) + "u "; };
    h.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    h.run(s);
  }
  Node* focused() { return ring.focusedNode(); }
};

TEST_F(FocusRingTest, HiddenUntilAKeyPressesLikeATapAndHidesAtATouch) {
  Node* play = scene->button("play", 180, 100);
  scene->button("exit", 300, 600);
  h.renderFrame();
  EXPECT_FALSE(ring.isShown());
  EXPECT_FALSE(ring.focusRect());
  const Color4B before = h.pixelAt(180 - 23, 100);  // where the frame's left edge will be

  h.key(KeyCode::DownArrow);  // the first key only shows the cursor, on the first button
  EXPECT_TRUE(ring.isShown());
  EXPECT_EQ(focused(), play);
  ASSERT_TRUE(ring.focusRect());
  EXPECT_EQ(*ring.focusRect(), Rect(160, 80, 40, 40));
  h.renderFrame();
  EXPECT_NE(h.pixelAt(180 - 23, 100), before);
  EXPECT_EQ(scene->log, "");
  EXPECT_EQ(sceneKeys, "") << "the scene never hears the keys the cursor used";

  h.key(KeyCode::Enter);
  EXPECT_EQ(scene->log, "play ");
  h.key(KeyCode::Space);
  EXPECT_EQ(scene->log, "play play ");

  h.tap(5, 5);  // a real touch hides the cursor, and its frame goes
  EXPECT_FALSE(ring.isShown());
  h.renderFrame();
  EXPECT_EQ(h.pixelAt(180 - 23, 100), before);
}

TEST_F(FocusRingTest, EnterOnAHiddenCursorPressesOnlyALoneButton) {
  scene->button("ok", 180, 300);
  h.key(KeyCode::Enter);
  EXPECT_EQ(scene->log, "ok ");
  EXPECT_TRUE(ring.isShown());
  h.tap(5, 5);
  scene->button("cancel", 180, 200);
  h.key(KeyCode::Space);  // two to choose from: the first key shows where the cursor is
  EXPECT_EQ(scene->log, "ok ");
  h.key(KeyCode::Space);
  EXPECT_EQ(scene->log, "ok ok ");
}

TEST_F(FocusRingTest, ArrowsStepToTheNearestButtonThatWayAndTabGoesRound) {
  // A column of three with one button to the right of the middle one.
  Node* top = scene->button("top", 100, 500);
  Node* mid = scene->button("mid", 100, 300);
  Node* low = scene->button("low", 100, 100);
  Node* side = scene->button("side", 280, 320);
  h.key(KeyCode::UpArrow);
  ASSERT_EQ(focused(), top);
  struct Step { KeyCode key; Node* to; } steps[] = {
      {KeyCode::UpArrow, top},  // nothing above: it stays
      {KeyCode::DownArrow, mid}, {KeyCode::RightArrow, side}, {KeyCode::LeftArrow, mid},
      {KeyCode::S, low},        // W/A/S/D as the arrows
      {KeyCode::W, mid},        {KeyCode::Tab, low}, {KeyCode::Tab, side}, {KeyCode::Tab, top},
  };
  for (const Step& s : steps) {
    h.key(s.key);
    EXPECT_EQ(focused(), s.to) << static_cast<int>(s.key);
  }
  EXPECT_EQ(scene->log, "");
}

// What does not show is no target: the cursor stands nowhere until a button fades in, and then
// starts on it. Tab stops come in Tab's turn only: no arrow lands on them and the cursor never
// starts there.
TEST_F(FocusRingTest, OnlyWhatShowsIsATargetAndTabAloneReachesTabStops) {
  Node* next = scene->button("next", 300, 100);
  Node* reload = scene->button("reload", 60, 100);
  next->setOpacity(0);
  reload->setOpacity(0);
  Node* menu = scene->button("menu", 40, 620);
  Node* coins = scene->button("coins", 320, 620);
  scene->buttons = {next, reload};
  scene->tabStops = {menu, coins};

  h.key(KeyCode::Enter);
  h.key(KeyCode::UpArrow);
  EXPECT_FALSE(ring.focusRect()) << "nothing shown yet that an arrow may reach";
  EXPECT_EQ(scene->log, "");
  next->setOpacity(1);
  reload->setOpacity(255);
  h.renderFrame();
  EXPECT_EQ(focused(), next);
  struct Step { KeyCode key; Node* to; } steps[] = {
      {KeyCode::UpArrow, next}, {KeyCode::LeftArrow, reload}, {KeyCode::UpArrow, reload},
      {KeyCode::Tab, menu},     {KeyCode::Tab, coins},        {KeyCode::DownArrow, next},
      {KeyCode::Tab, reload},
  };
  for (const Step& st : steps) {
    h.key(st.key);
    EXPECT_EQ(focused(), st.to) << static_cast<int>(st.key);
  }
  // A parent that cascades a full fade takes its children out too.
  auto holder = Node::create();
  holder->setCascadeOpacityEnabled(true);
  holder->setOpacity(0);
  reload->retain();
  reload->removeFromParent();
  Node* parent = scene->addChild(holder);
  parent->addChild(reload);
  reload->release();
  h.renderFrame();
  EXPECT_EQ(focused(), next);
  h.key(KeyCode::Enter);
  EXPECT_EQ(scene->log, "next ");
}

// On a board the frame marks the cell's corners only: the middle of every side, where a piece's
// stub meets its neighbour, looks the same with the cursor as without it.
TEST_F(FocusRingTest, OnABoardTheFrameLeavesTheMiddleOfEverySideInSight) {
  scene->grid = FocusGrid{12, 10, Vec2(20, 40), 32, false, 6, 5};
  const Rect cell(20 + 5 * 32, 40 + 6 * 32, 32, 32);
  const Image hidden = h.renderFrame();
  h.key(KeyCode::DownArrow);
  ASSERT_TRUE(ring.isShown());
  ASSERT_EQ(*ring.focusRect(), cell);
  const Image shown = h.renderFrame();
  auto pixel = [](const Image& img, float x, float y, float) {
    const Vec2 px = Director::getInstance()->convertToUI(Vec2(x, y));
    const Color4B c = img.pixel(int(std::floor(px.x)), int(std::floor(px.y)));
    return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
  };
  const float scale = 1;
  int changedMiddles = 0, changedCorners = 0;
  // Across each side's middle half, a band a few points either side of the edge.
  for (float t = 0.3f; t <= 0.7f; t += 0.05f) {
    for (float d = -5; d <= 5; d += 1) {
      const float along = cell.size.width * t;
      const float points[4][2] = {{cell.getMinX() + along, cell.getMinY() + d},
                                  {cell.getMinX() + along, cell.getMaxY() + d},
                                  {cell.getMinX() + d, cell.getMinY() + along},
                                  {cell.getMaxX() + d, cell.getMinY() + along}};
      for (const auto& p : points) changedMiddles += pixel(hidden, p[0], p[1], scale) != pixel(shown, p[0], p[1], scale);
    }
  }
  for (const Vec2 c : {Vec2(cell.getMinX() + 3, cell.getMinY()), Vec2(cell.getMaxX(), cell.getMaxY() - 3)})
    changedCorners += pixel(hidden, c.x, c.y, scale) != pixel(shown, c.x, c.y, scale);
  EXPECT_EQ(changedMiddles, 0);
  EXPECT_EQ(changedCorners, 2) << "the corners show where the cursor is";
}

TEST_F(FocusRingTest, AButtonThatGoesHandsTheCursorToTheNearestOne) {
  Node* a = scene->button("a", 60, 300);
  Node* b = scene->button("b", 180, 300);
  Node* c = scene->button("c", 330, 300);
  h.key(KeyCode::RightArrow);
  h.key(KeyCode::RightArrow);
  ASSERT_EQ(focused(), b);
  h.renderFrame();
  b->setVisible(false);
  h.renderFrame();
  EXPECT_EQ(focused(), a);  // nearer than c
  (void)c;
  h.key(KeyCode::Enter);
  EXPECT_EQ(scene->log, "a ");
}

TEST_F(FocusRingTest, GridStepsCellByCellClampsOrWrapsAndPressesTheCellCentre) {
  scene->logBoardTaps();
  scene->button("ok", 180, 300);  // a notice over the board first
  h.key(KeyCode::Enter);
  EXPECT_EQ(scene->log, "ok ");
  h.tap(5, 5);
  scene->taps.clear();
  scene->grid = FocusGrid{12, 10, Vec2(20, 40), 32, false, 6, 5};
  h.key(KeyCode::Enter);  // on a board the first key only shows the cursor, on its start cell
  EXPECT_TRUE(scene->taps.empty());
  EXPECT_EQ(ring.gridRow(), 6);
  EXPECT_EQ(ring.gridColumn(), 5);
  for (int i = 0; i < 7; ++i) h.key(KeyCode::RightArrow);
  EXPECT_EQ(ring.gridColumn(), 9);  // stops at the edge
  h.key(KeyCode::Enter);
  ASSERT_EQ(scene->taps.size(), 1u);
  EXPECT_EQ(scene->taps[0], Vec2(20 + 9 * 32 + 16, 40 + 6 * 32 + 16));

  scene->grid->wrap = true;
  struct Case { KeyCode key; int row, column; } cases[] = {
      {KeyCode::RightArrow, 6, 0}, {KeyCode::LeftArrow, 6, 9}, {KeyCode::UpArrow, 7, 9},
  };
  for (const Case& c : cases) {
    h.key(c.key);
    EXPECT_EQ(ring.gridRow(), c.row);
    EXPECT_EQ(ring.gridColumn(), c.column);
  }
  for (int i = 0; i < 5; ++i) h.key(KeyCode::UpArrow);
  EXPECT_EQ(ring.gridRow(), 0);  // past the top row comes the bottom one
  h.key(KeyCode::DownArrow);
  EXPECT_EQ(ring.gridRow(), 11);
  EXPECT_EQ(*ring.focusRect(), Rect(20 + 9 * 32, 40 + 11 * 32, 32, 32));
}

TEST_F(FocusRingTest, WithoutTargetsOrWhileATextBoxEditsEveryKeyGoesToTheScene) {
  scene->button("ok", 180, 300);
  scene->offerTargets = false;
  h.key(KeyCode::Enter);
  EXPECT_FALSE(ring.isShown());
  EXPECT_EQ(sceneKeys, "35d 35u ");

  scene->offerTargets = true;
  h.director().setTextInputActive(true);
  sceneKeys.clear();
  h.key(KeyCode::Space);
  EXPECT_EQ(sceneKeys, "59d 59u ");
  EXPECT_EQ(scene->log, "");
  h.director().setTextInputActive(false);

  // Keys the cursor has no use for pass even while it shows; a used key's release stays with it.
  h.key(KeyCode::Enter);
  sceneKeys.clear();
  h.key(KeyCode::U);
  h.director().queueKey(KeyCode::Enter, true);
  h.advance(1);
  scene->offerTargets = false;
  h.director().queueKey(KeyCode::Enter, false);
  h.advance(1);
  EXPECT_EQ(sceneKeys, "144d 144u ");
}

TEST_F(FocusRingTest, AnOverlayTakesTheCursorUntilItLeaves) {
  scene->button("scene", 180, 100);
  auto panel = Node::create();
  Node* overlay = scene->addChild(panel, 100);
  auto closeNode = Node::create();
  closeNode->setContentSize(Size(60, 30));
  closeNode->setPosition(150, 400);
  Node* close = overlay->addChild(closeNode);
  auto l = EventListenerTouchOneByOne::create();
  l->setSwallowTouches(true);
  l->onTouchBegan = [close](Touch* t, Event*) { return close->hitTest(t->getLocation()); };
  l->onTouchEnded = [this, overlay](Touch*, Event*) {
    scene->log += "close ";
    overlay->removeFromParentAndCleanup(true);
  };
  h.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, close);
  ring.pushOverlay(overlay, [close](FocusList& list) { list.add(close); });

  h.key(KeyCode::Enter);
  EXPECT_EQ(scene->log, "close ");
  h.key(KeyCode::Enter);
  EXPECT_EQ(scene->log, "close scene ");
  // An area (no node of its own) is pressed at its centre.
  scene->logBoardTaps();
  auto card = Node::create();
  Node* cardNode = scene->addChild(card, 100);
  ring.pushOverlay(cardNode, [](FocusList& list) { list.addArea(Rect(100, 200, 60, 40)); });
  h.key(KeyCode::Enter);
  ASSERT_EQ(scene->taps.size(), 1u);
  EXPECT_EQ(scene->taps[0], Vec2(130, 220));
}

}  // namespace
