// Scratch folders: gone with their object (but not with a forked child's copy), and the leftovers
// of ended processes cleared by name, never anything else.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/base/log.h"
#include "engine/io/scratch_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended.
pid_t endedProcess() {
  const pid_t child = ::fork();
  // _exit leaves at once, so the child runs no exit handlers and does not flush its copy of the
  // parent's buffered output.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // The wait has reaped the child, so its id no longer names even a zombie, which would still look
  // like an existing process.
  return child;
}

// TMPDIR pointed at a private folder while it lives.
class PrivateTemp {
 public:
  PrivateTemp() {
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", root_.path().c_str(), 1);
  }
  // The body runs before root_ is destroyed, so TMPDIR is restored before the folder it named goes
  // away.
  ~PrivateTemp() {
    if (old_)
      ::setenv("TMPDIR", old_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  const std::string& path() const { return root_.path(); }

 private:
  // Members are built before the constructor body, so this folder is made under the old TMPDIR.
  ScratchFolder root_{"flumo-scratch-test"};
  // Empty when TMPDIR was not set, which the destructor restores by unsetting it rather than
  // setting it to "".
  std::optional<std::string> old_;
};

TEST(ScratchFolder, GoesWithItsObjectButNotWithAForkedChildsCopy) {
  const PrivateTemp temp;
  std::optional<ScratchFolder> folder;
  folder.emplace("flumo-x");
  ASSERT_TRUE(folder->made());
  const std::string path = folder->path();
  // Both paths end in a slash, so the first parent_path only strips that slash.
  EXPECT_EQ(fs::path(path).parent_path().parent_path(), fs::path(temp.path()).parent_path());
  EXPECT_EQ(fs::path(path).parent_path().filename().string().rfind("flumo-x-" + std::to_string(::getpid()) + "-", 0), 0u);
  fs::create_directories(folder->file("a/b"));
  std::ofstream(folder->file("a/b/c.txt")) << "kept until the end";

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // _exit runs no destructors, so the child destroys its copy explicitly; the parent's files
    // must survive that.
    folder.reset();
    ::_exit(0);
  }
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_TRUE(fs::exists(path + "a/b/c.txt"));

  // The reset below destroys the moved-from object, which must no longer delete the folder.
  ScratchFolder moved = std::move(*folder);
  folder.reset();
  EXPECT_TRUE(fs::exists(path + "a/b/c.txt"));
  EXPECT_EQ(moved.path(), path);
  moved.remove();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(moved.path().empty());
}

TEST(ScratchFolder, StaleFoldersOfEndedProcessesAreClearedAndNothingElse) {
  setLogQuiet(true);
  const PrivateTemp temp;
  const std::string ended = std::to_string(endedProcess());
  const std::string self = std::to_string(::getpid()), parent = std::to_string(::getppid());
  const fs::path root = temp.path();
  fs::create_directories(root / "elsewhere");
  std::ofstream(root / "elsewhere" / "keep.txt") << "not ours to remove";

  struct Entry {
    std::string name;
    enum Kind { Folder, File, Link } kind;
    // Whether the entry must still exist after the clearing.
    bool stays;
  };
  const Entry entries[] = {
      {"flumo-demo-" + ended + "-aB3xYz", Entry::Folder, false},
      {"flumo-demo-" + self + "-aB3xYz", Entry::Folder, true},     // this process's own
      {"flumo-demo-" + parent + "-aB3xYz", Entry::Folder, true},   // a running process's
      {"flumo-demo-" + ended + "-linkxx", Entry::Link, true},      // a link is never followed
      {"flumo-demo-" + ended + "-filexx", Entry::File, true},
      {"flumo-demox-" + ended + "-aB3xYz", Entry::Folder, true},   // another prefix
      {"flumo-demo-" + ended, Entry::Folder, true},                // not a scratch folder's name
      {"flumo-demo-12ab-aB3xYz", Entry::Folder, true},
      {"other-" + ended + "-aB3xYz", Entry::Folder, true},
  };
  for (const Entry& e : entries) {
    const fs::path p = root / e.name;
    if (e.kind == Entry::Folder) {
      // Filled with a nested file, so that clearing has to remove a whole tree, not just an empty
      // folder.
      fs::create_directories(p / "inner");
      std::ofstream(p / "inner" / "f.txt") << "x";
    } else if (e.kind == Entry::File) {
      std::ofstream(p) << "x";
    } else {
      // The link has a matching name and an ended process's id; following it would cost keep.txt.
      fs::create_directory_symlink(root / "elsewhere", p);
    }
  }

  // Only the first entry is a real folder with the exact prefix, an ended process's id and a
  // suffix.
  EXPECT_EQ(removeStaleScratchFolders("flumo-demo"), 1);
  // symlink_status looks at the link itself, so a link counts as present whatever became of its
  // target; the target is checked separately below.
  for (const Entry& e : entries) EXPECT_EQ(fs::exists(fs::symlink_status(root / e.name)), e.stays) << e.name;
  EXPECT_TRUE(fs::exists(root / "elsewhere" / "keep.txt"));
  EXPECT_EQ(removeStaleScratchFolders("flumo-demo"), 0);
  setLogQuiet(false);
}

}  // namespace
}  // namespace engine
