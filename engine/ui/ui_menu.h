// Menus of items: an item shows a normal, a selected (pressed) or a disabled picture (one
// picture may serve all three) with its own children on top, and is activated when a touch
// that began on it ends on it. The menu places its items in a column.
#pragma once
#include <functional>
#include <vector>

#include "engine/scene/node.h"

namespace engine::ui {

class MenuItem : public Node {
 public:
  using Callback = std::function<void(Node* sender)>;
  bool init() override;
  void setCallback(Callback cb) { callback_ = std::move(cb); }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  // Calls the callback (when enabled).
  virtual void activate();
  // A world point on the item (visibility and zero scale honoured).
  bool containsWorldPoint(Vec2 world) const { return hitTest(world); }

 protected:
  MenuItem() = default;
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

class MenuItemSprite : public MenuItem {
 public:
  // The item takes the normal picture's size; selected and disabled may be null or the same node.
  static Ref<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled, Callback cb = nullptr);
  static Ref<MenuItemSprite> create(Node* normal, Node* selected, Callback cb = nullptr) {
    return create(normal, selected, nullptr, std::move(cb));
  }
  MenuItemSprite(Node* normal, Node* selected, Node* disabled)
      : normalImage_(normal), selectedImage_(selected), disabledImage_(disabled) {}
  bool init() override;
  Node* getNormalImage() const { return normalImage_.get(); }
  Node* getSelectedImage() const { return selectedImage_.get(); }
  Node* getDisabledImage() const { return disabledImage_.get(); }
  // The picture shown now.
  Node* currentImage() const;
  void draw(RenderContext& ctx, const AffineTransform& toWorld) override;

 private:
  Ref<Node> normalImage_, selectedImage_, disabledImage_;
};

class Menu : public Node {
 public:
  static Ref<Menu> create();
  static Ref<Menu> createWithArray(const std::vector<MenuItem*>& items);
  bool init() override;
  // Items in a column centred on the menu's origin, first at the top, padding points apart.
  void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
  void alignItemsVerticallyWithPadding(float padding);
  void alignItemsHorizontallyWithPadding(float padding);
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

 private:
  MenuItem* itemAt(Vec2 world) const;
  bool enabled_ = true;
  MenuItem* tracked_ = nullptr;
  Ref<Node> trackedKeep_;
};

}  // namespace engine::ui
