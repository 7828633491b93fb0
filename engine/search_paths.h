// Resolving picture and data names: a list of search paths, first existing file wins.
// Relative search paths are taken inside the assets root.
#pragma once
#include <string>
#include <vector>

namespace engine {

// The folder that relative search paths and names start from (default: "<exe dir>/assets").
void setAssetsRoot(const std::string& dir);
const std::string& getAssetsRoot();
// Appended (the default) or put in front; a trailing '/' is added.
void addSearchPath(const std::string& path, bool front = false);
void setSearchPaths(const std::vector<std::string>& paths);
const std::vector<std::string>& getSearchPaths();
// The first existing "<search path><name>", then "<assets root><name>", then the name itself
// (absolute or relative to the working folder). "" when none exists.
std::string fullPathForFilename(const std::string& name);
bool fileExists(const std::string& path);
// The folder of the running executable, ending in '/'.
std::string executableDirectory();

}  // namespace engine
