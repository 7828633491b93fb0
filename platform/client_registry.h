// Which platform clients are installed, for the scoped installers of the test doubles.
// Game code asks gameServicesClient() and analyticsClient(), declared with the interfaces.
#pragma once

#include "platform/analytics_client.h"
#include "platform/game_services_client.h"

namespace platform {

// The installed client, or nullptr while the local one is in use.
AnalyticsClient* installedAnalyticsClient();
GameServicesClient* installedGameServicesClient();

}  // namespace platform
