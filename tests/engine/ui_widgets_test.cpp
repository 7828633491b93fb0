// Widgets driven by touches on the headless director: buttons act only when the touch ends on
// them (mirrored ones too), check boxes report their state, sliders follow the finger, menus
// activate their items, and the text box takes typed text.
#include <gtest/gtest.h>

#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_check_box.h"
#include "engine/ui/ui_edit_box.h"
#include "engine/ui/ui_menu.h"
#include "engine/ui/ui_scale9_sprite.h"
#include "engine/ui/ui_slider.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using namespace engine::testing;
using ui::Widget;

class Widgets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    paintSolid("w_btn.png", 80, 40, {200, 40, 40, 255});       // 40 x 20 points
    paintSolid("w_btn_down.png", 80, 40, {40, 200, 40, 255});
    paintSolid("w_bar.png", 200, 20, {90, 90, 90, 255});       // 100 x 10 points
    paintSolid("w_ball.png", 20, 20, {250, 250, 250, 255});
    paintSolid("w_box.png", 60, 60, {30, 30, 160, 255});
  }
  PictureStage s;
};

TEST_F(Widgets, ButtonActsOnlyWhenTheTouchEndsOnIt) {
  auto b = ui::Button::create("w_btn.png", "w_btn_down.png", "w_btn.png");
  b->setPosition(100, 100);
  s.scene->addChild(b);
  std::vector<Widget::TouchEventType> got;
  b->addTouchEventListener([&](Node* sender, Widget::TouchEventType t) {
    EXPECT_EQ(sender, b.get());
    got.push_back(t);
  });
  // A listener behind the button never sees touches that begin on it.
  int behind = 0;
  auto l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch*, Event*) { return ++behind, true; };
  s.h.director().getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);

  s.h.touchDown(110, 105);
  s.h.advance(1);
  EXPECT_TRUE(b->isHighlighted());
  EXPECT_EQ(b->currentPicture()->getTexture()->getPath().find("w_btn_down.png") != std::string::npos, true);
  s.h.touchMove(200, 300);
  s.h.advance(1);
  EXPECT_FALSE(b->isHighlighted());
  s.h.touchUp(200, 300);
  s.h.advance(1);
  using T = Widget::TouchEventType;
  EXPECT_EQ(got, (std::vector<T>{T::Began, T::Moved, T::Canceled}));
  EXPECT_EQ(behind, 0);

  got.clear();
  s.h.tap(85, 95);
  EXPECT_EQ(got, (std::vector<T>{T::Began, T::Ended}));
  s.h.tap(130, 100);  // outside (the button spans 80..120 x 90..110)
  EXPECT_EQ(behind, 1);

  got.clear();
  b->setEnabled(false);
  s.h.tap(100, 100);
  b->setEnabled(true);
  b->setScale(0);
  s.h.tap(100, 100);
  b->setScale(1);
  b->setVisible(false);
  s.h.tap(100, 100);
  EXPECT_TRUE(got.empty());
}

TEST_F(Widgets, AFlippedButtonMirrorsWithItsChildrenAndIsHitWhereItIsDrawn) {
  auto b = ui::Button::create("w_btn.png");
  b->setAnchorPoint({0, 0.5f});
  b->setPosition(100, 100);
  b->setFlippedX(true);
  s.scene->addChild(b);
  auto child = Node::create();
  child->setPosition(30, 10);
  b->addChild(child);
  int ended = 0;
  b->addTouchEventListener([&](Node*, Widget::TouchEventType t) { ended += t == Widget::TouchEventType::Ended; });
  s.h.tap(110, 100);  // where it would be unflipped
  EXPECT_EQ(ended, 0);
  s.h.tap(90, 100);  // mirrored to the left of its anchor
  EXPECT_EQ(ended, 1);
  // The pixels agree: drawn left of x = 100, nothing right of it.
  s.h.renderFrame();
  EXPECT_EQ(s.h.pixelAt(80, 100), Color4B(200, 40, 40, 255));
  EXPECT_NE(s.h.pixelAt(120, 100), Color4B(200, 40, 40, 255));
  // A negative x scale mirrors the same way.
  auto m = ui::Button::create("w_btn.png");
  m->setPosition(200, 200);
  m->setScaleX(-1);
  s.scene->addChild(m);
  int mEnded = 0;
  m->addTouchEventListener([&](Node*, Widget::TouchEventType t) { mEnded += t == Widget::TouchEventType::Ended; });
  s.h.tap(215, 200);
  EXPECT_EQ(mEnded, 1);
}

