// The settings store: values survive a flush and a reload, a damaged file reads as empty with a
// log line, and a process killed in the middle of flushing always leaves one complete version.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/io/file_io.h"
#include "engine/io/kv_store.h"
#include "engine/base/log.h"
#include "engine/io/scratch_folder.h"

namespace engine {
namespace {

TEST(KeyValueStore, ValuesSurviveFlushAndReload) {
  const ScratchFolder dir("flumo-kv");
  std::string path = dir.file("s.kv");
  {
    KeyValueStore s(path);
    EXPECT_EQ(s.loadStatus(), KeyValueStore::LoadStatus::Missing);
    EXPECT_EQ(s.getInteger("sound", 1), 1);
    s.setInteger("sound", 0);
    s.setInteger("currentPack", -7);
    Bytes board(2572);
    for (std::size_t i = 0; i < board.size(); ++i) board[i] = static_cast<std::uint8_t>(i * 31);
    s.setData("prefs", board);
    s.setData("empty", nullptr, 0);
    ASSERT_TRUE(s.flush());
  }
  KeyValueStore s(path);
  EXPECT_EQ(s.loadStatus(), KeyValueStore::LoadStatus::Loaded);
  EXPECT_EQ(s.getInteger("sound", 1), 0);
  EXPECT_EQ(s.getInteger("currentPack"), -7);
  auto board = s.getData("prefs");
  ASSERT_TRUE(board);
  ASSERT_EQ(board->size(), 2572u);
  EXPECT_EQ((*board)[100], static_cast<std::uint8_t>(100 * 31));
  ASSERT_TRUE(s.getData("empty"));
  EXPECT_TRUE(s.getData("empty")->empty());
  // A key of the other kind reads as its default.
  EXPECT_EQ(s.getInteger("prefs", 5), 5);
  EXPECT_FALSE(s.getData("sound"));
  s.removeKey("sound");
  EXPECT_EQ(s.getInteger("sound", 1), 1);
}

TEST(KeyValueStore, DamagedFilesReadAsEmptyWithALogLine) {
  const ScratchFolder folder("flumo-kv");
  const std::string& dir = folder.path();
  Bytes good;
  {
    KeyValueStore s(dir + "good.kv");
    s.setInteger("music", 0);
    s.setData("prefs", Bytes(40, 9));
    ASSERT_TRUE(s.flush());
    good = *readWholeFile(dir + "good.kv");
  }
  Bytes flipped = good;
  flipped[good.size() / 2] ^= 0x40;
  Bytes truncated(good.begin(), good.end() - 9);
  Bytes longer = good;
  longer.insert(longer.end() - 4, 0);
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {{"empty", {}},
               {"garbage", Bytes(100, 0xAB)},
               {"flipped bit", flipped},
               {"truncated", truncated},
               {"extra byte", longer},
               {"larger than any settings file", Bytes(kMaxTextBytes + 1, 0)}};
  setLogCapture(true);
  setLogQuiet(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(writeFileAtomically(dir + "bad.kv", c.bytes));
    clearCapturedLog();
    KeyValueStore s(dir + "bad.kv");
    EXPECT_EQ(s.loadStatus(), KeyValueStore::LoadStatus::Damaged);
    EXPECT_EQ(s.getInteger("music", 1), 1);
    EXPECT_FALSE(s.getData("prefs"));
    EXPECT_NE(capturedLog().find("FLUMO"), std::string::npos);
  }
  setLogQuiet(false);
  setLogCapture(false);
}

TEST(KeyValueStore, InstanceFollowsTheWritableFolder) {
  const ScratchFolder folderA("flumo-kv"), folderB("flumo-kv");
  const std::string &a = folderA.path(), &b = folderB.path();
  setWritablePath(a);
  KeyValueStore::instance().setInteger("x", 3);
  ASSERT_TRUE(KeyValueStore::instance().flush());
  EXPECT_TRUE(std::filesystem::exists(a + KeyValueStore::kFileName));
  setWritablePath(b);
  EXPECT_EQ(KeyValueStore::instance().getInteger("x", -1), -1);
  setWritablePath(a);
  EXPECT_EQ(KeyValueStore::instance().getInteger("x", -1), 3);
}

// Each version writes the same counter into every value; a torn or mixed file would show
// either a damaged load or values that disagree.
void flushForever(const std::string& path) {
  KeyValueStore s(path);
  for (std::int32_t i = 1;; ++i) {
    s.setInteger("a", i);
    s.setData("blob", Bytes(8192 + (i % 7) * 1000, static_cast<std::uint8_t>(i)));
    s.setInteger("z", i);
    s.flush();
  }
}

TEST(KeyValueStore, KilledDuringFlushesLeavesACompleteVersion) {
  const ScratchFolder dir("flumo-kv");
  std::string path = dir.file("crash.kv");
  int versionsSeen = 0;
  for (int round = 0; round < 12; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setLogQuiet(true);
      flushForever(path);
      ::_exit(0);
    }
    // Let the child get going (its first flush may be slow on a loaded machine), then kill it
    // at a different moment of its loop each round.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::microseconds(3000 + round * 1700));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    KeyValueStore s(path);
    ASSERT_EQ(s.loadStatus(), KeyValueStore::LoadStatus::Loaded) << "round " << round;
    std::int32_t a = s.getInteger("a", -1);
    EXPECT_GT(a, 0);
    EXPECT_EQ(s.getInteger("z", -2), a);
    auto blob = s.getData("blob");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->size(), 8192u + static_cast<std::size_t>(a % 7) * 1000);
    for (std::uint8_t byte : *blob) ASSERT_EQ(byte, static_cast<std::uint8_t>(a));
    ++versionsSeen;
  }
  EXPECT_EQ(versionsSeen, 12);
}

}  // namespace
}  // namespace engine
