// The analytics events of the game: screen views, level start and end, coins earned and spent,
// achievements, app opening and the tutorial. Each function builds its parameters, hands them to
// the installed analytics client and returns; none keeps state.
#pragma once
#include <string>

// Starts the analytics client and sets the user property "screen_resolution" to "<w>x<h>",
// the device frame in pixels (launch).
void fbInit(int frameWidth, int frameHeight);
// Screen view by scene code: 0 menu, 1 pack map, 2 puzzle, 4 water main, 5 boiler, 6 tree;
// any other code reports "unknown".
void fbScreenView(int code);
// kind 0 hint, 1 highlight, 2 pack unlock; amount in coins.
void fbSpendCurrency(int kind, int amount);
// The level of the progress record's current position (name "?-?-?", number 0 without a record).
void fbLevelStart();
// The level just finished: pass its position as it was before the flow moved on.
void fbLevelEnd(int pack, int system, int level);
void fbEarnCurrency(int amount);
void fbUnlockAchievement(const std::string& id);
void fbAppOpen();
void fbTutorialBegin();
void fbTutorialComplete();
// Screen "Rate<stars>", class "Rate".
void fbRateApp(int stars);

// The first three houses are the tutorial: finishing (not skipping) their last level,
// pack 2 system 2 level 6, completes it. The puzzle's level flow then calls fbTutorialComplete.
constexpr bool completesTutorial(int pack, int system, int level) {
  return pack == 2 && system == 2 && level == 6;
}

struct ScreenViewName {
  const char* screenName;
  const char* screenClass;
};
ScreenViewName screenViewName(int code);
