// The analytics client: named events with text parameters, screen views, user properties and
// the user id. The standard event and parameter names are published here as constants.
#pragma once
#include <map>
#include <string>

namespace platform {

using AnalyticsParams = std::map<std::string, std::string>;

namespace analytics {
inline constexpr const char* kEventAppOpen = "app_open";
inline constexpr const char* kEventEarnVirtualCurrency = "earn_virtual_currency";
inline constexpr const char* kEventLevelEnd = "level_end";
inline constexpr const char* kEventLevelStart = "level_start";
inline constexpr const char* kEventSpendVirtualCurrency = "spend_virtual_currency";
inline constexpr const char* kEventTutorialBegin = "tutorial_begin";
inline constexpr const char* kEventTutorialComplete = "tutorial_complete";
inline constexpr const char* kEventUnlockAchievement = "unlock_achievement";

inline constexpr const char* kParamAchievementId = "achievement_id";
inline constexpr const char* kParamItemName = "item_name";
inline constexpr const char* kParamLevel = "level";
inline constexpr const char* kParamLevelName = "level_name";
inline constexpr const char* kParamSuccess = "success";
inline constexpr const char* kParamValue = "value";
inline constexpr const char* kParamVirtualCurrencyName = "virtual_currency_name";
}  // namespace analytics

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;

  virtual void init() = 0;
  virtual void logEvent(const std::string& name, const AnalyticsParams& params) = 0;
  virtual void setScreenName(const std::string& screenName, const std::string& screenClass) = 0;
  virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void setUserId(const std::string& id) = 0;
};

// The installed client; the local desktop client until a test installs another.
AnalyticsClient& analyticsClient();
// Installs a client the caller keeps alive (nullptr goes back to the local one).
void setAnalyticsClient(AnalyticsClient* client);

}  // namespace platform
