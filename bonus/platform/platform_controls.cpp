// The platform game's controls: touches held in the three zones of the lower half of the screen,
// the desktop keys held as touches in the same zones, and what the held zones make the squirrel do.
#include <algorithm>

#include "bonus/platform/disaster_platform.h"

using namespace engine;

namespace {

int zoneOfKey(KeyCode key) {
  switch (key) {
    case KeyCode::LeftArrow:
    case KeyCode::A: return PlayerType::kLeft;
    case KeyCode::RightArrow:
    case KeyCode::D: return PlayerType::kRight;
    case KeyCode::UpArrow:
    case KeyCode::W:
    case KeyCode::Space:
    case KeyCode::Enter: return PlayerType::kJump;  // Enter is also the gamepad's A
    default: return -1;
  }
}

// A key's held "touch" starts below the screen, where no finger can: it never matches a real one.
Vec2 keyStartLocation(KeyCode key) { return Vec2(-1.0f - float(static_cast<int>(key)), -1.0f); }

bool eraseFirst(std::vector<Vec2>& held, Vec2 start) {
  auto it = std::find(held.begin(), held.end(), start);
  if (it == held.end()) return false;
  held.erase(it);
  return true;
}

}  // namespace

void DisasterPlatform::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  for (Touch* t : touches) {
    for (int z = 0; z < 3; ++z) {
      if (player.zones[z].containsPoint(t->getLocation())) {
        player.touches[z].push_back(t->getStartLocation());
        break;
      }
    }
  }
  finalProcessPlayerButtons();
}

void DisasterPlatform::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  for (Touch* t : touches) {
    for (int z = 0; z < 3; ++z) {
      auto& held = player.touches[z];
      auto it = std::find(held.begin(), held.end(), t->getStartLocation());
      if (it != held.end() && !player.zones[z].containsPoint(t->getLocation())) held.erase(it);
    }
  }
  finalProcessPlayerButtons();
}

void DisasterPlatform::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  for (Touch* t : touches) {
    for (auto& held : player.touches) eraseFirst(held, t->getStartLocation());
  }
  finalProcessPlayerButtons();
}

void DisasterPlatform::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {
  onTouchesEnded(touches, event);
}

void DisasterPlatform::onKeyPressed(KeyCode key, Event*) { setTouchesFromKey(key, true); }

void DisasterPlatform::onKeyReleasedHere(KeyCode key, Event* event) {
  if (key == KeyCode::Back) {
    BonusScene::onKeyReleased(key, event);
  } else {
    setTouchesFromKey(key, false);
  }
}

void DisasterPlatform::setTouchesFromKey(KeyCode key, bool pressed) {
  const int zone = zoneOfKey(key);
  if (zone < 0) return;
  auto& held = player.touches[zone];
  const Vec2 start = keyStartLocation(key);
  if (pressed) {
    if (std::find(held.begin(), held.end(), start) == held.end()) held.push_back(start);
  } else {
    eraseFirst(held, start);
  }
  finalProcessPlayerButtons();
}

void DisasterPlatform::finalProcessPlayerButtons() {
  player.applyButtons(player.held(PlayerType::kLeft), player.held(PlayerType::kRight), player.held(PlayerType::kJump));
}
