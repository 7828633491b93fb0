// The game itself as a process: a headless bot run that never ends on its own stops on SIGTERM
// and on SIGINT (a service manager, `timeout`, Ctrl-C) with status 0, its files whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/io/scratch_folder.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The child's exit status, or -1 when it is still running after `seconds` (then it is killed).
int waitFor(pid_t child, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return -1;
}

TEST(GameProcess, EndlessHeadlessAutoplayStopsOnTermAndIntWithStatusZero) {
  const std::string game = std::string(FLUMO_BINARY_DIR) + "/flumo";
  ASSERT_TRUE(std::filesystem::exists(game)) << "build flumo first";
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    const engine::ScratchFolder folder("flumo-signal");
    const std::string data = folder.file("data"), log = folder.file("log");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::freopen(log.c_str(), "w", stdout);
      std::freopen(log.c_str(), "a", stderr);
      ::execl(game.c_str(), game.c_str(), "--headless", "--autoplay", "0", "--data-dir", data.c_str(), "--clock",
              "1800000000", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Signalled once it has saved at least once and is playing.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(data + "/prefs.ext") && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_EQ(::kill(child, signal), 0);
    EXPECT_EQ(waitFor(child, 20), 0) << slurp(log);
    EXPECT_NE(slurp(log).find("stopped by a signal"), std::string::npos) << slurp(log);
    // The analytics file ends with a whole line and the progress record reads.
    const std::string analytics = slurp(data + "/analytics.jsonl");
    ASSERT_FALSE(analytics.empty());
    EXPECT_EQ(analytics.back(), '\n');
    const std::string tool = std::string(FLUMO_BINARY_DIR) + "/flumo-tool";
    const std::string show = "'" + tool + "' prefs show '" + data + "/prefs.ext' >/dev/null 2>&1";
    EXPECT_EQ(std::system(show.c_str()), 0);
  }
}

}  // namespace
