// Kept apart from the scene so that the payouts and the bonus draw are tested on their own.
#include "model/level_rules.h"

#include <cstdlib>

#include "core/texts.h"

namespace flow {

BonusChoice chooseBonus(int currentLevel, std::uint8_t lastBonus, std::uint32_t lastBonusTime,
                        std::uint32_t now) {
  BonusChoice choice;
  if (currentLevel < 2) return choice;
  const float chance = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
  const bool due = chance < 0.2f || static_cast<std::uint32_t>(lastBonusTime + 28800u) < now;
  if (!due) return choice;
  choice.chosen = true;
  choice.bonus = bonusCandidate(lastBonus, std::rand());
  return choice;
}

std::uint8_t bonusCandidate(std::uint8_t lastBonus, int draw) {
  std::uint8_t candidates[4];
  int count = 0;
  for (std::uint8_t game = 1; game <= 4; ++game) {
    if (game != lastBonus) candidates[count++] = game;
  }
  // In single precision the largest draws round up to count itself.
  int index = static_cast<int>(static_cast<float>(draw) * (1.0f / 2147483648.0f) * count);
  if (index >= count) index = count - 1;
  return candidates[index];
}

std::string levelLabelText(int pack, int system, int level) {
  return fillText(tr("Level {0}"), std::to_string(pack + 1) + "-" + std::to_string(system + 1) + "-" +
                                         std::to_string(level + 1));
}

const char* levelMusic(bool solved, bool nightmare, int level) {
  if (solved) return "sound.ogg/musicwin.ogg";
  if (nightmare) return "sound.ogg/musicnm.ogg";
  static const char* const kTracks[5] = {"sound.ogg/music1.ogg", "sound.ogg/music2.ogg",
                                         "sound.ogg/music3.ogg", "sound.ogg/music4.ogg",
                                         "sound.ogg/music5.ogg"};
  return kTracks[level % 5];
}

}  // namespace flow
