// The progress record's fields by name, for "prefs show" and "prefs set".
#pragma once
#include <string>

#include "core/prefs.h"

namespace tool {

// One JSON object: "valid", "reason" when the record reads as fresh, then every field in record order
// (packOpen as the list of open packs, levelStarted as its first seven bytes).
std::string prefsJson(const prefsCryptedType& record, bool valid, const std::string& reason);

// Applies "FIELD=VALUE"; ToolError for an unknown field or a value out of its range.
void setPrefsField(prefsCryptedType& record, const std::string& assignment);

}  // namespace tool
