// A throwaway PostgreSQL cluster for tests: initdb into a temporary folder, the server on a Unix
// socket there (no TCP unless asked), fsync on, removed again at the end. As root the cluster runs
// as the unprivileged "postgres" user (initdb refuses root). Starting takes well under a second.
//
//   PgCluster* pg = PgCluster::shared();            // one per test process, started on first use
//   if (!pg->ok()) GTEST_SKIP() << pg->error();     // one line saying why it cannot start
//   std::string url = pg->createDatabase();         // a fresh, empty database for this test
//
// Crash tests own a cluster of their own (PgCluster pg; pg.kill9(); pg.restart();).
#pragma once
#include <string>
#include <vector>
#include <sys/types.h>

namespace flumo_test {

struct PgClusterOptions {
  bool tcp = false;           // also listen on 127.0.0.1 on a free port (port())
  int maxConnections = 200;
  std::string sharedBuffers = "32MB";  // small: many test clusters run side by side
};

class PgCluster {
 public:
  explicit PgCluster(PgClusterOptions options = {});
  ~PgCluster();  // stops the server (fast shutdown) and removes the folder
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // The process's shared cluster, started on first call and stopped at exit.
  static PgCluster* shared();

  bool ok() const { return pid_ > 0; }                 // running
  const std::string& error() const { return error_; }  // the last failure, one line (why it is not running)

  // A libpq URL for database `db` on the socket (or on TCP when the cluster listens there).
  std::string url(const std::string& db = "postgres") const;
  // Creates an empty database with a fresh name (stored in *name when given) and returns its URL;
  // "" on failure (see error()).
  std::string createDatabase(std::string* name = nullptr);
  // Runs one SQL command as the superuser on database `db`; false (and error()) on failure.
  bool exec(const std::string& sql, const std::string& db = "postgres");

  void kill9();    // SIGKILL to the server and all its processes, as a crash would
  bool restart();  // starts the server again on the same data (after kill9 or stop)
  void stop();     // fast shutdown, waits for it

  const std::string& folder() const { return folder_; }
  const std::string& socketDir() const { return folder_; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t spawnProcess(const std::vector<std::string>& args, const std::string& log, bool ownGroup);
  bool start();
  bool waitReady();

  PgClusterOptions options_;
  std::string folder_, dataDir_, logFile_, bin_;
  std::string error_;
  int port_ = 5432;
  pid_t pid_ = -1;
  bool asPostgresUser_ = false;
  unsigned uid_ = 0, gid_ = 0;
  int nextDatabase_ = 0;
};

}  // namespace flumo_test
