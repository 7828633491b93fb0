// Names that come from inside a file (an atlas page, a font page) and become file names: only a
// plain name resolved in a folder the caller chooses, never a path that leaves it.
#pragma once
#include <string_view>

namespace engine {

// A single file name: not empty, not "." or "..", no folder separator or control character
// (NUL, a line end), at most 255 bytes.
inline bool isPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || b < 0x20 || b == 0x7f) return false;
  }
  return true;
}

}  // namespace engine
