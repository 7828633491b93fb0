// Starting and stopping flumo-server for the tests.
#include "tests/server/api_server.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace apitest {

std::string serverBinary() { return std::string(FLUMO_BINARY_DIR) + "/flumo-server"; }

namespace {

std::vector<char*> argvOf(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

ServerProcess::ServerProcess(std::vector<std::string> args) {
  static std::atomic<int> counter{0};
  logPath_ = (std::filesystem::temp_directory_path() /
              ("flumo-server-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".log"))
                 .string();
  std::vector<std::string> full = {serverBinary()};
  full.insert(full.end(), args.begin(), args.end());
  full.push_back("--listen");
  full.push_back("127.0.0.1:0");
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    const int logFd = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(logFd, 2);
    close(out[0]);
    close(out[1]);
    auto argv = argvOf(full);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  // The one line "listening on 127.0.0.1:PORT", within ten seconds.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[128];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, std::size_t(n));
  }
  close(out[0]);
  const std::string prefix = "listening on 127.0.0.1:";
  if (line.rfind(prefix, 0) == 0) port_ = std::atoi(line.c_str() + prefix.size());
  if (port_ <= 0) {
    stop(SIGKILL);
    pid_ = -1;
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) stop(SIGKILL);
  std::filesystem::remove(logPath_);
}

std::string ServerProcess::logTail(std::size_t bytes) const {
  std::FILE* f = std::fopen(logPath_.c_str(), "rb");
  if (!f) return {};
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

int ServerProcess::stop(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

std::unique_ptr<httplib::Client> clientFrom(int port, const std::string& source) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  client->set_socket_options([source](int sock) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &address.sin_addr);
    bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
  });
  client->set_connection_timeout(5);
  client->set_read_timeout(20);
  client->set_keep_alive(true);
  client->set_tcp_nodelay(true);
  return client;
}

std::string freshSource() {
  static std::atomic<int> next{0};
  const int n = next++;
  return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(1 + n % 250);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "flumo-server-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

int runServerCommand(const std::vector<std::string>& args, std::string& output) {
  std::vector<std::string> full = {serverBinary()};
  full.insert(full.end(), args.begin(), args.end());
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    const int quiet = open("/dev/null", O_WRONLY);  // the usage text of the refused command lines
    dup2(quiet, 2);
    close(out[0]);
    close(out[1]);
    auto argv = argvOf(full);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) output.append(buffer, std::size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string percentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string base64(const std::string& bytes) {
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  out.resize(std::size_t(n));
  return out;
}

Reply toReply(const httplib::Result& result) {
  Reply reply;
  if (!result) return reply;
  reply.status = result->status;
  reply.text = result->body;
  reply.headers = result->headers;
  reply.body = nlohmann::json::parse(result->body, nullptr, false);
  if (reply.body.is_discarded()) reply.body = nullptr;
  return reply;
}

}  // namespace apitest
