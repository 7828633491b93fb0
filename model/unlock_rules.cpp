// Price, countdown and offer line of a locked house.
#include "model/unlock_rules.h"

#include <cmath>
#include <cstdio>

#include "core/texts.h"

int unlockCountdownLimit(int price, std::uint32_t coins, int pack) {
  double shortfall = double(price) - double(coins);
  if (shortfall < 0) shortfall = 0;
  double t = std::sqrt(shortfall) * 1.2 + pack + 12;
  return t < 84 ? int(5 * t) : 420;
}

void startUnlockCountdown(std::uint16_t& secondsLeft, int price, std::uint32_t coins, int pack) {
  int limit = unlockCountdownLimit(price, coins, pack);
  if (secondsLeft == 0 || secondsLeft > limit) secondsLeft = std::uint16_t(limit);
}

UnlockTick unlockCountdownTick(std::uint32_t& coins, std::uint16_t& secondsLeft, int price, int pack) {
  UnlockTick tick;
  if (coins >= std::uint32_t(price)) {
    tick.open = true;
    return tick;
  }
  int limit = unlockCountdownLimit(price, coins, pack);
  if (limit < secondsLeft) secondsLeft = std::uint16_t(limit);
  if (secondsLeft > 0) {
    secondsLeft -= 1;
    tick.offer = unlockOfferText(std::uint32_t(price) - coins, secondsLeft);
    return tick;
  }
  coins = std::uint32_t(price);
  tick.open = true;
  return tick;
}

std::string unlockOfferText(std::uint32_t missing, int secondsLeft) {
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d", secondsLeft / 60, secondsLeft % 60);
  return fillText(tr("Get {0} more or wait {1}"), unsigned(missing), clock);
}

float keyFillPercent(int price, std::uint32_t coins) {
  if (price <= 0 || coins >= std::uint32_t(price)) return 100.0f;
  return 100.0f - 100.0f * float(std::uint32_t(price) - coins) / float(price);
}
