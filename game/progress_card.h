// What the progress card over the puzzle shows: how far the player has come, read from the
// progress record alone. Plain values, so the card's numbers are tested without a scene.
#pragma once
#include <cstdint>
#include <string>

#include "core/prefs.h"

struct ProgressSummary {
  int housesDone = 0;        // houses before the current one
  int levelsDone = 0;        // levels before the current one, over every house
  std::uint32_t score = 0;
  int nightmareDone = 0;
  std::uint32_t coins = 0;
  int nextHouse = 1;         // 1-based number of the house after the current one (0 past the last)
  bool nextHouseOpen = false;
  int nextHousePrice = 0;    // coins that open it (0 when it is open or there is none)
};

// A won level on screen whose payment waits for Next (or for leaving): the card counts it already,
// as the record will once it is paid.
struct UnpaidWin {
  bool nightmare = false;
  int stars = 0;
};

ProgressSummary summarizeProgress(const prefsCryptedType& record, const UnpaidWin* win = nullptr);

// The card's rows, label and value: "Houses restored" "3", ... "Next house" "70 coins".
struct ProgressRow {
  std::string label;
  std::string value;
};
constexpr int kProgressRows = 6;
void progressRows(const ProgressSummary& summary, ProgressRow (&rows)[kProgressRows]);
