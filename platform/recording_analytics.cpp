// Recording analytics double and the scoped installer.
#include "platform/recording_analytics.h"

#include "platform/client_registry.h"

namespace platform {

// Appends one record per request to a single list, so the order across kinds is kept, and the two
// event queries filter that list each time they are called. The scoped installer below swaps the
// registry's client pointer and restores it at the end of its life.
void RecordingAnalytics::init() { calls.push_back({AnalyticsCall::Kind::Init, "", {}, ""}); }

void RecordingAnalytics::logEvent(const std::string& name, const AnalyticsParams& params) {
  calls.push_back({AnalyticsCall::Kind::Event, name, params, ""});
}

void RecordingAnalytics::setScreenName(const std::string& screenName, const std::string& screenClass) {
  calls.push_back({AnalyticsCall::Kind::Screen, screenName, {}, screenClass});
}

void RecordingAnalytics::setUserProperty(const std::string& name, const std::string& value) {
  calls.push_back({AnalyticsCall::Kind::UserProperty, name, {}, value});
}

void RecordingAnalytics::setUserId(const std::string& id) {
  calls.push_back({AnalyticsCall::Kind::UserId, id, {}, ""});
}

std::vector<AnalyticsCall> RecordingAnalytics::events() const {
  std::vector<AnalyticsCall> out;
  for (const auto& c : calls)
    if (c.kind == AnalyticsCall::Kind::Event) out.push_back(c);
  return out;
}

std::vector<std::string> RecordingAnalytics::eventNames() const {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.kind == AnalyticsCall::Kind::Event) out.push_back(c.name);
  return out;
}

// The previous client is read in the initialiser list, before the body replaces it. Only a pointer
// to the new client is handed over, so the client must outlive this object.
ScopedAnalyticsClient::ScopedAnalyticsClient(AnalyticsClient& client)
    : previous_(installedAnalyticsClient()) {
  setAnalyticsClient(&client);
}

// Nested scopes must end in reverse order, or an older pointer would overwrite a newer one.
ScopedAnalyticsClient::~ScopedAnalyticsClient() { setAnalyticsClient(previous_); }

}  // namespace platform
