// The script reader: a file given to --script, of any content.
#include <cmath>

#include "engine/app/app_script.h"
#include "fuzz_support.h"

namespace {

// UTF-8 with no control characters.
bool cleanText(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) return false;
      ++i;
      continue;
    }
    const std::size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto commands = engine::parseScript(std::string(reinterpret_cast<const char*>(data), size), &error);
  if (!commands) {
    // Always a line number and a reason, in clean text: never raw bytes of a file that is not text.
    FUZZ_CHECK(error.rfind("line ", 0) == 0);
    FUZZ_CHECK(cleanText(error));
    FUZZ_CHECK(error.size() < 200);
    return 0;
  }
  for (const engine::ScriptCommand& c : *commands) {
    FUZZ_CHECK(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.seconds));
    FUZZ_CHECK(c.seconds >= 0 && c.seconds <= engine::kMaxScriptWait);
    FUZZ_CHECK(std::fabs(c.x) <= engine::kMaxScriptCoordinate && std::fabs(c.y) <= engine::kMaxScriptCoordinate);
  }
  return 0;
}
