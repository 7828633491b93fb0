// A private folder under the system's temporary folder for files that must not outlive their
// user: removed with all it holds when the object goes. Its name carries the id of the process
// that made it ("<prefix>-<pid>-XXXXXX"), so a later run can tell a dead process's folder from a
// live one's.
#pragma once
#include <string>

#include <sys/types.h>

namespace engine {

class ScratchFolder {
 public:
  // Makes the folder; path() is empty when it could not be made.
  explicit ScratchFolder(const std::string& prefix);
  // Removes it, unless this process is a fork of the one that made it (a child's exit must not
  // take its parent's files).
  ~ScratchFolder();
  ScratchFolder(ScratchFolder&& other) noexcept;
  ScratchFolder& operator=(ScratchFolder&& other) noexcept;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool made() const { return !path_.empty(); }
  // Ends in '/'.
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + name; }
  // Removes the folder now; path() is empty afterwards.
  void remove();

 private:
  std::string path_;
  pid_t owner_ = 0;
};

// Removes the folders "<prefix>-<pid>-XXXXXX" directly under the temporary folder whose process
// has ended (a crash's leftovers); folders of running processes, links and anything named
// otherwise stay. Returns how many went.
int removeStaleScratchFolders(const std::string& prefix);

}  // namespace engine
