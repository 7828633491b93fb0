// Small rules of the main menu that a test can check without a scene.
#pragma once
#include <cstdint>

// The Play gauge wears a star once a bonus game was chosen more than eight hours ago.
constexpr std::int64_t kBonusStarSeconds = 28800;
constexpr bool bonusStarShown(std::uint32_t lastBonusTime, std::int64_t now) {
  return lastBonusTime != 0 && now > std::int64_t(lastBonusTime) + kBonusStarSeconds;
}

// Taller screens lift the switch row (and its rods) a little higher off the bottom edge.
// In double precision, so that a ratio of exactly 1.45 (522 x 360) stays in the lower bucket.
constexpr float switchRowLift(float w, float h) { return double(h) / double(w) > 1.45 ? 36.0f : 18.0f; }
constexpr float switchRowY(float originY, float w, float h) { return originY + switchRowLift(w, h) + 18.0f; }

enum class PlayTarget { PackMap, WaterMain };
// Only a pending water-main game takes the Play button elsewhere.
constexpr PlayTarget playTargetFor(std::uint8_t pendingBonus) {
  return pendingBonus == 1 ? PlayTarget::WaterMain : PlayTarget::PackMap;
}
