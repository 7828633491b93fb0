// The analytics client of the browser build: the desktop's JSON lines in "analytics.jsonl" in the
// data directory, and each line in the log as well (the browser's console).
#pragma once

#include "platform/local_analytics.h"

namespace platform {

class ConsoleAnalytics : public LocalAnalytics {
 protected:
  void append(const std::string& line) override;
};

}  // namespace platform
