// Lays a column of buttons out around its parent's origin, first item at the top, the way a menu
// aligns its items vertically.
#pragma once
#include <vector>

#include "engine/scene/node.h"

// Items keep their x at 0; padding (points, may be negative) goes between neighbours.
void alignItemsVerticallyWithPadding(const std::vector<engine::Node*>& items, float padding);
