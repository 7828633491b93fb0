// Both bars slide in together a second after the scene opens; nothing waits for them.
#include "core/screen_furniture.h"

#include "core/texts.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/director.h"

using engine::Vec2;

namespace {

// Places the two top-corner buttons off their final spot, attaches them to the caller's node and
// starts their slides. Both builders hand back plain pointers through the slots; the node tree
// keeps the widgets alive once the local references go, so the slots must not outlive it.
// Positions on the parent include the visible origin, while those inside a button are local to it.
constexpr const char* kFont = "fonts/Roboto-Regular.ttf";

engine::Ref<engine::Label> barLabel() { return engine::Label::createWithTTF("", kFont, 18); }

engine::Ref<engine::Action> slideTo(Vec2 target) {
  return engine::Sequence::create(engine::DelayTime::create(0.5f), engine::MoveTo::create(0.5f, target));
}

}  // namespace

// Reads the visible size on every call; 768 by 1024 has a ratio of 1.333 and gives 0.75.
float getCellScale() {
  const engine::Size s = engine::Director::getInstance()->getVisibleSize();
  return cellScaleFor(s.width, s.height);
}

void createTopMenu(engine::Node* parent, engine::Size size, Vec2 origin, GameButton*& buttonSlot,
                   engine::Label*& labelSlot, GameButton::Handler onTouch) {
  const float X = origin.x, Y = origin.y, H = size.height;
  auto button = GameButton::create("btnleft.png", "btnleft.png");
  button->setPosition(X - 54, Y + H - 22.5f);
  button->setHandler(std::move(onTouch));
  parent->addChild(button, 1010);
  button->runAction(slideTo({X + 54, Y + H - 22.5f}));

  auto label = barLabel();
  label->setString(std::string(tr("MENU")));
  label->setPosition(34, 27);
  button->addChild(label, 1011);
  auto icon = engine::Sprite::create("menu_ico.png");
  icon->setPosition(81, 27);
  button->addChild(icon, 1011);
  buttonSlot = button.get();
  labelSlot = label.get();
}

void createTopBonus(engine::Node* parent, engine::Size size, Vec2 origin, GameButton*& buttonSlot,
                    engine::Label*& labelSlot, GameButton::Handler onTouch) {
  const float X = origin.x, Y = origin.y, W = size.width, H = size.height;
  auto button = GameButton::create("btnleft.png", "btnleft.png");
  button->setScaleX(-1);  // the whole button, children included, drawn as its mirror image
  button->setPosition(X + W + 54, Y + H - 22.5f);
  button->setHandler(std::move(onTouch));
  parent->addChild(button, 1010);
  button->runAction(slideTo({X + W - 54, Y + H - 22.5f}));

  auto label = barLabel();
  // The label hangs on the parent because the button's mirroring would reverse its text. It
  // therefore needs parent coordinates and a slide of its own.
  label->setPosition(X + W + 36, Y + H - 18);
  parent->addChild(label, 1011);
  // The shared timing makes both arrive together, although the label travels 72 units and the
  // button 108.
  label->runAction(slideTo({X + W - 36, Y + H - 18}));

  auto coin = engine::Sprite::create("coin_ico.png");
  coin->setPosition(81, 27);
  coin->setScaleX(-1);  // mirrored back inside the mirrored button
  button->addChild(coin, 1011);
  buttonSlot = button.get();
  labelSlot = label.get();
}
