// Scratch folders: made with mkdtemp under the temporary folder, removed by their own process.
// The POSIX implementation that the desktop and the browser (through emscripten's file system)
// share: the platform seam's portable part, with file_io.cpp, file_utils.cpp and scratch_folder.cpp.
// A platform without POSIX would give its own beside engine/backend/.
#include "engine/io/scratch_folder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

fs::path tempFolder() {
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : dir;
}

// The id in "<prefix>-<pid>-XXXXXX", or 0 when the name is not of that shape.
pid_t ownerOf(const std::string& name, const std::string& prefix) {
  const std::string head = prefix + "-";
  if (name.size() < head.size() + 8 || name.compare(0, head.size(), head) != 0) return 0;
  const std::string rest = name.substr(head.size());
  const auto dash = rest.find('-');
  if (dash == std::string::npos || dash == 0 || dash > 9 || rest.size() - dash - 1 != 6) return 0;
  const std::string digits = rest.substr(0, dash);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(digits));
}

bool running(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

ScratchFolder::ScratchFolder(const std::string& prefix) {
  std::string pattern = (tempFolder() / (prefix + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    FLUMO_LOGW("FLUMO: cannot make a scratch folder %s", pattern.c_str());
    return;
  }
  path_ = pattern + "/";
  owner_ = ::getpid();
}

ScratchFolder::~ScratchFolder() {
  if (owner_ == ::getpid()) remove();
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept : path_(std::move(other.path_)), owner_(other.owner_) {
  other.path_.clear();
  other.owner_ = 0;
}

ScratchFolder& ScratchFolder::operator=(ScratchFolder&& other) noexcept {
  if (this != &other) {
    if (owner_ == ::getpid()) remove();
    path_ = std::move(other.path_);
    owner_ = other.owner_;
    other.path_.clear();
    other.owner_ = 0;
  }
  return *this;
}

void ScratchFolder::remove() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
  path_.clear();
}

int removeStaleScratchFolders(const std::string& prefix) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(tempFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t pid = ownerOf(it->path().filename().string(), prefix);
    std::error_code entryEc;
    // A link is never followed: only a real folder of ours goes.
    if (pid <= 0 || !it->is_directory(entryEc) || it->is_symlink(entryEc) || running(pid)) continue;
    if (fs::remove_all(it->path(), entryEc) > 0 && !entryEc) ++removed;
  }
  if (removed > 0) FLUMO_LOGI("FLUMO: removed %d scratch folder(s) left by ended runs", removed);
  return removed;
}

}  // namespace engine
