// The data folder keeps what the player has: a file that is there but cannot be read is not a
// first launch and nothing is written over it; damaged copies are kept aside and the player told;
// the backups never go back; a second process cannot take the folder's lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "core/prefs.h"
#include "engine/base/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/kv_store.h"
#include "packs/pack_record.h"
#include "temp_data_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Every name in the folder with what it holds, so that a test can tell whether anything changed.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (e.is_symlink()) {
      out[name] = "<link>";
    } else if (e.is_directory()) {
      out[name] = "<folder>";
    } else if (e.is_regular_file()) {
      struct stat st;
      ::stat(e.path().c_str(), &st);
      if ((st.st_mode & 0444) == 0) {
        out[name] = "<unreadable " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtime) + ">";
      } else {
        auto bytes = engine::readWholeFile(e.path().string());
        out[name] = bytes ? std::string(bytes->begin(), bytes->end()) : "<?>";
      }
    } else {
      out[name] = "<other>";
    }
  }
  return out;
}

class DataFolder : public TempDataDir {
 protected:
  void SetUp() override {
    TempDataDir::SetUp();
    engine::setLogQuiet(true);
  }
  void TearDown() override {
    engine::setLogQuiet(false);
    TempDataDir::TearDown();
  }
  static prefsCryptedType recordAt(int pack, int level, std::uint32_t coins) {
    prefsCryptedType r = defaultPrefsRecord();
    for (int p = 0; p <= pack; ++p) r.packOpen[p] = 1;
    r.currentPack = static_cast<std::uint16_t>(pack);
    r.currentLevel = static_cast<std::uint16_t>(level);
    r.coins = coins;
    r.undoLimit = kDefaultUndoLimit;
    r.undoLimitSet = 1;
    return r;
  }
  void putPrefs(const std::string& name, const prefsCryptedType& r) {
    ASSERT_TRUE(engine::writeFileAtomically(path(name), encipherPrefs(r, prefsKeyPhrase())));
  }
  void putSettings(const std::string& name, int streak) {
    engine::KeyValueStore s(path(name));
    s.setInteger("dailyStreak", streak);
    ASSERT_TRUE(s.flush());
    fs::remove(path(name) + ".bak");
  }
  static void putBytes(const std::string& p, const std::string& text) {
    ASSERT_TRUE(engine::writeFileAtomically(p, text.data(), text.size()));
  }
  // The names in the folder that hold a damaged copy of name.
  std::vector<std::string> keptAside(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      if (n.rfind(name + ".damaged-", 0) == 0) out.push_back(n);
    }
    return out;
  }
  static std::string notices() {
    std::string all;
    for (const std::string& n : engine::takePlayerNotices()) all += n + "\n";
    return all;
  }
};

// A launch that plays and saves in a child process (as "nobody" when asked), so that the folder's
// hold and the permissions are the child's alone. It exits 0 when the player was told which file
// could not be read.
int launchAndSave(const std::string& dir, const std::string& unreadable, bool asNobody) {
  const pid_t child = ::fork();
  if (child != 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  }
  if (asNobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
  engine::setWritablePath(dir);
  auto record = loadCryptedSettings();
  engine::KeyValueStore settings(dir + "/settings.kv");
  auto pack = loadPack(1);
  for (int save = 0; save < 2; ++save) {
    record->coins += 5;
    saveCryptedSettings(*record);
    settings.setInteger("dailyStreak", 4 + save);
    settings.flush();
  }
  for (const std::string& n : engine::takePlayerNotices())
    if (n.find("cannot be read") != std::string::npos && n.find(unreadable) != std::string::npos) ::_exit(0);
  ::_exit(1);
}

TEST_F(DataFolder, AFileThatIsThereButCannotBeReadIsNotAFirstLaunchAndNothingIsWritten) {
  struct Kind {
    const char* what;
    std::function<void(const std::string&)> make;
    bool asNobody;
  };
  const Kind kinds[] = {
      {"a folder", [](const std::string& p) { fs::remove(p); fs::create_directory(p); }, false},
      {"a FIFO", [](const std::string& p) { fs::remove(p); ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false},
      // Root reads through any permission: the launch runs as nobody, in a folder nobody may write.
      {"no permission", [](const std::string& p) { ASSERT_EQ(::chmod(p.c_str(), 0), 0); }, true},
  };
  for (const char* file : {"prefs.ext", "settings.kv", "lp1.lev"}) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(file) + " is " + kind.what);
      for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
      putPrefs("prefs.ext", recordAt(1, 3, 14));
      putPrefs("prefs.ext.bak", recordAt(1, 2, 9));
      putSettings("settings.kv", 3);
      loadPack(1);
      kind.make(path(file));
      if (kind.asNobody) {
        ASSERT_EQ(::geteuid() == 0 ? ::chown(dir_.c_str(), kNobody, kNobody) : 0, 0);
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
      }
      const auto before = snapshot(dir_);
      EXPECT_EQ(launchAndSave(dir_, file, kind.asNobody), 0) << "the player was not told";
      EXPECT_EQ(snapshot(dir_), before);
      if (kind.asNobody) ASSERT_EQ(::chown(dir_.c_str(), 0, 0), 0);
    }
  }
}

