// The real flumo-server binary as a child process for the API tests, and HTTP clients that
// connect from a chosen loopback address (127.0.0.0/8), so that each test has rate limits of its
// own and the flood test can show that other addresses are still served.
#pragma once
#include <httplib.h>
#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <memory>
#include <string>
#include <vector>

namespace apitest {

class ServerProcess {
 public:
  // args: everything after the program name; "--listen 127.0.0.1:0" is added.
  explicit ServerProcess(std::vector<std::string> args);
  ~ServerProcess();  // SIGKILL if still running

  bool running() const { return pid_ > 0; }
  int port() const { return port_; }
  const std::string& log() const { return logPath_; }
  std::string logTail(std::size_t bytes = 2000) const;  // what the server wrote to stderr, at the end
  // SIGTERM (or another signal); waits and returns the exit status (-signal when killed).
  int stop(int signal = 15);

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string logPath_;
};

// A keep-alive client bound to source (e.g. "127.0.0.7").
std::unique_ptr<httplib::Client> clientFrom(int port, const std::string& source);
// A fresh loopback source address per call: 127.0.1.1, 127.0.1.2, ...
std::string freshSource();

// A folder under the system's temp folder, removed with its content at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs `flumo-server ARGS...` to completion; stdout in output, returns the exit status.
int runServerCommand(const std::vector<std::string>& args, std::string& output);

std::string serverBinary();
// Every byte but letters and digits as %XX.
std::string percentEncode(const std::string& text);
// Standard Base64 through OpenSSL (not the server's own coder).
std::string base64(const std::string& bytes);

// What a test usually wants from an answer: the status and the body as JSON (null if not JSON).
struct Reply {
  int status = 0;
  nlohmann::json body;
  std::string text;
  httplib::Headers headers;
};
Reply toReply(const httplib::Result& result);

}  // namespace apitest
