// Vertical alignment of the menu's button column.
#include "menu/menu_column.h"

void alignItemsVerticallyWithPadding(const std::vector<engine::Node*>& items, float padding) {
  // Starting at -padding cancels the one padding too many that the loop adds: three items of 40
  // with padding -1 give 1 + 3 * 39 = 118.
  float height = -padding;
  for (engine::Node* item : items) height += item->getContentSize().height * item->getScaleY() + padding;
  float y = height / 2;
  for (engine::Node* item : items) {
    const float h = item->getContentSize().height * item->getScaleY();
    item->setPosition(0, y - h / 2);
    y -= h + padding;
  }
}