TEST_F(Widgets, CheckBoxReportsItsNewState) {
  auto c = ui::CheckBox::create("w_box.png", "w_ball.png");
  c->setPosition(100, 100);
  s.scene->addChild(c);
  std::vector<ui::CheckBox::EventType> got;
  c->addEventListener([&](Node*, ui::CheckBox::EventType e) { got.push_back(e); });
  c->setSelected(true);  // silent
  EXPECT_TRUE(got.empty());
  s.h.tap(100, 100);
  EXPECT_FALSE(c->isSelected());
  s.h.tap(105, 95);
  EXPECT_TRUE(c->isSelected());
  using E = ui::CheckBox::EventType;
  EXPECT_EQ(got, (std::vector<E>{E::Unselected, E::Selected}));
  // A touch that leaves the box before it ends changes nothing.
  s.h.touchDown(100, 100);
  s.h.advance(1);
  s.h.touchMove(300, 300);
  s.h.advance(1);
  s.h.touchUp(300, 300);
  s.h.advance(1);
  EXPECT_TRUE(c->isSelected());
  EXPECT_EQ(got.size(), 2u);
  // The cross shows over the background while selected.
  s.h.renderFrame();
  EXPECT_EQ(s.h.pixelAt(100, 100), Color4B(250, 250, 250, 255));
  c->loadTextureBackGround("w_btn.png");
  c->setSelected(false);
  EXPECT_EQ(c->getContentSize(), Size(40, 20));
  s.h.renderFrame();
  EXPECT_EQ(s.h.pixelAt(100, 100), Color4B(200, 40, 40, 255));
}

TEST_F(Widgets, SliderPercentFollowsTheDrag) {
  auto sl = ui::Slider::create("w_bar.png", "w_ball.png");
  sl->setPosition(180, 100);  // spans x 130..230
  s.scene->addChild(sl);
  int changes = 0;
  sl->addEventListener([&](Node*, ui::Slider::EventType e) { changes += e == ui::Slider::EventType::PercentChanged; });
  s.h.touchDown(155, 100);
  s.h.advance(1);
  EXPECT_EQ(sl->getPercent(), 25);
  s.h.touchMove(205, 130);  // off the bar vertically: still dragging
  s.h.advance(1);
  EXPECT_EQ(sl->getPercent(), 75);
  s.h.touchMove(400, 100);
  s.h.advance(1);
  EXPECT_EQ(sl->getPercent(), 100);
  s.h.touchUp(400, 100);
  s.h.advance(1);
  EXPECT_EQ(changes, 3);
  sl->setMaxPercent(10);
  s.h.tap(180, 100);
  EXPECT_EQ(sl->getPercent(), 5);
  // A ball taller than the bar (20 points against 10): a touch on its overhang takes the slider.
  paintSolid("w_tallball.png", 20, 40, {250, 250, 250, 255});
  sl->loadSlidBallTextures("w_tallball.png");
  s.h.tap(200, 108);
  EXPECT_EQ(sl->getPercent(), 7);
  s.h.tap(220, 112);  // beyond the ball's height
  EXPECT_EQ(sl->getPercent(), 7);
  sl->setEnabled(false);
  s.h.tap(130, 100);
  EXPECT_EQ(sl->getPercent(), 7);
}

TEST_F(Widgets, MenuActivatesTheItemUnderTheEndOfTheTouch) {
  auto pic = Sprite::create("w_btn.png");
  auto a = ui::MenuItemSprite::create(pic.get(), pic.get(), pic.get());  // one picture for all three
  auto b = ui::MenuItemSprite::create(Sprite::create("w_btn.png").get(), nullptr, nullptr);
  std::vector<std::string> got;
  a->setCallback([&](Node*) { got.push_back("a"); });
  b->setCallback([&](Node*) { got.push_back("b"); });
  auto menu = ui::Menu::createWithArray({a.get(), b.get()});
  menu->setPosition(180, 300);
  menu->alignItemsVerticallyWithPadding(-1);
  s.scene->addChild(menu, 100);
  EXPECT_FLOAT_EQ(a->getPositionY(), 9.5f);  // (20 + 20 - 1) / 2 - 10
  EXPECT_FLOAT_EQ(b->getPositionY(), -9.5f);
  s.h.tap(180, 310);
  s.h.tap(180, 290);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
  // Moving off every item before the end activates nothing; a disabled item never.
  s.h.touchDown(180, 310);
  s.h.advance(1);
  EXPECT_TRUE(a->isSelected());
  s.h.touchMove(10, 10);
  s.h.advance(1);
  EXPECT_FALSE(a->isSelected());
  s.h.touchUp(10, 10);
  s.h.advance(1);
  b->setEnabled(false);
  s.h.tap(180, 290);
  EXPECT_EQ(got.size(), 2u);
  // The shared picture draws once per item, at the item.
  s.h.renderFrame();
  EXPECT_EQ(s.h.pixelAt(180, 310), Color4B(200, 40, 40, 255));
}

