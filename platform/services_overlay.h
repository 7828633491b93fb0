// The local game services' leaderboards and achievements screen: a panel over the running scene
// that lists the rows and closes on a tap or the back key.
#pragma once

#include "platform/local_game_services.h"

namespace platform {

// Shows the content over the running scene (replacing an overlay already open); does nothing
// without a running scene.
void showServicesOverlay(const ServicesOverlayContent& content);
// Whether an overlay is open over the running scene.
bool servicesOverlayOpen();

}  // namespace platform
