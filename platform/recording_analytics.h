// Test double of the analytics client: keeps every call in order for a test to read.
#pragma once
#include <string>
#include <vector>

#include "platform/analytics_client.h"

namespace platform {

struct AnalyticsCall {
  enum class Kind { Init, Event, Screen, UserProperty, UserId };
  Kind kind;
  std::string name;  // event, screen or property name; the id for UserId
  AnalyticsParams params;
  std::string value;  // screen class or property value
};

class RecordingAnalytics : public AnalyticsClient {
 public:
  void init() override;
  void logEvent(const std::string& name, const AnalyticsParams& params) override;
  void setScreenName(const std::string& screenName, const std::string& screenClass) override;
  void setUserProperty(const std::string& name, const std::string& value) override;
  void setUserId(const std::string& id) override;

  std::vector<AnalyticsCall> calls;

  // The events only, in order.
  std::vector<AnalyticsCall> events() const;
  // Names of the events, in order.
  std::vector<std::string> eventNames() const;
  void clear() { calls.clear(); }
};

// Installs a client for the life of the object and puts the previous one back.
class ScopedAnalyticsClient {
 public:
  explicit ScopedAnalyticsClient(AnalyticsClient& client);
  ~ScopedAnalyticsClient();
  ScopedAnalyticsClient(const ScopedAnalyticsClient&) = delete;
  ScopedAnalyticsClient& operator=(const ScopedAnalyticsClient&) = delete;

 private:
  AnalyticsClient* previous_;
};

}  // namespace platform
