// The test cluster: processes are started with fork/exec (no shell), dropping to the postgres
// user in the child when the tests run as root; the server leads its own process group so that a
// crash can be simulated by killing every one of its processes at once.
#include "tests/server/pg_cluster.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace flumo_test {
namespace {

constexpr const char* kBinDir = "/usr/lib/postgresql/15/bin";

int freeTcpPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

std::string lastLine(const std::string& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

}  // namespace

PgCluster::PgCluster(PgClusterOptions options) : options_(options), bin_(kBinDir) {
  if (::access((bin_ + "/postgres").c_str(), X_OK) != 0) {
    error_ = "PostgreSQL 15 is not installed (no " + bin_ + "/postgres)";
    return;
  }
  if (::geteuid() == 0) {
    const passwd* pw = ::getpwnam("postgres");
    if (!pw) {
      error_ = "running as root and there is no 'postgres' user to run the cluster as";
      return;
    }
    asPostgresUser_ = true;
    uid_ = pw->pw_uid;
    gid_ = pw->pw_gid;
  }
  // TMPDIR only when it can hold the socket: the postgres user must reach it, and a socket's
  // path has room for about 100 characters.
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp && !asPostgresUser_ && std::string(tmp).size() < 60 ? tmp : "/tmp";
  std::string pattern = base + "/flumo-pg-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) {
    error_ = "cannot make a temporary folder for the cluster: " + pattern;
    return;
  }
  folder_ = buf.data();
  dataDir_ = folder_ + "/data";
  logFile_ = folder_ + "/postgres.log";
  if (asPostgresUser_ && ::chown(folder_.c_str(), uid_, gid_) != 0) {
    error_ = "cannot hand " + folder_ + " to the postgres user";
    return;
  }
  if (options_.tcp) port_ = freeTcpPort();
  // initdb: trust on the private socket; skipping its own fsync only speeds up the set-up (the
  // server itself runs with fsync on).
  std::vector<std::string> args = {bin_ + "/initdb", "-D", dataDir_, "-U", "postgres", "--auth=trust",
                                   "-E", "UTF8", "--no-locale", "--no-sync"};
  pid_t child = spawnProcess(args, folder_ + "/initdb.log", false);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error_ = "initdb failed: " + lastLine(folder_ + "/initdb.log");
    return;
  }
  start();
}

PgCluster::~PgCluster() {
  stop();
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

PgCluster* PgCluster::shared() {
  static std::unique_ptr<PgCluster> cluster = std::make_unique<PgCluster>();
  return cluster.get();
}

pid_t PgCluster::spawnProcess(const std::vector<std::string>& args, const std::string& log, bool ownGroup) {
  // Everything the child needs is built before fork: after it only system calls run.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::string lcAll = "LC_ALL=C";
  char* envp[] = {lcAll.data(), nullptr};
  const bool drop = asPostgresUser_;
  const uid_t uid = uid_;
  const gid_t gid = gid_;
  const char* logPath = log.c_str();
  const char* home = folder_.c_str();
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (ownGroup) ::setpgid(0, 0);
  if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(126);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test killed mid-run takes its server with it
  int fd = ::open(logPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd >= 0) {
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::close(fd);
  }
  int devnull = ::open("/dev/null", O_RDONLY);
  if (devnull >= 0) ::dup2(devnull, 0);
  if (::chdir(home) != 0) ::_exit(126);
  ::execve(argv[0], argv.data(), envp);
  ::_exit(127);
}

bool PgCluster::start() {
  std::vector<std::string> args = {bin_ + "/postgres",
                                   "-D", dataDir_,
                                   "-k", folder_,
                                   "-p", std::to_string(port_),
                                   "-c", std::string("listen_addresses=") + (options_.tcp ? "127.0.0.1" : ""),
                                   "-c", "fsync=on",
                                   "-c", "max_connections=" + std::to_string(options_.maxConnections),
                                   "-c", "shared_buffers=" + options_.sharedBuffers};
  pid_ = spawnProcess(args, logFile_, true);
  if (pid_ < 0) {
    error_ = "cannot start postgres (fork failed)";
    return false;
  }
  return waitReady();
}

bool PgCluster::waitReady() {
  const std::string info = "host=" + folder_ + " port=" + std::to_string(port_) + " user=postgres dbname=postgres";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (PQping(info.c_str()) == PQPING_OK) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "postgres exited at start: " + lastLine(logFile_);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  error_ = "postgres did not accept connections within 30 s: " + lastLine(logFile_);
  kill9();
  return false;
}

std::string PgCluster::url(const std::string& db) const {
  if (options_.tcp) return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + db;
  return "postgresql:///" + db + "?host=" + folder_ + "&port=" + std::to_string(port_) + "&user=postgres";
}

bool PgCluster::exec(const std::string& sql, const std::string& db) {
  PGconn* conn = PQconnectdb(url(db).c_str());
  bool done = false;
  if (PQstatus(conn) == CONNECTION_OK) {
    PGresult* r = PQexec(conn, sql.c_str());
    done = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!done) error_ = std::string("SQL failed: ") + PQresultErrorMessage(r);
    PQclear(r);
  } else {
    error_ = std::string("cannot connect: ") + PQerrorMessage(conn);
  }
  PQfinish(conn);
  while (!error_.empty() && (error_.back() == '\n')) error_.pop_back();
  return done;
}

std::string PgCluster::createDatabase(std::string* created) {
  const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(nextDatabase_++);
  if (!exec("CREATE DATABASE " + name)) return {};
  if (created) *created = name;
  return url(name);
}

void PgCluster::kill9() {
  if (pid_ <= 0) return;
  const pid_t group = pid_;
  ::kill(-group, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
  // Backends are in the same group; wait until the last has gone so a restart finds no one
  // holding the old shared memory.
  for (int i = 0; i < 500 && ::kill(-group, 0) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool PgCluster::restart() {
  if (folder_.empty()) return false;
  stop();
  return start();
}

void PgCluster::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGINT);  // fast shutdown: disconnects clients, checkpoints
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace flumo_test
