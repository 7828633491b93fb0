// The scenes' lists for the keyboard cursor: every button a touch could press under a node, in
// the order the node holds them.
#pragma once
#include "engine/ui/focus_ring.h"

namespace engine {
class Node;
}  // namespace engine

// Picture buttons that take touches and enabled widgets (check boxes, text boxes) under root,
// depth first; root itself too when it is one.
void addTouchableButtons(engine::FocusList& list, engine::Node* root);
