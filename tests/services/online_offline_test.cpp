// The online client with no server to answer: a sign-in fails on a later frame and PlayServices
// applies its two-failure rule; a server that takes the connection and never answers holds no
// frame; what the player earns meanwhile is on disk at once.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "core/prefs.h"
#include "engine/io/kv_store.h"
#include "engine/net/http.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"
#include "platform/online_game_services.h"
#include "platform/online_outbox.h"
#include "platform/online_session.h"
#include "services/play_services.h"

namespace {

using platform::ConnectionStatus;

// A port on 127.0.0.1 that takes connections (the kernel completes them) and never answers,
// or, with listen = false, one that refuses them.
class DeadPort {
 public:
  explicit DeadPort(bool listen) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (listen) {
      ::listen(fd_, 8);
    } else {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~DeadPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

struct StatusListener : platform::GameServicesListener {
  std::vector<ConnectionStatus> statuses;
  void onConnectionStatusChanged(ConnectionStatus s) override { statuses.push_back(s); }
};

class OnlineOfflineTest : public ::testing::Test {
 protected:
  void SetUp() override { harness.run(engine::Scene::create()); }
  std::string dir() const { return harness.dataDir(); }
  // Frames, with a little real time between them for the HTTP worker.
  bool pumpUntil(const std::function<bool()>& done, double seconds = 10) {
    return harness.advanceUntilRealTime(done, seconds);
  }
  std::unique_ptr<platform::OnlineGameServices> client(const std::string& url) {
    auto session = std::make_shared<platform::OnlineSession>(url, dir() + "/services-account");
    return std::make_unique<platform::OnlineGameServices>(session, dir() + "/services-outbox");
  }

  engine::TestHarness harness;
};

TEST_F(OnlineOfflineTest, RefusedSignInsFailOnALaterFrameAndTwoSwitchTheServicesOff) {
  DeadPort refused(false);
  auto services = client(refused.url());
  auto prefs = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
  prefsCrypted = std::move(prefs);
  engine::KeyValueStore::instance().setInteger("disablePlayServices", 0);
  {
    PlayServices play(*services);
    play.init();
    services->signIn(true);
    // The refusal comes back through the queue, on a frame after the call (the worker may be done
    // before the very next frame, so only the call itself is checked).
    EXPECT_FALSE(play.failed);
    ASSERT_TRUE(pumpUntil([&] { return play.failed; }));
    EXPECT_FALSE(play.disabled);  // the first failure retries (interactively)
    ASSERT_TRUE(pumpUntil([&] { return play.disabled; }));
    EXPECT_EQ(engine::KeyValueStore(engine::KeyValueStore::instance().path()).getInteger("disablePlayServices", -1), 1);
    // Earned meanwhile: on disk before any answer.
    services->unlockAchievement("achMainNOSB");
    services->submitScore("totalscores", 12);
    platform::OnlineOutbox onDisk(dir() + "/services-outbox");
    EXPECT_EQ(onDisk.achievements().count("achMainNOSB"), 1u);
    EXPECT_EQ(onDisk.scores().at("totalscores"), 12);
  }
  prefsCrypted.reset();
}

TEST_F(OnlineOfflineTest, AServerThatNeverAnswersHoldsNoFrame) {
  DeadPort silent(true);
  auto services = client(silent.url());
  StatusListener listener;
  services->setListener(&listener);
  // Update and draw, timed: the same frames before the request and while it waits.
  constexpr int kFrames = 120;
  auto frames = [&](double& mean, double& worst) {
    double total = 0;
    worst = 0;
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      harness.advance();
      harness.renderFrame();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      worst = std::max(worst, ms);
      total += ms;
    }
    mean = total / kFrames;
  };
  double idleMean = 0, idleWorst = 0, waitingMean = 0, waitingWorst = 0;
  frames(idleMean, idleWorst);
  services->signIn(true);
  // Long enough for the request to be out and waiting on the server.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  frames(waitingMean, waitingWorst);
  EXPECT_TRUE(listener.statuses.empty());
  EXPECT_GT(engine::HttpClient::getInstance().pendingCount(), 0);
  std::printf("frames (update and draw), %d each: %.3f ms mean, %.3f ms worst with nothing asked; "
              "%.3f ms mean, %.3f ms worst with a sign-in waiting on a silent server\n",
              kFrames, idleMean, idleWorst, waitingMean, waitingWorst);
}

}  // namespace
