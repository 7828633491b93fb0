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

// Where the logo goes. Its designed place, between the button column and the top of the screen,
// leaves room on phones; on squarer screens it would run under the Exit and game-services buttons
// in the top corners, so there it shrinks into the larger free space: the band below both top
// buttons, or the gap between them. Everything in points; the rectangles are the top buttons'.
struct MenuLogoSpace {
  float w, h;             // visible size
  float designedY;        // the logo's designed centre height
  float columnTop;        // top edge of the button column
  float logoW, logoH;     // the picture's unscaled size
  float exitLeft, exitBottom;
  float servicesRight, servicesBottom;
};
struct MenuLogoPlace {
  float x, y, scale;
};
inline constexpr float kMenuLogoScale = 1.5f;

inline MenuLogoPlace placeMenuLogo(const MenuLogoSpace& s) {
  constexpr float kMargin = 4;
  const auto least = [](float a, float b) { return a < b ? a : b; };
  if (s.designedY + s.logoH * kMenuLogoScale / 2 <= s.exitBottom - kMargin) {
    return {s.w / 2, s.designedY, kMenuLogoScale};
  }
  const float bottom = s.columnTop + kMargin;
  // Below both top buttons, the whole width.
  const float belowTop = least(s.exitBottom, s.servicesBottom) - kMargin;
  const float below = least(least(kMenuLogoScale, (belowTop - bottom) / s.logoH), (s.w - 2 * kMargin) / s.logoW);
  // Between them, up to the screen's top, centred like the column.
  const float betweenTop = s.h - kMargin;
  const float halfGap = least(s.w / 2 - s.servicesRight, s.exitLeft - s.w / 2) - kMargin;
  const float between = least(least(kMenuLogoScale, (betweenTop - bottom) / s.logoH), 2 * halfGap / s.logoW);
  if (below >= between) return {s.w / 2, (bottom + belowTop) / 2, below};
  return {s.w / 2, (bottom + betweenTop) / 2, between};
}