TEST_F(Widgets, TextBoxTakesTypedTextWhenTapped) {
  auto box = ui::EditBox::create(Size(150, 30), "w_box.png");
  box->setPosition(180, 400);
  box->setPlaceHolder("Please describe\nyour problem");
  box->setMaxLength(5);
  box->setReturnType(ui::EditBox::KeyboardReturnType::Send);
  s.scene->addChild(box);
  std::string returned = "-";
  box->onReturn = [&](ui::EditBox*, const std::string& t) { returned = t; };
  EXPECT_TRUE(box->getPlaceholderLabel()->isVisible());

  s.h.director().queueTextInput("ignored");  // not editing yet
  s.h.advance(1);
  EXPECT_EQ(box->getText(), "");
  s.h.tap(180, 400);
  EXPECT_TRUE(box->isEditing());
  EXPECT_TRUE(s.h.director().isTextInputActive());
  s.h.director().queueTextInput("h\xC3\xA9");  // "hé"
  s.h.advance(1);
  s.h.director().queueTextInput("llo!");
  s.h.advance(1);
  EXPECT_EQ(box->getText(), "h\xC3\xA9llo");  // five characters, the rest refused
  s.h.key(KeyCode::Backspace);
  EXPECT_EQ(box->getText(), "h\xC3\xA9ll");
  s.h.key(KeyCode::Backspace);
  s.h.key(KeyCode::Backspace);
  EXPECT_EQ(box->getText(), "h\xC3\xA9");
  s.h.key(KeyCode::Backspace);
  EXPECT_EQ(box->getText(), "h");
  s.h.key(KeyCode::Enter);
  EXPECT_EQ(returned, "h");
  EXPECT_FALSE(box->isEditing());
  EXPECT_FALSE(s.h.director().isTextInputActive());

  // A tap elsewhere ends editing too.
  s.h.tap(180, 400);
  EXPECT_TRUE(box->isEditing());
  s.h.tap(20, 20);
  EXPECT_FALSE(box->isEditing());
  box->setText("abcdefgh");
  EXPECT_EQ(box->getText(), "abcde");
}

TEST_F(Widgets, NineSliceKeepsItsCornersAndStretchesTheRest) {
  // 30 x 30 px (15 x 15 points): red corners of 10 px, blue edges, white centre.
  paint("w_nine.png", 30, 30, [](int x, int y) {
    bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
    if (edgeX && edgeY) return Color4B(255, 0, 0, 255);
    if (edgeX || edgeY) return Color4B(0, 0, 255, 255);
    return Color4B(255, 255, 255, 255);
  });
  auto nine = ui::Scale9Sprite::create("w_nine.png");
  EXPECT_EQ(nine->getOriginalSize(), Size(15, 15));
  nine->setContentSize(Size(100, 60));
  nine->setPosition(180, 300);  // 130..230 x 270..330
  s.scene->addChild(nine);
  s.h.renderFrame();
  const Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255);
  EXPECT_EQ(s.h.pixelAt(132, 272), red);  // corners stay 5 points square
  EXPECT_EQ(s.h.pixelAt(228, 328), red);
  EXPECT_EQ(s.h.pixelAt(132, 300), blue);  // left edge, stretched up and down
  EXPECT_EQ(s.h.pixelAt(180, 328), blue);  // top edge, stretched along
  EXPECT_EQ(s.h.pixelAt(180, 300), white);
  EXPECT_EQ(s.h.pixelAt(140, 280), white);
}

}  // namespace
}  // namespace engine
