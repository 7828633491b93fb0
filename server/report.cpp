// The level funnel report.
#include "server/report.h"

#include <cstdio>

namespace server {

std::string formatReport(const std::vector<LevelFunnel>& funnel) {
  std::string out = "level  started  finished  finish rate  stopped here\n";
  char line[96];
  std::int64_t stopped = 0;
  for (const LevelFunnel& row : funnel) {
    char rate[16] = "-";  // finished without a start event (sent before the client counted starts)
    if (row.started > 0) std::snprintf(rate, sizeof rate, "%.1f%%", 100.0 * double(row.finished) / double(row.started));
    std::snprintf(line, sizeof line, "%5lld  %7lld  %8lld  %11s  %12lld\n", (long long)row.level,
                  (long long)row.started, (long long)row.finished, rate, (long long)row.stoppedHere);
    out += line;
    stopped += row.stoppedHere;
  }
  if (funnel.empty()) out += "(no level events yet)\n";
  std::snprintf(line, sizeof line, "players who stopped before finishing a level they started: %lld\n",
                (long long)stopped);
  out += line;
  return out;
}

}  // namespace server
