// Key names both ways, from one table (letters are their own names).
#include "engine/input/key_names.h"

namespace engine {
namespace {

struct Named {
  KeyCode key;
  const char* name;
};
constexpr Named kNamed[] = {
    {KeyCode::Back, "back"},          {KeyCode::Backspace, "backspace"}, {KeyCode::Tab, "tab"},
    {KeyCode::Enter, "enter"},        {KeyCode::Space, "space"},         {KeyCode::LeftArrow, "left"},
    {KeyCode::RightArrow, "right"},   {KeyCode::UpArrow, "up"},          {KeyCode::DownArrow, "down"},
    {KeyCode::Pause, "pause"},
};

}  // namespace

std::string keyName(KeyCode key) {
  for (const Named& n : kNamed) {
    if (n.key == key) return n.name;
  }
  const int k = static_cast<int>(key);
  if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z)) {
    return std::string(1, static_cast<char>('a' + (k - static_cast<int>(KeyCode::A))));
  }
  return {};
}

KeyCode keyFromName(const std::string& name) {
  for (const Named& n : kNamed) {
    if (name == n.name) return n.key;
  }
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
  }
  return KeyCode::None;
}

}  // namespace engine
