// Names that come from inside a file (an atlas page, a font page) and become file names: only a
// plain name resolved in a folder the caller chooses, never a path that leaves it.
#pragma once
#include <string_view>

namespace engine {

// A single file name: not empty, not "." or "..", no folder separator or NUL, at most 255 bytes.
inline bool isPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace engine
