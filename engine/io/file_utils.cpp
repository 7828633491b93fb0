// Search-path resolution over the POSIX file system, with a cache of resolved names.
// The POSIX implementation that the desktop and the browser (through emscripten's file system)
// share: the platform seam's portable part, with file_io.cpp, file_utils.cpp and scratch_folder.cpp.
// A platform without POSIX would give its own beside engine/backend/.
#include "engine/io/file_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <unordered_map>

namespace engine {
namespace {

struct Resolver {
  bool rootSet = false;
  std::string root;
  std::vector<std::string> paths;
  std::unordered_map<std::string, std::string> cache;
  std::uint64_t generation = 0;
};

Resolver& resolver() {
  static Resolver r;
  return r;
}

std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::string inRoot(const std::string& dir) {
  if (!dir.empty() && dir.front() == '/') return withSlash(dir);
  return withSlash(getAssetsRoot() + dir);
}

}  // namespace

bool fileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
FileReadyHook gFileReady = nullptr;
}  // namespace

void setFileReadyHook(FileReadyHook hook) { gFileReady = hook; }

bool fileReadyNow(const std::string& path) { return !gFileReady || gFileReady(path); }

std::string executableDirectory() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<std::size_t>(n));
  return path.substr(0, path.find_last_of('/') + 1);
}

void setAssetsRoot(const std::string& dir) {
  Resolver& r = resolver();
  r.root = withSlash(dir);
  r.rootSet = true;
  r.cache.clear();
  ++r.generation;
}

const std::string& getAssetsRoot() {
  Resolver& r = resolver();
  if (!r.rootSet) {
    r.root = executableDirectory() + "assets/";
    r.rootSet = true;
  }
  return r.root;
}

void setSearchPaths(const std::vector<std::string>& dirs) {
  Resolver& r = resolver();
  r.paths.clear();
  for (const auto& d : dirs) r.paths.push_back(inRoot(d));
  r.cache.clear();
  ++r.generation;
}

void addSearchPath(const std::string& dir, bool front) {
  Resolver& r = resolver();
  std::string d = inRoot(dir);
  for (const auto& p : r.paths)
    if (p == d) return;
  if (front)
    r.paths.insert(r.paths.begin(), d);
  else
    r.paths.push_back(d);
  r.cache.clear();
  ++r.generation;
}

const std::vector<std::string>& getSearchPaths() { return resolver().paths; }

std::uint64_t searchPathsGeneration() { return resolver().generation; }

std::string fullPathForFilename(const std::string& name) {
  if (name.empty()) return {};
  Resolver& r = resolver();
  if (auto it = r.cache.find(name); it != r.cache.end()) {
    if (fileExists(it->second)) return it->second;
    r.cache.erase(it);
  }
  std::string found;
  if (name.front() == '/') {
    if (fileExists(name)) found = name;
  } else {
    for (const auto& dir : r.paths) {
      if (fileExists(dir + name)) {
        found = dir + name;
        break;
      }
    }
    if (found.empty() && fileExists(getAssetsRoot() + name)) found = getAssetsRoot() + name;
    if (found.empty() && fileExists(name)) found = name;
  }
  // Misses are not cached: files can appear while the game runs (tests write them).
  if (!found.empty()) r.cache.emplace(name, found);
  return found;
}

bool isFileExist(const std::string& name) { return !fullPathForFilename(name).empty(); }

std::int64_t getFileSize(const std::string& name) {
  std::string path = fullPathForFilename(name);
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<Bytes> readFileFromSearchPaths(const std::string& name) {
  std::string path = fullPathForFilename(name);
  if (path.empty()) return std::nullopt;
  return readWholeFile(path);
}

}  // namespace engine
