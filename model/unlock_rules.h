// Rules of a locked house: its price, the starter bonus, the countdown that opens it for free and the
// line that tells the player how far off it is. Plain values in and out; the lock panel shows them.
#pragma once
#include <cstdint>
#include <string>

// 35 coins per system past the first: 35, 70, ... 210 from pack 6 on.
constexpr int unlockPriceFor(int systemCount) { return 35 * (systemCount - 1); }

// The first houses top a short balance up to the price.
constexpr bool starterBonusApplies(std::uint32_t coins, int price, int pack) {
  return coins < std::uint32_t(price) && pack <= 2;
}

// Longest wait in seconds for a balance short of the price: 5t for t below 84, else seven minutes,
// with t = sqrt(shortfall) * 1.2 + pack + 12. Only meaningful while coins < price.
int unlockCountdownLimit(int price, std::uint32_t coins, int pack);

// Starts the countdown when the panel opens: a stored value of 0 or above the limit becomes the
// limit; a smaller stored value goes on from where it was.
void startUnlockCountdown(std::uint16_t& secondsLeft, int price, std::uint32_t coins, int pack);

struct UnlockTick {
  bool open = false;   // stop ticking and open the pack
  std::string offer;   // new text of the offer line (empty: leave it)
};

// One second of the countdown. Opens at once when the balance covers the price; when the time runs out
// the balance is raised to the price so that paying it leaves 0.
UnlockTick unlockCountdownTick(std::uint32_t& coins, std::uint16_t& secondsLeft, int price, int pack);

// "Get 100 more or wait 02:49".
std::string unlockOfferText(std::uint32_t missing, int secondsLeft);

// How full the key is drawn, in percent of its length.
float keyFillPercent(int price, std::uint32_t coins);
