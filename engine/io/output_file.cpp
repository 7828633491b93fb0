// POSIX implementation of the output files: O_EXCL | O_NOFOLLOW for every file made, so no name
// that exists (a link, a FIFO, someone's file) is ever opened for writing.
#include "engine/io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool checkOutputFolder(const std::string& dir, std::string* why) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return fail(why, dir + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return fail(why, dir + " is not a folder");
  const std::string probe = (dir.back() == '/' ? dir : dir + "/") + ".flumo-probe";
  std::string temp;
  const int fd = createOutputTemp(probe, &temp, why);
  if (fd < 0) return false;
  // A few blocks, flushed: a full disk refuses them as it would refuse the output.
  static const char kBlock[4096] = {};
  bool ok = writeAll(fd, kBlock, sizeof kBlock) && ::fsync(fd) == 0;
  const int err = ok ? 0 : errno;
  ::close(fd);
  ::unlink(temp.c_str());
  if (!ok) return fail(why, dir + ": " + std::strerror(err));
  return true;
}

bool checkOutputFile(const std::string& path, std::string* why) {
  struct stat st;
  if (path.empty() || path.back() == '/' || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
    return fail(why, path + " is a folder, not a file name");
  return checkOutputFolder(folderOf(path), why);
}

int createOutputTemp(const std::string& path, std::string* tempPath, std::string* why) {
  *tempPath = path + ".tmp-" + std::to_string(::getpid());
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    // An earlier run of this process id left it (or something was planted there): the name goes,
    // never what it points to.
    if (errno != EEXIST || ::unlink(tempPath->c_str()) != 0) break;
  }
  fail(why, *tempPath + ": " + std::strerror(errno));
  return -1;
}

bool commitOutputTemp(int fd, const std::string& tempPath, const std::string& path, std::string* why) {
  int err = 0;
  if (fd >= 0) {
    err = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
  }
  // rename replaces the name itself: a link there is replaced, its target untouched.
  if (err == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tempPath.c_str());
    return fail(why, path + ": " + std::strerror(err));
  }
  return true;
}

bool replaceOutputFile(const std::string& path, const void* data, std::size_t size, std::string* why) {
  std::string temp;
  const int fd = createOutputTemp(path, &temp, why);
  if (fd < 0) return false;
  if (!writeAll(fd, data, size)) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(why, path + ": " + std::strerror(err));
  }
  return commitOutputTemp(fd, temp, path, why);
}

}  // namespace engine
