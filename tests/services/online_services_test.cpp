// The online clients against a real flumo-server started here on SQLite in a temporary folder:
// the first sign-in makes a player and the next run is that player again; what was earned while
// the server was down arrives once it is back, exactly once; two installations of one player
// that both save the cloud slot run the game's cloud rule; a link code moves the player to
// another data folder and brings its progress; at exit what waits is sent without a frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/prefs.h"
#include "engine/base/log.h"
#include "engine/io/file_io.h"
#include "engine/io/scratch_folder.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"
#include "platform/online_analytics.h"
#include "platform/online_clients.h"
#include "platform/online_game_services.h"
#include "platform/online_session.h"
#include "platform/recording_analytics.h"
#include "platform/recording_game_services.h"
#include "platform/services_overlay.h"
#include "services/play_services.h"

namespace {

using platform::ConnectionStatus;
using platform::LinkFailure;

bool shows(const std::string& s) {
  const auto t = platform::servicesOverlayTexts();
  return std::find(t.begin(), t.end(), s) != t.end();
}

engine::HarnessOptions harnessOptions() {
  engine::HarnessOptions o;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  return o;
}

// flumo-server as a child process; its first line on stdout names the port it took.
class ServerProcess {
 public:
  ~ServerProcess() { stop(); }

  ::testing::AssertionResult start(const std::string& dataDir, int port = 0) {
    const std::string binary = FLUMO_BINARY_DIR "/flumo-server";
    if (::access(binary.c_str(), X_OK) != 0) return ::testing::AssertionFailure() << "no " << binary;
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    const std::string log = dataDir + "/server.log";
    std::vector<const char*> argv = {binary.c_str(), "--data", dataDir.c_str(), "--listen", listen.c_str(), nullptr};
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return ::testing::AssertionFailure() << "pipe";
    const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      if (err >= 0) ::dup2(err, 2);
      ::execv(argv[0], const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
    ::close(out[1]);
    if (err >= 0) ::close(err);
    fd_ = out[0];
    // "listening on 127.0.0.1:PORT"
    std::string text;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    const std::string prefix = "listening on 127.0.0.1:";
    const std::size_t at = text.find(prefix);
    if (at == std::string::npos) {
      stop();
      return ::testing::AssertionFailure() << "flumo-server did not start: \"" << text << "\"";
    }
    port_ = std::stoi(text.substr(at + prefix.size()));
    // The server may write more; the pipe must never fill and hold it up.
    drain_ = std::thread([fd = fd_] {
      char buf[4096];
      while (::read(fd, buf, sizeof buf) > 0) {
      }
    });
    return ::testing::AssertionSuccess();
  }

  // Killed, not stopped: a clean stop waits out the idle keep-alive connections of the game's
  // HTTP client (seconds), and a crash is what "the server went down" means anyway; every write
  // it answered is on disk.
  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (drain_.joinable()) drain_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  int port_ = 0;
  std::thread drain_;
};

// Writes down what the client answers.
struct Listener : platform::GameServicesListener {
  std::vector<std::string> got;
  std::optional<std::vector<std::uint8_t>> loaded;
  int count(const std::string& s) const { return static_cast<int>(std::count(got.begin(), got.end(), s)); }
  void onConnectionStatusChanged(ConnectionStatus s) override {
    got.push_back(std::string("status ") + platform::connectionStatusName(s));
  }
  void onAchievementUnlocked(const std::string& name, bool newly) override {
    got.push_back("unlocked " + name + (newly ? " new" : " again"));
  }
  void onScoreSubmitted(const std::string& board, std::int64_t value, bool) override {
    got.push_back("submitted " + board + " " + std::to_string(value));
  }
  void onGameDataSaved(bool ok, const std::string& error) override {
    got.push_back(ok ? "saved" : "save refused: " + error);
  }
  void onGameDataLoaded(const std::vector<std::uint8_t>& data, const std::string& error) override {
    loaded = data;
    got.push_back("loaded " + std::to_string(data.size()) + (error.empty() ? "" : ": " + error));
  }
};

// One installation of the game: its own data folder, account, outbox and queue.
struct Installation {
  Installation(const std::string& url, const std::string& dir)
      : session(std::make_shared<platform::OnlineSession>(url, dir + "services-account")),
        services(session, dir + "services-outbox"),
        analytics(session, dir + "analytics-queue.jsonl") {
    services.setListener(&listener);
  }
  std::shared_ptr<platform::OnlineSession> session;
  platform::OnlineGameServices services;
  platform::OnlineAnalytics analytics;
  Listener listener;
};

engine::Bytes recordBytes(const prefsCryptedType& record) {
  std::size_t length = 0;
  return saveCryptedSettings(record, length);
}

// A record with the first `packs` houses open, at pack packs - 1.
prefsCryptedType recordWithPacks(int packs, int coins) {
  prefsCryptedType r = defaultPrefsRecord();
  for (int p = 0; p < packs; ++p) r.packOpen[p] = 1;
  r.currentPack = static_cast<std::uint16_t>(packs - 1);
  r.coins = static_cast<std::uint32_t>(coins);
  return r;
}

class OnlineServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.run(engine::Scene::create());
    ASSERT_TRUE(serverData.made() && deviceA.made() && deviceB.made());
    ASSERT_TRUE(server.start(serverData.path()));
  }
  void TearDown() override { prefsCrypted.reset(); }

