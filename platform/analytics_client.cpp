// The installed analytics client, made on first use: the online one when FLUMO_SERVICES_URL
// names a server, else the local desktop one.
#include "platform/analytics_client.h"

#include <memory>

#include "platform/client_registry.h"
#include "platform/local_analytics.h"
#include "platform/online_analytics.h"
#include "platform/online_session.h"

namespace platform {
namespace {

AnalyticsClient* gAnalytics = nullptr;

}  // namespace

AnalyticsClient& analyticsClient() {
  if (gAnalytics) return *gAnalytics;
  static const std::unique_ptr<AnalyticsClient> chosen = []() -> std::unique_ptr<AnalyticsClient> {
    if (auto session = defaultOnlineSession()) return std::make_unique<OnlineAnalytics>(session);
    return std::make_unique<LocalAnalytics>();
  }();
  return *chosen;
}

void setAnalyticsClient(AnalyticsClient* client) { gAnalytics = client; }
AnalyticsClient* installedAnalyticsClient() { return gAnalytics; }

}  // namespace platform
