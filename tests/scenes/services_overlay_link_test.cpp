// "Play on another device" against a real flumo-server (SQLite in a temporary folder): device A
// shows a code on its services card, device B (another account and outbox) types it on its own
// card, and becomes A's player, with A's cloud copy. Both devices are online clients in this
// process, each with its own files, talking HTTP to the server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/focus_ring.h"
#include "engine/ui/ui_edit_box.h"
#include "platform/online_game_services.h"
#include "platform/online_session.h"
#include "platform/services_overlay.h"

extern char** environ;

namespace {

using platform::ConnectionStatus;

// flumo-server on SQLite in dataDir, on a port the system picks; stopped with SIGTERM.
class Server {
 public:
  explicit Server(const std::string& dataDir) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::filesystem::create_directories(dataDir);
    log_ = dataDir + "/server.log";
    posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = {binary(), "--data", dataDir, "--listen", "127.0.0.1:0"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // Its one line once it accepts connections: "listening on 127.0.0.1:PORT".
    if (FILE* f = ::fdopen(out[0], "r")) {
      char line[256];
      if (pid_ > 0 && std::fgets(line, sizeof line, f)) std::sscanf(line, "listening on 127.0.0.1:%d", &port_);
      std::fclose(f);
    }
  }
  // SIGTERM; a server still waiting on the game's idle keep-alive connections after a second is
  // killed (how it stops is the server tests' business, not this one's).
  ~Server() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  static std::string binary() { return FLUMO_BINARY_DIR "/flumo-server"; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  // What the server wrote to stderr so far.
  std::string log() const {
    std::string text;
    if (FILE* f = std::fopen(log_.c_str(), "r")) {
      char buf[4096];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
      std::fclose(f);
    }
    return text;
  }

 private:
  std::string log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// What a device's client told the game.
struct Device : platform::GameServicesListener {
  std::vector<ConnectionStatus> statuses;
  int saved = 0;
  std::vector<std::vector<std::uint8_t>> loaded;
  std::unique_ptr<platform::OnlineGameServices> client;

  Device(const std::string& url, const std::string& folder) {
    std::filesystem::create_directories(folder);
    auto session = std::make_shared<platform::OnlineSession>(url, folder + "/services-account");
    client = std::make_unique<platform::OnlineGameServices>(session, folder + "/services-outbox");
    client->setListener(this);
    client->init();
  }
  ~Device() override { client->setListener(nullptr); }
  void onConnectionStatusChanged(ConnectionStatus s) override { statuses.push_back(s); }
  void onGameDataSaved(bool success, const std::string&) override { saved += success; }
  void onGameDataLoaded(const std::vector<std::uint8_t>& data, const std::string&) override { loaded.push_back(data); }
};

engine::HarnessOptions harnessOptions() {
  engine::HarnessOptions o;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  return o;
}

class ServicesOverlayLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { harness.run(engine::Scene::create()); }
  engine::TestHarness harness{harnessOptions()};
  // Frames, with a little real time between them for the HTTP worker and the server.
  bool pumpUntil(const std::function<bool()>& done, double seconds = 15) {
    return harness.advanceUntilRealTime(done, seconds);
  }
  bool signIn(Device& d) {
    d.client->signIn(true);
    return pumpUntil([&] { return d.client->isSignedIn(); });
  }
  static bool shows(const std::string& s) {
    for (const auto& t : platform::servicesOverlayTexts())
      if (t == s) return true;
    return false;
  }
  static void press(const std::string& caption) {
    engine::Node* b = platform::servicesOverlayButton(caption);
    ASSERT_NE(b, nullptr) << caption;
    engine::FocusRing::press(b);
  }
};

TEST_F(ServicesOverlayLinkTest, ACodeShownOnOneDeviceMakesTheOtherTheSamePlayer) {
  ASSERT_TRUE(std::filesystem::exists(Server::binary())) << Server::binary();
  const std::string root = harness.dataDir();
  Server server(root + "/server");
  ASSERT_GT(server.port(), 0) << "no \"listening on\" line from flumo-server:\n" << server.log();

  Device a(server.url(), root + "/device-a");
  ASSERT_TRUE(signIn(a));
  const std::string playerA = a.client->playerId();
  ASSERT_FALSE(playerA.empty());
  const std::vector<std::uint8_t> progress = {'F', 'L', 'U', 'M', 'O', 7, 0, 255};
  a.client->saveGameData("default", progress.data(), progress.size());
  a.client->submitScore("totallevels", 12);
  ASSERT_TRUE(pumpUntil([&] { return a.saved == 1 && a.client->outbox().empty(); }));

  // A's card: its own row from the server, then a code.
  a.client->showAllLeaderboards();
  ASSERT_TRUE(pumpUntil([] { return !shows("Loading..."); }));
  EXPECT_TRUE(shows("12") && shows("You"));
  press("Play on another device");
  press("Show a code");
  std::string code;
  ASSERT_TRUE(pumpUntil([&] {
    code.clear();
    for (const auto& t : platform::servicesOverlayTexts())
      if (t.size() == 1 && std::string(platform::kLinkCodeAlphabet).find(t) != std::string::npos) code += t;
    return code.size() == 6;
  }));
  EXPECT_TRUE(shows("10:00 left"));
  platform::closeServicesOverlay();

  // B, another installation: a player of its own until it types A's code (in lower case).
  Device b(server.url(), root + "/device-b");
  ASSERT_TRUE(signIn(b));
  ASSERT_NE(b.client->playerId(), playerA);
  b.client->showAllLeaderboards();
  press("Play on another device");
  press("Enter a code");
  engine::ui::EditBox* box = platform::servicesOverlayCodeBox();
  ASSERT_TRUE(box && box->isEditing());
  std::string typed = code;
  for (char& c : typed) c = char(std::tolower(static_cast<unsigned char>(c)));
  harness.director().queueTextInput(typed);
  harness.key(engine::KeyCode::Enter);
  ASSERT_TRUE(pumpUntil([] { return shows("This device now plays as you: your progress arrives in a moment."); }));
  EXPECT_EQ(b.client->playerId(), playerA);

  // B's cloud copy is now A's.
  b.loaded.clear();
  b.client->loadGameData("default");
  ASSERT_TRUE(pumpUntil([&] { return !b.loaded.empty(); }));
  EXPECT_EQ(b.loaded.back(), progress);

  // The code was used: a third device is told so.
  platform::closeServicesOverlay();
  Device c(server.url(), root + "/device-c");
  ASSERT_TRUE(signIn(c));
  c.client->showAchievements();
  press("Play on another device");
  press("Enter a code");
  harness.director().queueTextInput(code);
  harness.key(engine::KeyCode::Enter);
  EXPECT_TRUE(pumpUntil([] { return shows("This code is unknown or was used already."); }));
  EXPECT_NE(c.client->playerId(), playerA);
}

}  // namespace
