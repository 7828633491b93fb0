// The installed game-services client (made on first use: the online one when
// FLUMO_SERVICES_URL names a server, else the local desktop one), and the names of the
// connection states as the log lines print them.
#include "platform/game_services_client.h"

#include <memory>

#include "platform/client_registry.h"
#include "platform/local_game_services.h"
#include "platform/online_game_services.h"
#include "platform/online_session.h"

namespace platform {
namespace {

GameServicesClient* gGameServices = nullptr;

}  // namespace

GameServicesClient& gameServicesClient() {
  if (gGameServices) return *gGameServices;
  static const std::unique_ptr<GameServicesClient> chosen = []() -> std::unique_ptr<GameServicesClient> {
    if (auto session = defaultOnlineSession()) return std::make_unique<OnlineGameServices>(session);
    return std::make_unique<LocalGameServices>();
  }();
  return *chosen;
}

void setGameServicesClient(GameServicesClient* client) { gGameServices = client; }
GameServicesClient* installedGameServicesClient() { return gGameServices; }

const char* connectionStatusName(ConnectionStatus status) {
  switch (status) {
    case ConnectionStatus::Connecting: return "CONNECTING";
    case ConnectionStatus::Connected: return "CONNECTED";
    case ConnectionStatus::Disconnected: return "DISCONNECTED";
    case ConnectionStatus::ConnectionError: return "CONNECTION_ERROR";
  }
  return "UNKNOWN";
}

}  // namespace platform
