// The names of keys in script files ("key enter", "keydown left"): lower case, one word.
#pragma once
#include <string>

#include "engine/input/event.h"

namespace engine {

// "back", "enter", "space", "left", "a", ...; empty for KeyCode::None or a code without a name.
std::string keyName(KeyCode key);
// The key with that name, or KeyCode::None.
KeyCode keyFromName(const std::string& name);

}  // namespace engine
