// The desktop analytics client: every event, screen view, user property and user id becomes one
// JSON line appended to "analytics.jsonl" in the data directory, for testers to read.
#pragma once
#include <string>

#include "platform/analytics_client.h"

namespace platform {

class LocalAnalytics : public AnalyticsClient {
 public:
  void init() override;
  void logEvent(const std::string& name, const AnalyticsParams& params) override;
  void setScreenName(const std::string& screenName, const std::string& screenClass) override;
  void setUserProperty(const std::string& name, const std::string& value) override;
  void setUserId(const std::string& id) override;

  // "<data dir>/analytics.jsonl".
  static std::string logPath();

 protected:
  // Appends one line to the file (and tells the engine the file changed).
  virtual void append(const std::string& line);
};

// A JSON string literal (quotes included) for any bytes; invalid UTF-8 becomes U+FFFD.
std::string jsonQuote(const std::string& text);

}  // namespace platform
