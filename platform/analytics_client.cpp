// The installed analytics client; the local desktop one is made on first use.
#include "platform/analytics_client.h"

#include "platform/client_registry.h"
#include "platform/local_analytics.h"

namespace platform {
namespace {

AnalyticsClient* gAnalytics = nullptr;

}  // namespace

AnalyticsClient& analyticsClient() {
  if (gAnalytics) return *gAnalytics;
  static LocalAnalytics local;
  return local;
}

void setAnalyticsClient(AnalyticsClient* client) { gAnalytics = client; }
AnalyticsClient* installedAnalyticsClient() { return gAnalytics; }

}  // namespace platform
