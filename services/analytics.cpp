// The game's analytics events, with the standard event and parameter names of the client.
#include "services/analytics.h"

#include <string>

#include "core/level_number.h"
#include "core/prefs.h"
#include "platform/analytics_client.h"

namespace an = platform::analytics;

namespace {

// Turns moments of the game into calls on the analytics client, with numbers sent as decimal text.
// Events go through send(), while screen views and the user property call the client directly. The
// client is fetched anew on each call, so none of these functions holds a pointer to it.
constexpr const char* kCurrencyName = "STAR";

void send(const char* event, const platform::AnalyticsParams& params = {}) {
  platform::analyticsClient().logEvent(event, params);
}

}  // namespace

ScreenViewName screenViewName(int code) {
  // Code 3 has no case, so it reports "unknown" like any other unlisted code.
  switch (code) {
    case 0: return {"Menu", "MainMenu"};
    case 1: return {"Pack", "MainPack"};
    case 2: return {"Level", "MainGame"};
    case 4: return {"DisasterWater", "Disasters"};
    case 5: return {"DisasterBoiler", "Disasters"};
    case 6: return {"DisasterTree", "Disasters"};
    default: return {"unknown", "unknown"};
  }
}

void fbInit(int frameWidth, int frameHeight) {
  auto& client = platform::analyticsClient();
  // The client is started before the property is set on it. A frame of 1080 by 1920 gives
  // "1080x1920".
  client.init();
  client.setUserProperty("screen_resolution", std::to_string(frameWidth) + "x" + std::to_string(frameHeight));
}

void fbScreenView(int code) {
  ScreenViewName s = screenViewName(code);
  platform::analyticsClient().setScreenName(s.screenName, s.screenClass);
}

void fbSpendCurrency(int kind, int amount) {
  // A kind outside 0 to 2 is still sent, with the item name "Unknown", so the amount is not lost.
  const char* item = kind == 0 ? "Hint" : kind == 1 ? "HL" : kind == 2 ? "Unlock pack" : "Unknown";
  send(an::kEventSpendVirtualCurrency, {{an::kParamVirtualCurrencyName, kCurrencyName},
                                        {an::kParamValue, std::to_string(amount)},
                                        {an::kParamItemName, item}});
}

void fbLevelStart() {
  // The overloads without arguments supply the current position, while fbLevelEnd passes its own
  // three numbers to both.
  send(an::kEventLevelStart,
       {{an::kParamLevelName, levelName()}, {an::kParamLevel, std::to_string(getLevelNumByPackSystemLevel())}});
}

void fbLevelEnd(int pack, int system, int level) {
  // Success is the constant "1", so call this only for a level that was completed.
  send(an::kEventLevelEnd, {{an::kParamLevelName, levelName(pack, system, level)},
                            {an::kParamSuccess, "1"},
                            {an::kParamLevel, std::to_string(getLevelNumByPackSystemLevel(pack, system, level))}});
}

void fbEarnCurrency(int amount) {
  send(an::kEventEarnVirtualCurrency,
       {{an::kParamVirtualCurrencyName, kCurrencyName}, {an::kParamValue, std::to_string(amount)}});
}

void fbUnlockAchievement(const std::string& id) { send(an::kEventUnlockAchievement, {{an::kParamAchievementId, id}}); }

void fbAppOpen() { send(an::kEventAppOpen); }

void fbTutorialBegin() { send(an::kEventTutorialBegin); }

void fbTutorialComplete() { send(an::kEventTutorialComplete); }

// Sent as a screen view, not an event: 4 stars give screen "Rate4", which
// RecordingAnalytics::events() does not list. The number is not range-checked.
void fbRateApp(int stars) { platform::analyticsClient().setScreenName("Rate" + std::to_string(stars), "Rate"); }
