// The search-path resolver: a short list of folders tried in order, then the assets root.
#include "engine/search_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace engine {
namespace {

// Turns file names into paths of existing regular files. The assets root and the list of search
// folders are statics inside functions, built on first use, and non-empty folders are stored with
// a closing slash so that lookups can simply append the name. fullPathForFilename tries the search
// folders in list order, then the assets root, then the name as given, and the first hit wins. An
// absolute name skips the search.
std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::string& assetsRoot() {
  static std::string root = withSlash(executableDirectory() + "assets");
  return root;
}

std::vector<std::string>& searchPaths() {
  static std::vector<std::string> paths;
  return paths;
}

// A relative search folder is joined to the root at lookup time, so setAssetsRoot also moves
// folders added earlier. With the root "/a/", "hd/" becomes "/a/hd/", while "/b/" stays as it is.
std::string inRoot(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return assetsRoot() + path;
}

}  // namespace

void setAssetsRoot(const std::string& dir) { assetsRoot() = withSlash(dir); }
const std::string& getAssetsRoot() { return assetsRoot(); }

void addSearchPath(const std::string& path, bool front) {
  std::string p = withSlash(path);
  auto& v = searchPaths();
  for (const auto& existing : v) {
    // A folder already listed keeps its place, even when front is asked for. The slash is added
    // before comparing, so "img" and "img/" are the same folder.
    if (existing == p) return;
  }
  if (front) {
    v.insert(v.begin(), p);
  } else {
    v.push_back(p);
  }
}

void setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths().clear();
  for (const auto& p : paths) addSearchPath(p);
}

const std::vector<std::string>& getSearchPaths() { return searchPaths(); }

bool fileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string fullPathForFilename(const std::string& name) {
  if (name.empty()) return {};
  if (name[0] == '/') return fileExists(name) ? name : std::string();
  for (const auto& dir : searchPaths()) {
    std::string candidate = inRoot(dir) + name;
    if (fileExists(candidate)) return candidate;
  }
  std::string candidate = assetsRoot() + name;
  if (fileExists(candidate)) return candidate;
  // The last try is relative to the working directory of the process.
  if (fileExists(name)) return name;
  return {};
}

std::string executableDirectory() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  // readlink writes no terminating zero, so the string is built from the returned length.
  std::string path(buf, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace engine
