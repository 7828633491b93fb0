// A session played in a real window (under Xvfb, keys and a click sent by xdotool) and recorded
// with --record, then replayed headless with --script: both runs end with byte-identical
// progress and settings files (the settings hold the saved board).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/file_io.h"
#include "engine/io/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kFlumo = FLUMO_BINARY_DIR "/flumo";

bool onPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts argv with these extra environment settings ("NAME=value"; "-NAME" unsets); stdout
// goes to outFd when it is not -1, else with stderr to /dev/null.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int outFd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (const std::string& e : env) {
    if (e[0] == '-') {
      unsetenv(e.c_str() + 1);
    } else {
      putenv(const_cast<char*>(e.c_str()));
    }
  }
  const int null = open("/dev/null", O_WRONLY);
  dup2(outFd != -1 ? outFd : null, 1);
  dup2(null, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// The exit status, or -1 when it had to be killed after the timeout.
int waitFor(pid_t pid, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

struct Xvfb {
  pid_t pid = -1;
  std::string display;
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "720x1000x24", "-nolisten", "tcp"}, {}, fds[1]);
    close(fds[1]);
    char buf[16] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n > 0) display = ":" + std::string(buf, std::size_t(n)).substr(0, std::string(buf).find('\n'));
  }
  ~Xvfb() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitFor(pid, 5);
    }
  }
};

struct TempDir {
  engine::ScratchFolder folder{"flumo-record"};
  std::string path = folder.path().substr(0, folder.path().size() - 1);  // no final slash
};

std::string bytesOf(const std::string& file) {
  auto b = engine::readWholeFile(file);
  return b ? std::string(b->begin(), b->end()) : std::string();
}

TEST(RecordReplay, AWindowedSessionReplayedHeadlessEndsWithTheSameFiles) {
  ASSERT_TRUE(fs::exists(kFlumo));
  if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh)";
  Xvfb x;
  ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
  TempDir played, replayed;
  const std::string record = played.path + "/session.flumo";
  const std::string clock = "1700000000";

  const pid_t game = spawn({kFlumo, "--frame", "360x640", "--data-dir", played.path, "--clock", clock, "--record", record},
                           {"-SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy", "DISPLAY=" + x.display});
  // The player: Play by keys, the house by Enter, the lesson's OK, a few turns and an undo by the
  // cursor, a click on the board, then back to the menu and out of the game. What exactly the
  // game made of each key at its moment does not matter: the replay must make the same of it.
  const std::string xdo = "DISPLAY=" + x.display + " xdotool";
  const std::string session =
      "W=$(" + xdo + " search --sync --name Flumo | head -1) && " + xdo + " mousemove --window $W 180 320 && " + xdo +
      " windowfocus --sync $W; sleep 2; " + xdo + " key Return; sleep 0.3; " + xdo + " key Return; sleep 3; " + xdo +
      " key Return; sleep 4; " + xdo + " key Return; sleep 1.5; " + xdo + " key Right Return Up Return Return u; sleep 0.5; " +
      xdo + " click 1; sleep 1; for i in $(seq 20); do " + xdo + " key Escape; sleep 1; " + xdo +
      " search --name Flumo >/dev/null || break; done";
  // Back until the window is gone: on a slow machine a key may find the lesson still open or the map
  // not left yet; once the menu has it, two presses within its two seconds end the game.
  std::system(("timeout 90 sh -c '" + session + "' >/dev/null 2>&1").c_str());
  ASSERT_EQ(waitFor(game, 30), 0) << "the windowed game did not end by the keys";

  const std::string script = bytesOf(record);
  ASSERT_FALSE(script.empty()) << "no recording written";
  for (const char* expected : {"enter", "right", " u\n", "back", "quit"})
    EXPECT_NE(script.find(expected), std::string::npos) << expected << " missing in\n" << script;
  // The click: a press and release in the next frame is written as one tap; further apart, as its
  // down and up (a loaded machine decides which).
  EXPECT_TRUE(script.find("down 180 320") != std::string::npos || script.find("tap 180 320") != std::string::npos)
      << "the click is missing in\n" << script;

  const pid_t replay = spawn({kFlumo, "--headless", "--frame", "360x640", "--data-dir", replayed.path, "--clock", clock,
                              "--script", record},
                             {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(waitFor(replay, 60), 0);
  for (const char* file : {"prefs.ext", "settings.kv"}) {
    const std::string a = bytesOf(played.path + "/" + file), b = bytesOf(replayed.path + "/" + file);
    EXPECT_FALSE(a.empty()) << file;
    EXPECT_TRUE(a == b) << file << " differs after the replay of\n" << script;
  }
}

}  // namespace
