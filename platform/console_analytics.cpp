// Every analytics line to the file and to the log.
#include "platform/console_analytics.h"

#include "engine/base/log.h"

namespace platform {

void ConsoleAnalytics::append(const std::string& line) {
  LocalAnalytics::append(line);
  FLUMO_LOGI("FLUMO analytics: %s", line.c_str());
}

}  // namespace platform
