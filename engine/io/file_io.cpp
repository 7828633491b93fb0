// POSIX implementation of the whole-file helpers.
// The POSIX implementation that the desktop and the browser (through emscripten's file system)
// share: the platform seam's portable part, with file_io.cpp, file_utils.cpp and scratch_folder.cpp.
// A platform without POSIX would give its own beside engine/backend/.
#include "engine/io/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/io/data_folder.h"

namespace engine {
namespace {

std::string gWritable;
FileChangedHook gChangedHook = nullptr;

std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

FileRead readFile(const std::string& path, std::size_t maxBytes) {
  FileRead out;
  int fd = openRegularFile(path, O_RDONLY, 0, &out.why);
  if (fd < 0) {
    out.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    return out;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    out.why = std::strerror(errno);
    ::close(fd);
    out.status = ReadStatus::Failed;
    return out;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    out.status = ReadStatus::TooLarge;
    return out;
  }
  out.bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buf[65536];
  out.status = ReadStatus::Ok;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.why = std::strerror(errno);
      out.status = ReadStatus::Failed;
      break;
    }
    if (n == 0) break;
    // A file that grew while it was read: stop past the bound.
    if (out.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      out.status = ReadStatus::TooLarge;
      break;
    }
    out.bytes.insert(out.bytes.end(), buf, buf + n);
  }
  ::close(fd);
  if (out.status != ReadStatus::Ok) out.bytes = Bytes();
  return out;
}

std::optional<Bytes> readWholeFile(const std::string& path, std::size_t maxBytes) {
  FileRead r = readFile(path, maxBytes);
  if (r.status == ReadStatus::TooLarge)
    FLUMO_LOGW("FLUMO: %s is larger than %zu bytes; not read", path.c_str(), maxBytes);
  if (r.status == ReadStatus::Failed) FLUMO_LOGW("FLUMO: cannot read %s: %s", path.c_str(), r.why.c_str());
  if (r.status != ReadStatus::Ok) return std::nullopt;
  return std::move(r.bytes);
}

namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

namespace {
struct OpenedLog {
  std::FILE* file = nullptr;
  bool chosen = false;
};
OpenedLog& openedLog() {
  static OpenedLog log;
  return log;
}
}  // namespace

void setOpenedFilesLog(const std::string& logPath) {
  OpenedLog& log = openedLog();
  if (log.file) std::fclose(log.file);
  log.file = logPath.empty() ? nullptr : std::fopen(logPath.c_str(), "w");
  log.chosen = true;
}

void noteFileOpened(const std::string& path) {
  OpenedLog& log = openedLog();
  if (!log.chosen) {
    log.chosen = true;
    const char* env = std::getenv("FLUMO_FILES_OPENED");
    if (env && *env) log.file = std::fopen(env, "w");
  }
  if (!log.file) return;
  std::fprintf(log.file, "%s\n", path.c_str());
  std::fflush(log.file);  // each line on disk at once, however the run ends
}

int openRegularFile(const std::string& path, int flags, unsigned mode, std::string* why) {
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  std::string held;
  if (writing && writesHeld(path, &held)) {
    if (why) *why = "not written: " + held;
    errno = EPERM;
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return -1;
  }
  if (!writing) noteFileOpened(path);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    if (why) *why = std::strerror(err);
    ::close(fd);
    errno = err;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    if (why) *why = std::string("it is ") + kindOf(st.st_mode) + ", not a regular file";
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  // Reads and writes of a regular file wait for the disk as they should.
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

namespace {

// The file a write to path must replace: path itself, or where its chain of symbolic links ends.
// Empty with the reason in why when that is not a regular file (or a file still to be made).
std::string replaceTarget(const std::string& path, std::string& why, int& err) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0) {
      if (errno == ENOENT) return target;
      err = errno;
      why = std::strerror(errno);
      return {};
    }
    if (S_ISREG(st.st_mode)) return target;
    if (!S_ISLNK(st.st_mode)) {
      why = std::string("it is ") + kindOf(st.st_mode) + ", not a regular file";
      return {};
    }
    char link[4096];
    ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
    if (n < 0) {
      why = std::strerror(errno);
      return {};
    }
    link[n] = '\0';
    std::filesystem::path next(link);
    target = next.is_absolute() ? next.string() : (std::filesystem::path(target).parent_path() / next).string();
  }
  why = "too many levels of symbolic links";
  return {};
}

void syncFolderOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* why,
                         unsigned mode) {
  std::string reason;
  auto fail = [&](const std::string& text, int err = 0) {
    FLUMO_LOGE("FLUMO: cannot write %s: %s", path.c_str(), text.c_str());
    if (why) *why = text;
    reportSaveFailure(path, err, text);
    return false;
  };
  // A held folder was not read whole: what is written there could replace what the player has.
  if (std::string held; writesHeld(path, &held)) {
    if (why) *why = "not written: " + held;
    return false;
  }
  int targetErr = 0;
  const std::string target = replaceTarget(path, reason, targetErr);
  if (target.empty()) return fail(reason, targetErr);
  const std::string tmp = target + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
  if (fd < 0) {
    const int e = errno;
    return fail(std::strerror(e), e);
  }
  // A leftover temporary file keeps its old permissions through O_TRUNC: narrow them before a
  // byte of a secret is written.
  if (mode != 0644 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    const int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail(std::strerror(e), e);
  }
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t left = size;
  int err = 0;
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    return fail(std::strerror(err), err);
  }
  // Make the rename itself durable.
  syncFolderOf(target);
  notifyFileChanged(path);
  return true;
}

void setFileChangedHook(FileChangedHook hook) { gChangedHook = hook; }

void notifyFileChanged(const std::string& path) {
  if (gChangedHook) gChangedHook(path);
}

int removeStaleTempFiles(const std::string& dir) {
  int removed = 0;
  std::error_code ec;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto mark = name.rfind(".tmp-");
    if (mark == std::string::npos || mark == 0 || mark + 5 == name.size()) continue;
    const std::string digits = name.substr(mark + 5);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    const bool running = pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
    const auto written = std::filesystem::last_write_time(it->path(), fileEc);
    // No save takes a minute: an old one belongs to a process that died, whatever runs under its id now.
    const bool old = !fileEc && now - written > std::chrono::minutes(1);
    if (running && !old) continue;
    if (std::filesystem::remove(it->path(), fileEc)) ++removed;
  }
  if (removed > 0) FLUMO_LOGI("FLUMO: removed %d temporary file(s) left in %s", removed, dir.c_str());
  return removed;
}

bool makeDirectories(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return std::filesystem::is_directory(dir, ec);
}

std::string defaultWritablePath() {
  if (const char* env = std::getenv("FLUMO_DATA_DIR"); env && *env) return withSlash(env);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return withSlash(xdg) + "flumo/";
  if (const char* home = std::getenv("HOME"); home && *home) return withSlash(home) + ".local/share/flumo/";
  return "./flumo-data/";
}

const std::string& writablePath() {
  if (gWritable.empty()) setWritablePath(defaultWritablePath());
  return gWritable;
}

void setWritablePath(const std::string& dir) {
  gWritable = withSlash(dir);
  if (!makeDirectories(gWritable)) FLUMO_LOGE("FLUMO: cannot create data directory %s", gWritable.c_str());
}

}  // namespace engine
