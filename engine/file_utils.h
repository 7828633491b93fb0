// Finding the game's files: an ordered list of search paths (the asset bucket folder, then the
// assets root) and the questions scenes ask of a file name (where is it, does it exist, how big).
// Reading and atomic writing live in file_io.h; this module only resolves names.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_io.h"

namespace engine {

// Search paths are tried in order; each is stored ending in '/'. Absolute names and names that
// exist relative to the working folder are used as they are.
void setSearchPaths(const std::vector<std::string>& dirs);
void addSearchPath(const std::string& dir, bool front = false);
const std::vector<std::string>& searchPaths();

// The full path of a file found through the search paths, or "" when it is nowhere.
// Results are cached; changing the search paths clears the cache.
std::string fullPathForFilename(const std::string& name);

bool isFileExist(const std::string& name);
// The size in bytes, or -1 when the file is missing.
std::int64_t getFileSize(const std::string& name);

// The whole file found through the search paths, or nothing.
std::optional<Bytes> readFileFromSearchPaths(const std::string& name);

}  // namespace engine
