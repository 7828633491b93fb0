// `flumo-server report`: where players start, finish and stop, per overall level number, from
// the analytics events ("level_start" and "level_end" with their "level" parameter).
#pragma once
#include <stdexcept>  // store.h throws StoreUnavailable
#include <string>
#include <vector>

#include "server/store/store.h"

namespace server {

// A fixed-width table, one row per level in ascending order, and a totals line.
std::string formatReport(const std::vector<LevelFunnel>& funnel);

}  // namespace server
