// Finding the game's files: an assets root, an ordered list of search paths (the asset bucket
// folder, then the assets root) and the questions scenes ask of a name (where is it, does it
// exist, how big). Reading and atomic writing live in file_io.h; this module only resolves.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/file_io.h"

namespace engine {

// The folder that relative search paths and names start from (default "<exe dir>/assets/").
void setAssetsRoot(const std::string& dir);
const std::string& getAssetsRoot();

// Search paths are tried in order, each stored ending in '/'; a relative one is taken inside
// the assets root when it is added.
void setSearchPaths(const std::vector<std::string>& dirs);
void addSearchPath(const std::string& dir, bool front = false);
const std::vector<std::string>& getSearchPaths();
inline const std::vector<std::string>& searchPaths() { return getSearchPaths(); }
// Changes whenever the assets root or the search paths change (for callers that keep paths).
std::uint64_t searchPathsGeneration();

// The first existing "<search path><name>", then "<assets root><name>", then the name itself
// (absolute, or relative to the working folder); "" when none exists. Hits are cached; a cached
// hit is checked again, so a deleted file is never reported.
std::string fullPathForFilename(const std::string& name);

// Through the search paths.
bool isFileExist(const std::string& name);
// The size in bytes, or -1 when the file is missing.
std::int64_t getFileSize(const std::string& name);
// The whole file found through the search paths, or nothing.
std::optional<Bytes> readFileFromSearchPaths(const std::string& name);

// A plain existence test of a path (a regular file), no search.
bool fileExists(const std::string& path);

// Whether an existing file can be read at once. The browser build's files arrive after the game
// has started: each is there from the start, but reading one that has not arrived waits for the
// network, which a loop of music need not do. True for every file unless a hook says otherwise.
using FileReadyHook = bool (*)(const std::string& path);
void setFileReadyHook(FileReadyHook hook);
bool fileReadyNow(const std::string& path);
// The folder of the running executable, ending in '/'.
std::string executableDirectory();

}  // namespace engine
