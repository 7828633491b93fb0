// The furniture every scene shares: the menu button sliding in at the top-left corner, the
// balance counter sliding in at the top-right, and the cell scale of short screens.
#pragma once
#include "core/cell_scale.h"
#include "core/screen_widgets.h"
#include "engine/text/label.h"

// The visible size's cell scale: 0.75, 0.875 or 1.
float getCellScale();

// The menu button ("MENU" and its icon): starts half out of the screen on the left and slides
// in after 0.5 s. The button and its label go into the slots.
void createTopMenu(engine::Node* parent, engine::Size visibleSize, engine::Vec2 visibleOrigin,
                   GameButton*& buttonSlot, engine::Label*& labelSlot, GameButton::Handler onTouch);

// The balance counter: a mirrored button with a coin icon, and an empty label beside it (a
// child of parent, not of the button) that slides in alongside. The caller writes the balance.
void createTopBonus(engine::Node* parent, engine::Size visibleSize, engine::Vec2 visibleOrigin,
                    GameButton*& buttonSlot, engine::Label*& labelSlot, GameButton::Handler onTouch);
