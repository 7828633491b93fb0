// A flumo-server process for tests that need a real one: started with its arguments on a free
// port, its address read from the one line it prints, its log kept in a file, and ended by
// SIGTERM or killed with SIGKILL mid-work.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_server {

inline const std::string kServerBinary = FLUMO_BINARY_DIR "/flumo-server";

// A folder of its own under the temporary folder, removed with what it holds; path() ends in '/'.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern + "/";
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess() { kill9(); }

  // Starts `flumo-server ARGS --listen 127.0.0.1:PORT` (PORT 0: any free one) with stderr to
  // logFile; true once it says where it listens. The last error is in error().
  bool start(const std::vector<std::string>& args, const std::string& logFile, int port = 0) {
    kill9();
    // Everything the child needs is made before fork: other threads may hold the allocator's lock.
    std::vector<std::string> all = {kServerBinary};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--listen");
    all.push_back("127.0.0.1:" + std::to_string(port));
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return fail("pipe");
    pid_ = fork();
    if (pid_ < 0) return fail("fork");
    if (pid_ == 0) {
      dup2(out[1], 1);
      if (log >= 0) dup2(log, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (log >= 0) close(log);
    close(out[1]);
    stdout_ = out[0];
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{stdout_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      const ssize_t n = read(stdout_, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, std::size_t(n));
      const std::string key = "listening on 127.0.0.1:";
      const std::size_t at = seen.find(key), end = seen.find('\n', at);
      if (at != std::string::npos && end != std::string::npos) {
        port_ = std::atoi(seen.c_str() + at + key.size());
        return port_ > 0 || fail("no port in: " + seen);
      }
    }
    kill9();
    return fail("no 'listening on' line from " + kServerBinary + " (" + seen + "); see " + logFile);
  }

  // SIGTERM, then the exit status (-1 when it had to be killed or was not running).
  int stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reset();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(50000);
    }
    kill9();
    return -1;
  }

  void kill9() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    reset();
  }

  bool running() const { return pid_ > 0; }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string why) {
    error_ = std::move(why);
    return false;
  }
  void reset() {
    if (stdout_ >= 0) close(stdout_);
    stdout_ = -1;
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int stdout_ = -1;
  int port_ = 0;
  std::string error_;
};

}  // namespace testing_server