  // Frames, with a little real time between them for the HTTP worker and the server.
  bool pumpUntil(const std::function<bool()>& done, double seconds = 20) {
    return harness.advanceUntilRealTime(done, seconds);
  }
  bool signIn(Installation& device) {
    device.services.signIn(true);
    return pumpUntil([&] { return device.listener.count("status CONNECTED") > 0; });
  }
  std::string read(const std::string& file) {
    auto bytes = engine::readWholeFile(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
  }

  engine::TestHarness harness{harnessOptions()};
  engine::ScratchFolder serverData{"flumo-server-data"};
  engine::ScratchFolder deviceA{"flumo-device-a"};
  engine::ScratchFolder deviceB{"flumo-device-b"};
  ServerProcess server;
};

TEST_F(OnlineServicesTest, FirstSignInMakesAPlayerAndTheNextRunIsThatPlayerAgain) {
  engine::setLogCapture(true);
  std::string first;
  {
    Installation run1(server.url(), deviceA.path());
    ASSERT_TRUE(signIn(run1));
    EXPECT_TRUE(run1.services.isSignedIn());
    first = run1.services.playerId();
    EXPECT_FALSE(first.empty());
  }
  struct stat st{};
  ASSERT_EQ(::stat(deviceA.file("services-account").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  Installation run2(server.url(), deviceA.path());
  ASSERT_TRUE(signIn(run2));
  EXPECT_EQ(run2.services.playerId(), first);
  // Another installation is another player.
  Installation other(server.url(), deviceB.path());
  ASSERT_TRUE(signIn(other));
  EXPECT_NE(other.services.playerId(), first);
  // The token is in the account file and nowhere in the log.
  const std::string account = read(deviceA.file("services-account"));
  const std::size_t at = account.find("\"token\": \"");
  ASSERT_NE(at, std::string::npos);
  const std::string token = account.substr(at + 10, 64);
  EXPECT_EQ(engine::capturedLog().find(token), std::string::npos);
  engine::setLogCapture(false);
}

TEST_F(OnlineServicesTest, WhatWasEarnedWhileTheServerWasDownArrivesOnceItIsBackExactlyOnce) {
  Installation device(server.url(), deviceA.path());
  ASSERT_TRUE(signIn(device));
  const int port = server.port();
  server.stop();

  device.services.unlockAchievement("achMainLazyWorker");
  device.services.submitScore("totallevels", 16);
  device.services.submitScore("totalscores", 96);
  device.analytics.logEvent("level_start", {{"level", "16"}});
  device.analytics.logEvent("level_end", {{"level", "16"}, {"success", "1"}});
  device.analytics.setScreenName("Pack", "MainPack");
  device.analytics.flush();
  // A while of failing tries: everything stays on disk.
  pumpUntil([] { return false; }, 0.5);
  EXPECT_EQ(device.services.outbox().size(), 3u);
  EXPECT_EQ(device.analytics.queue().size(), 3u);
  const std::string queued = read(deviceA.file("analytics-queue.jsonl"));

  ASSERT_TRUE(server.start(serverData.path(), port));
  // The same run keeps trying and gets through.
  ASSERT_TRUE(pumpUntil([&] { return device.services.outbox().empty() && device.analytics.queue().size() == 0; }, 120));
  EXPECT_EQ(device.listener.count("unlocked achMainLazyWorker new"), 1);
  EXPECT_EQ(device.listener.count("submitted totalscores 96"), 1);
  EXPECT_EQ(device.analytics.acceptedTotal(), 3u);

  // A kill between the server's answer and the compaction leaves the sent events in the queue:
  // the next run sends them again, and the server counts none of them twice.
  std::ofstream(deviceA.file("analytics-queue.jsonl"), std::ios::binary) << queued;
  Installation nextRun(server.url(), deviceA.path());
  nextRun.analytics.flush();
  ASSERT_TRUE(pumpUntil([&] { return nextRun.analytics.queue().size() == 0 && !nextRun.analytics.sending(); }));
  EXPECT_EQ(nextRun.analytics.acceptedTotal(), 0u);

  // What the server holds: the achievement once, the best scores.
  std::vector<platform::AchievementState> achievements;
  nextRun.services.fetchAchievements([&](const std::vector<platform::AchievementState>& list, const std::string& error) {
    EXPECT_EQ(error, "");
    achievements = list;
  });
  std::optional<platform::LeaderboardPage> scores;
  nextRun.services.fetchLeaderboard("totalscores", 10, 5,
                                    [&](const platform::LeaderboardPage& page, const std::string& error) {
                                      EXPECT_EQ(error, "");
                                      scores = page;
                                    });
  ASSERT_TRUE(pumpUntil([&] { return !achievements.empty() && scores; }));
  int unlocked = 0;
  for (const auto& a : achievements) unlocked += a.unlocked ? 1 : 0;
  EXPECT_EQ(unlocked, 1);
  ASSERT_TRUE(scores->me);
  EXPECT_EQ(scores->me->value, 96);
  EXPECT_EQ(scores->me->rank, 1);
  ASSERT_EQ(scores->top.size(), 1u);

  // The overlay shows what the server holds.
  device.services.showAchievements();
  EXPECT_TRUE(pumpUntil([] { return shows("1 of 15 unlocked"); }));
  device.services.showAllLeaderboards();
  EXPECT_TRUE(pumpUntil([] { return shows("96") && shows("16"); }));
}

TEST_F(OnlineServicesTest, AtExitWhatWaitsIsSentWithNoFrameLeft) {
  Installation device(server.url(), deviceA.path());
  ASSERT_TRUE(signIn(device));
  platform::ScopedGameServicesClient installServices(device.services);
  platform::ScopedAnalyticsClient installAnalytics(device.analytics);
  device.analytics.logEvent("level_end", {{"level", "1"}});
  device.analytics.logEvent("screen_view", {{"screen_name", "Pack"}});
  device.services.submitScore("totallevels", 2);
  // The frame loop has ended: no harness.advance from here on.
  platform::finishOnlineWork(10);
  EXPECT_EQ(device.analytics.queue().size(), 0u);
  EXPECT_EQ(device.analytics.acceptedTotal(), 2u);
  EXPECT_TRUE(device.services.outbox().empty());
  EXPECT_EQ(device.listener.count("submitted totallevels 2"), 1);
}

// Both installations of one player saw the empty slot; A saves first, then B's save is refused
// and B's PlayServices decides by the cloud rule between its record and A's.
TEST_F(OnlineServicesTest, ASlotConflictBetweenTwoInstallationsRunsTheCloudRule) {
  struct Case {
    int packsA, packsB;
    bool cloudWins;  // B takes A's record
  };
  const Case cases[] = {{4, 2, true}, {2, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("A has " + std::to_string(c.packsA) + " houses open, B " + std::to_string(c.packsB));
    engine::ScratchFolder dirA("flumo-device-a"), dirB("flumo-device-b");
    Installation a(server.url(), dirA.path());
    ASSERT_TRUE(signIn(a));
    // B is the same player on another device.
    ASSERT_TRUE(std::filesystem::copy_file(dirA.file("services-account"), dirB.file("services-account")));
    Installation b(server.url(), dirB.path());
    prefsCrypted = std::make_unique<prefsCryptedType>(recordWithPacks(c.packsB, 11));
    PlayServices playB(b.services);
    playB.init();
    b.services.signIn(true);
    ASSERT_TRUE(pumpUntil([&] { return b.services.isSignedIn(); }));
    harness.advanceSeconds(0.5);  // B's connection loads the slot: still empty

    const engine::Bytes bytesA = recordBytes(recordWithPacks(c.packsA, 22));
    a.services.saveGameData("default", bytesA.data(), bytesA.size());
    ASSERT_TRUE(pumpUntil([&] { return a.listener.count("saved") == 1; }));

    // What the slot holds, as A loads it now.
    auto cloudCoins = [&]() -> long {
      a.listener.loaded.reset();
      a.services.loadGameData("default");
      if (!pumpUntil([&] { return a.listener.loaded.has_value(); })) return -1;
      return static_cast<long>(loadCryptedSettings(a.listener.loaded->data(), a.listener.loaded->size())->coins);
    };
    ASSERT_EQ(cloudCoins(), 22);
    // B saves on the revision it saw: refused; it loads A's copy, and keeps its own record and
    // saves it again, or takes A's.
    playB.saveGame();
    const long expected = c.cloudWins ? 22 : 11;
    EXPECT_TRUE(pumpUntil([&] { return static_cast<long>(prefsCrypted->coins) == expected && cloudCoins() == expected; }));
    EXPECT_EQ(static_cast<long>(prefsCrypted->coins), expected);
    EXPECT_EQ(cloudCoins(), expected);
  }
}

TEST_F(OnlineServicesTest, ALinkCodeMovesThePlayerAndItsProgressToAnotherDevice) {
  Installation a(server.url(), deviceA.path());
  ASSERT_TRUE(signIn(a));
  const engine::Bytes progress = recordBytes(recordWithPacks(5, 33));
  a.services.saveGameData("default", progress.data(), progress.size());
  ASSERT_TRUE(pumpUntil([&] { return a.listener.count("saved") == 1; }));
  std::optional<platform::LinkCodeAnswer> code;
  a.services.requestLinkCode([&](platform::LinkCodeAnswer got) { code = got; });
  ASSERT_TRUE(pumpUntil([&] { return code.has_value(); }));
  ASSERT_EQ(code->failure, LinkFailure::None);
  EXPECT_EQ(code->code.size(), 6u);
  EXPECT_GT(code->validSeconds, 0);

  // A fresh device, signed in as a player of its own, with nothing played.
  prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
  Installation b(server.url(), deviceB.path());
  PlayServices playB(b.services);
  playB.init();
  b.services.signIn(true);
  ASSERT_TRUE(pumpUntil([&] { return b.services.isSignedIn(); }));
  EXPECT_NE(b.services.playerId(), a.services.playerId());

  std::optional<LinkFailure> outcome;
  auto redeem = [&](const std::string& typed) {
    outcome.reset();
    b.services.redeemLinkCode(typed, [&](LinkFailure failure) { outcome = failure; });
    return pumpUntil([&] { return outcome.has_value(); });
  };
  ASSERT_TRUE(redeem("abc"));
  EXPECT_EQ(*outcome, LinkFailure::UnknownCode);
  std::string typed = code->code;
  for (char& ch : typed) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  ASSERT_TRUE(redeem(" " + typed.substr(0, 3) + "-" + typed.substr(3) + " "));  // as a player types it
  EXPECT_EQ(*outcome, LinkFailure::None);
  EXPECT_EQ(b.services.playerId(), a.services.playerId());
  // The connection's cloud load brought A's progress by the cloud rule.
  ASSERT_TRUE(pumpUntil([&] { return prefsCrypted->coins == 33u; }));
  EXPECT_EQ(prefsCrypted->currentPack, 4);
  EXPECT_NE(read(deviceB.file("services-account")).find(a.services.playerId()), std::string::npos);
  // One use only.
  ASSERT_TRUE(redeem(code->code));
  EXPECT_EQ(*outcome, LinkFailure::UnknownCode);
}

}  // namespace
