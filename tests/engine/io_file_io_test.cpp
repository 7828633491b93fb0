// Whole-file reads and atomic writes: bounds on what is read, what a write may replace, and
// the temporary files a killed process leaves.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/file_io.h"
#include "engine/base/log.h"
#include "engine/io/scratch_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path();
    // Drops the final slash, since path() puts in its own.
    dir_.pop_back();
    setLogQuiet(true);
  }
  // The quiet setting outlives the fixture, so it is switched back for the tests that follow.
  void TearDown() override { setLogQuiet(false); }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  static void put(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  static std::string text(const std::string& file) {
    auto bytes = readWholeFile(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
  }
  // Names in the folder that look like temporary files.
  int tempFiles() const {
    // Looks at the folder itself and not below it, so the write test has to walk real/ separately.
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().find(".tmp-") != std::string::npos) ++n;
    return n;
  }
  ScratchFolder folder_{"flumo-io"};
  std::string dir_;  // the folder, without the final slash
};

TEST_F(FileIo, AWriteReplacesRegularFilesAndLinkTargetsAndRefusesEverythingElse) {
  fs::create_directory(path("real"));
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below can't capture anything; they get the fixture
    // as an argument to build paths to other files.
    void (*make)(const FileIo&, const std::string&);
    bool written;
    const char* reads;          // what the name reads afterwards
    fs::file_type typeAfter;    // what the name itself is afterwards (symlink_status)
  };
  const Case cases[] = {
      {"missing", [](const FileIo&, const std::string&) {}, true, "new", fs::file_type::regular},
      {"regular", [](const FileIo&, const std::string& p) { put(p, "old"); }, true, "new", fs::file_type::regular},
      {"absolute link",
       [](const FileIo& t, const std::string& p) {
         put(t.path("real/a"), "old");
         fs::create_symlink(t.path("real/a"), p);
       },
       true, "new", fs::file_type::symlink},
      {"relative link to a link",
       [](const FileIo& t, const std::string& p) {
         put(t.path("real/b"), "old");
         // A relative link target is resolved from the folder holding the link, so "b" means
         // real/b. The whole chain is p to real/b-link to real/b, and the write has to reach its
         // end.
         fs::create_symlink("b", t.path("real/b-link"));
         fs::create_symlink("real/b-link", p);
       },
       true, "new", fs::file_type::symlink},
      {"dangling link", [](const FileIo& t, const std::string& p) { fs::create_symlink(t.path("real/c"), p); }, true, "new",
       fs::file_type::symlink},
      {"fifo", [](const FileIo&, const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false, nullptr,
       fs::file_type::fifo},
      {"folder", [](const FileIo&, const std::string& p) { fs::create_directory(p); }, false, nullptr,
       fs::file_type::directory},
      {"link to a folder", [](const FileIo& t, const std::string& p) { fs::create_symlink(t.path("real"), p); }, false,
       nullptr, fs::file_type::symlink},
      {"link loop", [](const FileIo&, const std::string& p) { fs::create_symlink(p, p); }, false, nullptr,
       fs::file_type::symlink},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string target = path("t" + std::to_string(i++));
    c.make(*this, target);
    std::string why;
    EXPECT_EQ(writeFileAtomically(target, "new", 3, &why), c.written) << c.what;
    // symlink_status() doesn't follow links, so it shows whether the link itself survived or was
    // replaced by a regular file.
    EXPECT_EQ(fs::symlink_status(target).type(), c.typeAfter) << c.what;
    // A null `reads` marks a refused write, which must explain itself in `why`.
    if (c.reads) {
      EXPECT_EQ(text(target), c.reads) << c.what;
    } else {
      EXPECT_FALSE(why.empty()) << c.what;
    }
  }
  // The link chain still ends where it did, and nothing was left beside any target.
  EXPECT_EQ(text(path("real/a")), "new");
  EXPECT_EQ(text(path("real/b")), "new");
  EXPECT_EQ(text(path("real/c")), "new");
  EXPECT_EQ(fs::symlink_status(path("real/b-link")).type(), fs::file_type::symlink);
  EXPECT_EQ(tempFiles(), 0);
  for (const auto& e : fs::directory_iterator(path("real")))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(FileIo, ReadsStopAtTheirBound) {
  put(path("ten"), "0123456789");
  EXPECT_EQ(readFile(path("ten"), 10).status, ReadStatus::Ok);
  EXPECT_EQ(readFile(path("ten"), 10).bytes.size(), 10u);
  EXPECT_EQ(readFile(path("ten"), 9).status, ReadStatus::TooLarge);
  EXPECT_TRUE(readFile(path("ten"), 9).bytes.empty());
  EXPECT_EQ(readFile(path("none"), 9).status, ReadStatus::Missing);
  EXPECT_FALSE(readWholeFile(path("ten"), 9));
}

// Only a name with nothing behind it is missing; whatever stands there and is not a readable
// regular file fails with a reason, and at once (a FIFO with no writer would block an open).
TEST_F(FileIo, ReadsTellMissingFromUnreadableAndNeverBlock) {
  fs::create_directory(path("folder"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  fs::create_symlink(path("fifo"), path("link-to-fifo"));
  put(path("file"), "x");
  struct Case {
    std::string path;
    ReadStatus status;
    const char* why;
  };
  const Case cases[] = {
      {path("none"), ReadStatus::Missing, ""},
      {path("none/deeper"), ReadStatus::Missing, ""},
      {path("file/deeper"), ReadStatus::Failed, "Not a directory"},
      {path("folder"), ReadStatus::Failed, "a folder"},
      {path("fifo"), ReadStatus::Failed, "a FIFO"},
      {path("link-to-fifo"), ReadStatus::Failed, "a FIFO"},
      {"/dev/zero", ReadStatus::Failed, "a character device"},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    FileRead r = readFile(c.path, 1 << 20);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.path;
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_NE(r.why.find(c.why), std::string::npos) << c.path << ": " << r.why;
    EXPECT_TRUE(r.bytes.empty()) << c.path;
  }
  // Appends refuse the same places, and leave them as they were.
  for (const char* name : {"fifo", "folder"}) {
    std::string why;
    EXPECT_LT(openRegularFile(path(name), O_WRONLY | O_APPEND | O_CREAT, 0644, &why), 0) << name;
    EXPECT_FALSE(why.empty()) << name;
  }
  EXPECT_EQ(fs::status(path("fifo")).type(), fs::file_type::fifo);
}

// Permission denied needs a reader without root's powers: a child that becomes "nobody".
TEST_F(FileIo, AFileTheReaderMayNotReadFailsAsPermissionDenied) {
  put(path("secret"), "x");
  ASSERT_EQ(::chmod(path("secret").c_str(), 0600), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  if (::geteuid() == 0) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      FileRead r = readFile(path("secret"), 100);
      ::_exit(r.status == ReadStatus::Failed && r.why == "Permission denied" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  } else {
    ASSERT_EQ(::chmod(path("secret").c_str(), 0), 0);
    FileRead r = readFile(path("secret"), 100);
    EXPECT_EQ(r.status, ReadStatus::Failed);
    EXPECT_EQ(r.why, "Permission denied");
  }
}

TEST_F(FileIo, TemporaryFilesOfDeadProcessesAreRemovedAtStart) {
  // A child that has exited leaves a process id that no longer runs.
  const pid_t child = ::fork();
  // _exit() skips the exit handlers and the flushing of output buffers copied from the parent,
  // which would otherwise print test output twice.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  // Until it is waited for, an exited child stays a zombie and its process id still exists, so it
  // could pass for a running process.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::string dead = std::to_string(child), alive = std::to_string(::getpid());
  put(path("prefs.ext.tmp-" + dead), "half");
  put(path("settings.kv.tmp-" + dead), "half");
  put(path("prefs.ext.tmp-" + alive), "mine");        // a save under way in a live process
  put(path("old.lev.tmp-" + alive), "stale");
  // Moved an hour into the past: a running process id alone doesn't protect a file this old, while
  // the fresh one with the same id stays.
  fs::last_write_time(path("old.lev.tmp-" + alive), fs::file_time_type::clock::now() - std::chrono::hours(1));
  put(path("notes.tmp-x1"), "keep");                  // not one of ours
  put(path("prefs.ext"), "keep");
  // Three are the two of the dead process and the hour-old one; the fresh save, the name without a
  // numeric id and the finished file remain.
  EXPECT_EQ(removeStaleTempFiles(dir_), 3);
  EXPECT_FALSE(fs::exists(path("prefs.ext.tmp-" + dead)));
  EXPECT_FALSE(fs::exists(path("settings.kv.tmp-" + dead)));
  EXPECT_FALSE(fs::exists(path("old.lev.tmp-" + alive)));
  EXPECT_TRUE(fs::exists(path("prefs.ext.tmp-" + alive)));
  EXPECT_TRUE(fs::exists(path("notes.tmp-x1")));
  EXPECT_TRUE(fs::exists(path("prefs.ext")));
  // A folder that doesn't exist counts as nothing removed.
  EXPECT_EQ(removeStaleTempFiles(path("missing-folder")), 0);
}

// The browser build's packer learns what the first frames need from this list: every file opened
// for reading, each time; no file that was only written or not there; nothing once it is stopped.
TEST_F(FileIo, FilesOpenedForReadingAreListed) {
  const std::string list = path("opened.txt");
  ASSERT_TRUE(writeFileAtomically(path("a.png"), "a", 1));
  setOpenedFilesLog(list);
  EXPECT_TRUE(readWholeFile(path("a.png")));
  EXPECT_FALSE(readWholeFile(path("missing.png")));
  ASSERT_TRUE(writeFileAtomically(path("b.png"), "b", 1));
  noteFileOpened(path("font.ttf"));
  setOpenedFilesLog("");
  EXPECT_TRUE(readWholeFile(path("b.png")));
  std::ifstream in(list);
  std::stringstream lines;
  lines << in.rdbuf();
  EXPECT_EQ(lines.str(), path("a.png") + "\n" + path("font.ttf") + "\n");
}

}  // namespace
}  // namespace engine
