// A player's machine dies mid-save: a child process plays and saves in a loop and is killed at
// many moments. Every time, the progress file, the settings and the pack files load as complete
// versions, progress never goes back past the last save that finished, and the next start
// leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "core/prefs.h"
#include "engine/io/kv_store.h"
#include "engine/base/log.h"
#include "packs/pack_record.h"
#include "temp_data_dir.h"

namespace {

constexpr int kPacks = 3;

// One finished level after another, saved the way the game saves; each number written to `report`
// once all of that level's files are on disk.
[[noreturn]] void playForever(int report, std::uint32_t from) {
  engine::setLogQuiet(true);
  engine::KeyValueStore settings(engine::writablePath() + engine::KeyValueStore::kFileName);
  auto record = loadCryptedSettings();
  for (std::uint32_t round = from;; ++round) {
    record->coins = round;
    record->score = round * 12;
    record->currentLevel = static_cast<std::uint16_t>(round % 7);
    saveCryptedSettings(*record);
    settings.setInteger("round", static_cast<std::int32_t>(round));
    settings.setData("prefs", engine::Bytes(2572, static_cast<std::uint8_t>(round)));
    settings.flush();
    // Now and then a house is first needed again: its pack file is made anew.
    if (round % 4 == 0) {
      const int p = static_cast<int>(round / 4 % kPacks) + 1;
      std::filesystem::remove(packFilePath(p));
      loadPack(p);
    }
    if (::write(report, &round, sizeof round) != sizeof round) ::_exit(1);
  }
}

class KilledWhileSaving : public TempDataDir {};

TEST_F(KilledWhileSaving, EveryFileLoadsWholeAndProgressNeverGoesBack) {
  std::uint32_t lastDone = 0;
  for (int kill = 0; kill < 40; ++kill) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const std::uint32_t from = lastDone + 1;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      playForever(pipeEnds[1], from);
    }
    ::close(pipeEnds[1]);
    // Wait for a first finished level, then let it run on for a different time each round.
    std::uint32_t done = 0;
    ASSERT_EQ(::read(pipeEnds[0], &done, sizeof done), static_cast<ssize_t>(sizeof done));
    std::this_thread::sleep_for(std::chrono::microseconds(300 + 997 * (kill % 13)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    for (std::uint32_t n; ::read(pipeEnds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) done = n;
    ::close(pipeEnds[0]);
    ASSERT_GE(done, from);

    // The next start.
    engine::removeStaleTempFiles(dir_);
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path() << " kill " << kill;
    }
    engine::setLogCapture(true);
    engine::setLogQuiet(true);
    engine::clearCapturedLog();
    auto record = loadCryptedSettings();
    engine::KeyValueStore settings(engine::writablePath() + engine::KeyValueStore::kFileName);
    const bool damageSeen = engine::capturedLog().find("FLUMO") != std::string::npos;
    engine::setLogQuiet(false);
    engine::setLogCapture(false);
    EXPECT_FALSE(damageSeen) << engine::capturedLog();
    // The save under way when the child died may or may not have landed; nothing older may show.
    EXPECT_GE(record->coins, done) << "kill " << kill;
    EXPECT_LE(record->coins, done + 1) << "kill " << kill;
    EXPECT_EQ(record->score, record->coins * 12);
    ASSERT_EQ(settings.loadStatus(), engine::KeyValueStore::LoadStatus::Loaded) << "kill " << kill;
    const auto round = static_cast<std::uint32_t>(settings.getInteger("round", -1));
    EXPECT_GE(round, done);
    EXPECT_LE(round, done + 1);
    auto board = settings.getData("prefs");
    ASSERT_TRUE(board);
    EXPECT_EQ(*board, engine::Bytes(2572, static_cast<std::uint8_t>(round)));
    for (int p = 1; p <= kPacks; ++p) {
      std::error_code ec;
      const auto size = std::filesystem::file_size(packFilePath(p), ec);
      if (!ec) {
        EXPECT_EQ(size, sizeof(PackRecord)) << "pack " << p << " kill " << kill;
      }
    }
    lastDone = std::max<std::uint32_t>(record->coins, round);
  }
}

}  // namespace
