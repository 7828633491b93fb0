// The frame loop is over, so waiting here holds up no frame: the answers arrive through the
// main-thread queue, which this runs by hand until the clients are idle or the time is up.
#include "platform/online_clients.h"

#include <chrono>
#include <thread>

#include "engine/scene/director.h"
#include "platform/online_analytics.h"
#include "platform/online_game_services.h"

namespace platform {

void finishOnlineWork(double maxSeconds) {
  OnlineGameServices* services = onlineGameServices();
  auto* analytics = dynamic_cast<OnlineAnalytics*>(&analyticsClient());
  if (!services && !analytics) return;
  if (services) services->sendPending();
  if (analytics) analytics->flush();
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  while (std::chrono::steady_clock::now() < until) {
    engine::Director::getInstance()->runQueuedFunctions();
    const bool busy = (services && services->sending()) || (analytics && analytics->sending());
    if (!busy) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace platform
