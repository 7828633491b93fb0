// Search-path resolution over the POSIX file system, with a cache of resolved names
// (a cached hit is checked again with one stat, so a deleted file is never reported).
#include "engine/file_utils.h"

#include <sys/stat.h>

#include <unordered_map>

namespace engine {
namespace {

struct Resolver {
  std::vector<std::string> paths;
  std::unordered_map<std::string, std::string> cache;
};

// Built on first use, so it is ready even when called from another file's static initialiser.
Resolver& resolver() {
  static Resolver r;
  return r;
}

std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void setSearchPaths(const std::vector<std::string>& dirs) {
  Resolver& r = resolver();
  r.paths.clear();
  for (const auto& d : dirs) r.paths.push_back(withSlash(d));
  r.cache.clear();
}

void addSearchPath(const std::string& dir, bool front) {
  Resolver& r = resolver();
  std::string d = withSlash(dir);
  for (const auto& p : r.paths)
    if (p == d) return;
  if (front)
    r.paths.insert(r.paths.begin(), d);
  else
    r.paths.push_back(d);
  r.cache.clear();
}

const std::vector<std::string>& searchPaths() { return resolver().paths; }

std::string fullPathForFilename(const std::string& name) {
  if (name.empty()) return {};
  Resolver& r = resolver();
  if (auto it = r.cache.find(name); it != r.cache.end()) {
    if (isRegularFile(it->second)) return it->second;
    r.cache.erase(it);
  }
  std::string found;
  if (name.front() == '/') {
    if (isRegularFile(name)) found = name;
  } else {
    for (const auto& dir : r.paths) {
      std::string candidate = dir + name;
      if (isRegularFile(candidate)) {
        found = std::move(candidate);
        break;
      }
    }
    if (found.empty() && isRegularFile(name)) found = name;
  }
  // Misses are not cached: assets can be written while the game runs (tests do that).
  if (!found.empty()) r.cache.emplace(name, found);
  return found;
}

bool isFileExist(const std::string& name) { return !fullPathForFilename(name).empty(); }

std::int64_t getFileSize(const std::string& name) {
  std::string path = fullPathForFilename(name);
  struct stat st;
  // A file can vanish between the lookup and this call, so a failed stat also gives -1.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<Bytes> readFileFromSearchPaths(const std::string& name) {
  std::string path = fullPathForFilename(name);
  if (path.empty()) return std::nullopt;
  return readWholeFile(path);
}

}  // namespace engine
