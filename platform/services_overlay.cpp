// Interim presenter until text labels are available in the engine: writes the content to the log.
#include "platform/services_overlay.h"

#include "engine/log.h"

namespace platform {

void showServicesOverlay(const ServicesOverlayContent& content) {
  FLUMO_LOGI("FLUMO services: %s", content.title.c_str());
  for (const auto& [name, value] : content.rows) FLUMO_LOGI("FLUMO services:   %s: %s", name.c_str(), value.c_str());
}

bool servicesOverlayOpen() { return false; }

}  // namespace platform
