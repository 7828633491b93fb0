// POSIX implementation of the whole-file helpers.
#include "engine/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/log.h"

namespace engine {
namespace {

std::string gWritable;

std::string withSlash(std::string dir) {
  // An empty string stays empty, since adding a slash would turn it into the root folder.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

std::optional<Bytes> readWholeFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  Bytes out;
  std::uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return out;
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
  std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    FLUMO_LOGE("FLUMO: cannot write %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t left = size;
  bool ok = true;
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  int err = errno;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    FLUMO_LOGE("FLUMO: cannot write %s: %s", path.c_str(), std::strerror(err));
    return false;
  }
  // Make the rename itself durable.
  std::string dir = std::filesystem::path(path).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool makeDirectories(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories() also returns false for a folder that already exists, so the answer comes
  // from looking again.
  return std::filesystem::is_directory(dir, ec);
}

std::string defaultWritablePath() {
  // A variable that is set but empty counts as unset. This folder is used as given, whereas the
  // shared locations below get a flumo/ subfolder.
  if (const char* env = std::getenv("FLUMO_DATA_DIR"); env && *env) return withSlash(env);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return withSlash(xdg) + "flumo/";
  if (const char* home = std::getenv("HOME"); home && *home) return withSlash(home) + ".local/share/flumo/";
  return "./flumo-data/";
}

const std::string& writablePath() {
  // The first call without an earlier setWritablePath() picks the default and creates the folder.
  if (gWritable.empty()) setWritablePath(defaultWritablePath());
  return gWritable;
}

void setWritablePath(const std::string& dir) {
  gWritable = withSlash(dir);
  // The path is kept even when the folder cannot be created.
  if (!makeDirectories(gWritable)) FLUMO_LOGE("FLUMO: cannot create data directory %s", gWritable.c_str());
}

}  // namespace engine
