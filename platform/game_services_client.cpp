// The installed game-services client (the local desktop one is made on first use), and the
// names of the connection states as the log lines print them.
#include "platform/game_services_client.h"

#include "platform/client_registry.h"
#include "platform/local_game_services.h"

namespace platform {
namespace {

GameServicesClient* gGameServices = nullptr;

}  // namespace

GameServicesClient& gameServicesClient() {
  if (gGameServices) return *gGameServices;
  static LocalGameServices local;
  return local;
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
