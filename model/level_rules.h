// The puzzle scene's rules that need no board and no engine: score and coin payouts, the
// bonus-game choice, the idle delays, the undo button's opacity, music and label texts.
#pragma once
#include <cstdint>
#include <string>

namespace flow {

// Score for a finished level that earned `coins` stars (0..5).
constexpr int scoreGain(bool nightmare, int coins) { return nightmare ? 5 * coins + 10 : 2 * coins + 2; }

// Seconds of inactivity before the auto-hint sweep.
constexpr int autoHintDelay(int pack, bool nightmare) {
  if (nightmare) return 30;
  return pack <= 6 ? 5 * pack + 5 : 40;
}

// Delay before an end at flow distance d starts pulsing: d rounded up to the next multiple of
// five strictly above it, 0.2 s per step.
constexpr double endPulseDelay(int d) { return (d + (5 - d % 5)) * 0.2; }

// Undo button opacity: dimmed once the undos in a row passed the limit.
constexpr int undoOpacity(int undoLimit, int undoCounter, bool historyEmpty) {
  return (undoLimit >= undoCounter || historyEmpty) ? 255 : 128;
}

// An undo is carried out unless the undos in a row passed the limit.
constexpr bool undoAllowed(int undoLimit, int undoCounter) { return undoLimit >= undoCounter; }

inline constexpr int kHintCost = 1;
inline constexpr int kHighlightCost = 3;
constexpr bool hintAffordable(std::uint32_t coins) { return coins >= kHintCost; }
constexpr bool highlightAffordable(std::uint32_t coins) { return coins >= kHighlightCost; }

// Bonus games: 1 water main, 2 boiler, 3 Christmas tree, 4 platform game.
struct BonusChoice {
  bool chosen = false;
  std::uint8_t bonus = 0;
};

// Draws from rand() only from level index 2 on: one value for the 20% chance, a second one for
// the game when a bonus is due. Eight hours without one make it due. Never lastBonus again.
BonusChoice chooseBonus(int currentLevel, std::uint8_t lastBonus, std::uint32_t lastBonusTime,
                        std::uint32_t now);
// The game picked by one draw among the four games less lastBonus (index clamped to the last).
std::uint8_t bonusCandidate(std::uint8_t lastBonus, int draw);

// "Level 1-1-1" for pack 0, system 0, level 0.
std::string levelLabelText(int pack, int system, int level);

// The looping music track of a level.
const char* levelMusic(bool solved, bool nightmare, int level);

}  // namespace flow