TEST_F(DataFolder, DamagedProgressIsKeptAsideAndThePlayerToldWhenNoCopyIsWhole) {
  const std::string damaged(kPrefsFileSize, '\x5a');
  struct Case {
    const char* what;
    bool backupThere, backupWhole;
    std::uint32_t coins;  // what loads
    bool told;
  };
  const Case cases[] = {
      {"backup whole", true, true, 9, false},
      {"backup damaged too", true, false, 0, true},
      {"no backup", false, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    engine::clearPlayerNotices();
    putBytes(prefsFilePath(), damaged);
    if (c.backupThere && c.backupWhole) putPrefs("prefs.ext.bak", recordAt(0, 2, 9));
    if (c.backupThere && !c.backupWhole) putBytes(prefsBackupPath(), "not a record");
    auto record = loadCryptedSettings();
    EXPECT_EQ(record->coins, c.coins);
    // The damaged file is kept, byte for byte, and the save that follows replaces nothing of it.
    ASSERT_EQ(keptAside("prefs.ext").size(), 1u);
    EXPECT_EQ(snapshot(dir_)[keptAside("prefs.ext")[0]], damaged);
    EXPECT_EQ(keptAside("prefs.ext.bak").size(), c.backupThere && !c.backupWhole ? 1u : 0u);
    ASSERT_TRUE(saveCryptedSettings(*record));
    ASSERT_TRUE(saveCryptedSettings(*record));
    EXPECT_EQ(snapshot(dir_)[keptAside("prefs.ext")[0]], damaged);
    const std::string told = notices();
    EXPECT_EQ(told.find("progress starts over") != std::string::npos, c.told) << told;
    // Once: a second load finds nothing damaged, and a second damage of the same file says nothing new.
    putBytes(prefsFilePath(), damaged);
    loadCryptedSettings();
    EXPECT_EQ(notices(), "");
  }
}

TEST_F(DataFolder, DamagedSettingsComeBackFromTheirKeptCopyOrAreKeptAside) {
  putSettings("settings.kv", 3);
  {
    engine::KeyValueStore s(path("settings.kv"));
    s.setInteger("sound", 0);
    ASSERT_TRUE(s.flush());  // the three-day streak is the backup now
    s.setInteger("dailyStreak", 4);
    ASSERT_TRUE(s.flush());
  }
  // One flipped bit: the previous good copy stands in, and the damaged file is kept.
  auto bytes = *engine::readWholeFile(path("settings.kv"));
  bytes[bytes.size() / 2] ^= 0x08;
  ASSERT_TRUE(engine::writeFileAtomically(path("settings.kv"), bytes));
  {
    engine::KeyValueStore s(path("settings.kv"));
    EXPECT_EQ(s.loadStatus(), engine::KeyValueStore::LoadStatus::Damaged);
    EXPECT_TRUE(s.loadedBackup());
    EXPECT_EQ(s.getInteger("dailyStreak"), 3);
    EXPECT_EQ(s.getInteger("sound", 1), 0);
    ASSERT_EQ(keptAside("settings.kv").size(), 1u);
    EXPECT_EQ(notices(), "");
    ASSERT_TRUE(s.flush());
  }
  // Both copies damaged: empty settings, both kept, the player told.
  putBytes(path("settings.kv"), "FKV1 garbage garbage");
  putBytes(path("settings.kv.bak"), "FKV1 more garbage");
  engine::KeyValueStore s(path("settings.kv"));
  EXPECT_EQ(s.getInteger("dailyStreak", -1), -1);
  EXPECT_EQ(keptAside("settings.kv").size(), 2u);
  EXPECT_EQ(keptAside("settings.kv.bak").size(), 1u);
  EXPECT_NE(notices().find("settings were damaged"), std::string::npos);
}

TEST_F(DataFolder, ABackupFurtherOnThanTheRecordItWouldTakeIsKept) {
  // The player deleted "prefs.ext" (or lost it) with a good backup beside it: a first launch.
  putPrefs("prefs.ext.bak", recordAt(1, 3, 14));
  const auto kept = snapshot(dir_)["prefs.ext.bak"];
  auto record = loadCryptedSettings();
  EXPECT_EQ(record->coins, 0u);
  for (int save = 0; save < 3; ++save) {
    record->coins += 2;
    ASSERT_TRUE(saveCryptedSettings(*record));
  }
  EXPECT_EQ(snapshot(dir_)["prefs.ext.bak"], kept);
  // Once the new record has gone past it, the backup follows as before.
  record->packOpen[1] = record->packOpen[2] = 1;
  record->currentPack = 2;
  ASSERT_TRUE(saveCryptedSettings(*record));
  ASSERT_TRUE(saveCryptedSettings(recordAt(2, 1, 30)));
  EXPECT_EQ(loadPrefsFile(prefsBackupPath()).record->currentPack, 2);
}

TEST_F(DataFolder, ItsLockIsHeldAgainstEveryOtherHolder) {
  EXPECT_EQ(engine::lockDataFolder(dir_), engine::FolderLock::Locked);
  EXPECT_EQ(engine::lockDataFolder(dir_ + "/"), engine::FolderLock::Locked);  // the same folder, already ours
  // Another process (or another open of the folder) cannot have it while this one lives.
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // A folder another holder has is busy; moving on lets the first one go.
  engine::ScratchFolder other("flumo-model");
  const int theirs = ::open(other.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(engine::lockDataFolder(other.path()), engine::FolderLock::Busy);
  ::close(theirs);
  EXPECT_EQ(engine::lockDataFolder(other.path()), engine::FolderLock::Locked);
  const int again = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_EQ(::flock(again, LOCK_EX | LOCK_NB), 0);
  ::close(again);
}

// Saves that fail, in a child each (as nobody, with a file size limit, on a full or a read-only
// folder where this machine lets a test mount one): the player hears once per kind of failure,
// however many saves fail, and the save after the cause is gone goes through.
TEST_F(DataFolder, AFailedSaveIsToldOncePerKindAndTriedAgain) {
  struct Case {
    const char* what;
    const char* mount;  // tmpfs options, or null
    const char* says;
  };
  const Case cases[] = {
      {"not allowed", nullptr, "not allowed"},
      {"over the size limit", nullptr, "File too large"},
      {"full", "size=16k", "the disk is full"},
      {"read-only", "size=16k,ro", "read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string folder = dir_;
    if (c.mount) {
      folder = path(std::string("mnt-") + c.what);
      fs::create_directory(folder);
      if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, c.mount) != 0) continue;  // no mounts on this machine
      if (std::string(c.what) == "full") {
        std::FILE* f = std::fopen((folder + "/fill").c_str(), "wb");
        for (int i = 0; f && i < 64; ++i) std::fwrite(std::string(1024, 'x').data(), 1, 1024, f);
        if (f) std::fclose(f);
      }
    }
    const bool nobody = std::string(c.what) == "not allowed";
    if (nobody && ::geteuid() != 0) continue;
    if (nobody) ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);  // readable by all, written by root only
    const pid_t child = ::fork();
    if (child == 0) {
      if (nobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
      struct rlimit was {};
      ::getrlimit(RLIMIT_FSIZE, &was);
      if (std::string(c.what) == "over the size limit") {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = was;
        small.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
      }
      engine::setWritablePath(folder);
      prefsCryptedType r = recordAt(0, 1, 5);
      for (int save = 0; save < 3; ++save)
        if (saveCryptedSettings(r)) ::_exit(4);
      const std::vector<std::string> told = engine::takePlayerNotices();
      if (told.size() != 1 || told[0].find("Progress cannot be saved") == std::string::npos ||
          told[0].find(c.says) == std::string::npos)
        ::_exit(5);
      if (std::string(c.what) == "over the size limit") {
        ::setrlimit(RLIMIT_FSIZE, &was);
        if (!saveCryptedSettings(r) || !engine::takePlayerNotices().empty()) ::_exit(6);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    if (c.mount) ::umount(folder.c_str());
  }
}

}  // namespace
