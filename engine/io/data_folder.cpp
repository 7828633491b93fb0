// The data folder's lock, its write hold, damaged files set aside and the player's notices.
#include "engine/io/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

#include "engine/base/log.h"
#include "engine/io/file_io.h"

namespace engine {
namespace {

struct HeldLock {
  int fd = -1;
  std::string dir;
};
HeldLock gLock;

struct Hold {
  std::string dir;  // ends in '/'
  std::string why;
};
std::vector<Hold> gHolds;

std::set<std::string> gTold;
std::vector<std::string> gNotices;

std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::string canonicalFolder(const std::string& dir) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(dir, ec);
  return withSlash(ec ? dir : p.string());
}

// The folder a file belongs to for holds: the data folder when the file is in it, else its own.
std::string folderOf(const std::string& path) {
  const std::string& data = writablePath();
  if (path.compare(0, data.size(), data) == 0) return data;
  return withSlash(std::filesystem::path(path).parent_path().string());
}

}  // namespace

FolderLock lockDataFolder(const std::string& dir) {
  const std::string folder = canonicalFolder(dir);
  if (gLock.fd >= 0 && gLock.dir == folder) return FolderLock::Locked;
  // The folder itself carries the lock: nothing is added to it, and a read-only folder locks too.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    FLUMO_LOGW("FLUMO: cannot lock the data folder %s: %s", folder.c_str(), std::strerror(errno));
    return FolderLock::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return FolderLock::Busy;
    FLUMO_LOGW("FLUMO: cannot lock the data folder %s: %s", folder.c_str(), std::strerror(err));
    return FolderLock::Failed;
  }
  if (gLock.fd >= 0) ::close(gLock.fd);
  gLock = {fd, folder};
  return FolderLock::Locked;
}

void holdWrites(const std::string& dir, const std::string& why) {
  const std::string folder = withSlash(dir);
  for (const Hold& h : gHolds)
    if (h.dir == folder) return;
  gHolds.push_back({folder, why});
  FLUMO_LOGW("FLUMO: nothing is written to %s from now on: %s", folder.c_str(), why.c_str());
}

bool writesHeld(const std::string& path, std::string* why) {
  for (const Hold& h : gHolds) {
    if (path.compare(0, h.dir.size(), h.dir) == 0 || withSlash(path) == h.dir) {
      if (why) *why = h.why;
      return true;
    }
  }
  return false;
}

void releaseHeldWrites() { gHolds.clear(); }

std::string moveAside(const std::string& path) {
  if (writesHeld(path)) return {};
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = path + ".damaged-" + stamp;
  // rename() would replace a file of the same second: find a free name first.
  std::string target = base;
  struct stat st;
  for (int n = 2; ::lstat(target.c_str(), &st) == 0; ++n) {
    if (n > 99) return {};
    target = base + "-" + std::to_string(n);
  }
  if (::rename(path.c_str(), target.c_str()) != 0) {
    FLUMO_LOGE("FLUMO: cannot move the damaged %s aside: %s", path.c_str(), std::strerror(errno));
    return {};
  }
  FLUMO_LOGW("FLUMO: the damaged %s is kept as %s", path.c_str(), target.c_str());
  notifyFileChanged(target);
  return target;
}

void tellPlayer(const std::string& key, const std::string& sentence) {
  if (!gTold.insert(key).second) return;
  gNotices.push_back(sentence);
}

std::vector<std::string> takePlayerNotices() {
  std::vector<std::string> out;
  out.swap(gNotices);
  return out;
}

namespace {
NoticeWording gWording = nullptr;
}  // namespace

void setNoticeWording(NoticeWording wording) { gWording = wording; }

std::string noticeText(std::string_view english, const std::vector<std::string>& args) {
  std::string out(gWording ? gWording(english) : english);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string hole = "{" + std::to_string(i) + "}";
    for (std::size_t at = out.find(hole); at != std::string::npos; at = out.find(hole, at + args[i].size()))
      out.replace(at, hole.size(), args[i]);
  }
  return out;
}

void clearPlayerNotices() {
  gTold.clear();
  gNotices.clear();
}

void reportSaveFailure(const std::string& path, int err, const std::string& why) {
  const std::string& data = writablePath();
  if (path.compare(0, data.size(), data) != 0) return;  // not the player's files (a tool's output)
  std::string kind, reason;
  switch (err) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      kind = "full";
      reason = noticeText("the disk is full");
      break;
    case EROFS:
      kind = "read-only";
      reason = noticeText("the data folder is read-only");
      break;
    case EACCES:
    case EPERM:
      kind = "denied";
      reason = noticeText("writing to the data folder is not allowed");
      break;
    default:
      kind = err != 0 ? "errno-" + std::to_string(err) : "other";
      reason = why;
      break;
  }
  tellPlayer("save:" + kind, noticeText("Progress cannot be saved: {0}. The game tries again at the next save.", {reason}));
}

void reportReadFailure(const std::string& path, const std::string& why) {
  const std::string name = std::filesystem::path(path).filename().string();
  FLUMO_LOGE("FLUMO: %s exists but cannot be read: %s", path.c_str(), why.c_str());
  holdWrites(folderOf(path), name + " cannot be read");
  tellPlayer("read", noticeText("Progress cannot be read from the data folder ({0}: {1}); nothing is saved until "
                                "the game starts again.",
                                {name, why}));
}

}  // namespace engine
