// Finding the buttons: a GameButton counts while it takes touches, a widget while it is enabled
// and touchable; hidden ones are left out by the list itself.
#include "core/focus_buttons.h"

#include "core/screen_widgets.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_widget.h"

void addTouchableButtons(engine::FocusList& list, engine::Node* root) {
  if (!root || !root->isVisible()) return;
  if (auto* b = dynamic_cast<GameButton*>(root)) {
    if (b->isTouchEnabled()) list.add(b);
  } else if (auto* w = dynamic_cast<engine::ui::Widget*>(root)) {
    if (w->isEnabled() && w->isTouchEnabled()) list.add(w);
  }
  for (engine::Node* child : root->getChildren()) addTouchableButtons(list, child);
}
