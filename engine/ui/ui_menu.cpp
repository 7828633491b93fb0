// Menu items and the menu's touch tracking.
#include "engine/ui/ui_menu.h"

#include "engine/scene/event_dispatcher.h"
#include "engine/ui/ui_widget.h"

namespace engine::ui {

bool MenuItem::init() {
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
  return true;
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  Ref<Node> keep(this);
  auto cb = callback_;
  cb(this);
}

Ref<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback cb) {
  Ref<MenuItemSprite> item = engine::create<MenuItemSprite>(normal, selected, disabled);
  if (item) item->setCallback(std::move(cb));
  return item;
}

bool MenuItemSprite::init() {
  if (!MenuItem::init()) return false;
  if (normalImage_) setContentSize(normalImage_->getContentSize());
  return true;
}

Node* MenuItemSprite::currentImage() const {
  if (!enabled_ && disabledImage_) return disabledImage_.get();
  if (selected_ && selectedImage_) return selectedImage_.get();
  return normalImage_.get();
}

void MenuItemSprite::draw(RenderContext& ctx, const AffineTransform& toWorld) {
  Node* image = currentImage();
  if (!image) return;
  // Pictures are drawn like a child placed at the item's centre (their own anchor applies).
  const Size s = getContentSize();
  Vec2 at{s.width * image->getAnchorPoint().x, s.height * image->getAnchorPoint().y};
  drawPictureNode(image, ctx, toWorld, at, displayedColor_, displayedOpacity_);
}

Ref<Menu> Menu::create() { return engine::create<Menu>(); }

Ref<Menu> Menu::createWithArray(const std::vector<MenuItem*>& items) {
  Ref<Menu> m = create();
  for (MenuItem* it : items) m->addChild(it);
  return m;
}

bool Menu::init() {
  auto listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](Touch* t, Event*) {
    if (!enabled_ || !isVisible()) return false;
    MenuItem* item = itemAt(t->getLocation());
    if (!item) return false;
    tracked_ = item;
    trackedKeep_ = item;
    item->selected();
    return true;
  };
  listener->onTouchMoved = [this](Touch* t, Event*) {
    MenuItem* item = itemAt(t->getLocation());
    if (item == tracked_) return;
    if (tracked_) tracked_->unselected();
    tracked_ = item;
    trackedKeep_ = item;
    if (item) item->selected();
  };
  listener->onTouchEnded = [this](Touch* t, Event*) {
    Ref<Node> keep(this);
    MenuItem* item = tracked_;
    Ref<Node> itemKeep = trackedKeep_;
    tracked_ = nullptr;
    trackedKeep_.reset();
    if (!item) return;
    item->unselected();
    if (item->containsWorldPoint(t->getLocation())) item->activate();
  };
  listener->onTouchCancelled = [this](Touch*, Event*) {
    if (tracked_) tracked_->unselected();
    tracked_ = nullptr;
    trackedKeep_.reset();
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

MenuItem* Menu::itemAt(Vec2 world) const {
  const auto& kids = getChildren();
  // Front-most first: later children draw on top.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
  }
  return nullptr;
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
  const auto& kids = getChildren();
  float height = -padding;
  for (Node* n : kids) height += n->getContentSize().height * n->getScaleY() + padding;
  float y = height / 2;
  for (Node* n : kids) {
    const float h = n->getContentSize().height * n->getScaleY();
    n->setPosition(0, y - h / 2);
    y -= h + padding;
  }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
  const auto& kids = getChildren();
  float width = -padding;
  for (Node* n : kids) width += n->getContentSize().width * n->getScaleX() + padding;
  float x = -width / 2;
  for (Node* n : kids) {
    const float w = n->getContentSize().width * n->getScaleX();
    n->setPosition(x + w / 2, 0);
    x += w + padding;
  }
}

}  // namespace engine::ui
