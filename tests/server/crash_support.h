// What the crash test needs besides HTTP: base64 for slot bytes (the server's own), and a look at the database
// itself for what the API cannot show (how many event and feedback rows there are).
#pragma once
#include <sqlite3.h>

#include <pqxx/pqxx>
#include <string>

#include "server/validation.h"
#include "tests/server/pg_cluster.h"

namespace {

inline std::string base64(const std::string& bytes) { return server::base64Encode(bytes); }

// Row counts of the service's tables.
class CrashStore {
 public:
  virtual ~CrashStore() = default;
  // -1 when the table cannot be read.
  virtual long rows(const std::string& table) = 0;
};

class SqliteCrashStore : public CrashStore {
 public:
  explicit SqliteCrashStore(std::string file) : file_(std::move(file)) {}
  long rows(const std::string& table) override {
    sqlite3* db = nullptr;
    long n = -1;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 5000);
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
  }

 private:
  std::string file_;
};

class PgCrashStore : public CrashStore {
 public:
  explicit PgCrashStore(std::string url) : url_(std::move(url)) {}
  long rows(const std::string& table) override {
    try {
      pqxx::connection c(url_);
      pqxx::read_transaction t(c);
      return t.exec1("SELECT count(*) FROM " + table)[0].as<long>();
    } catch (const std::exception&) {
      return -1;
    }
  }

 private:
  std::string url_;
};

// A PostgreSQL cluster of the test's own (it gets killed) with one fresh database.
class PgCrashCluster {
 public:
  bool ready() const { return cluster_.ok() && !url_.empty(); }
  std::string why() const { return cluster_.error(); }
  const std::string& url() const { return url_; }
  std::string folder() const { return cluster_.folder(); }
  CrashStore& store() { return store_; }
  void kill9() { cluster_.kill9(); }
  bool restart() { return cluster_.restart(); }

 private:
  flumo_test::PgCluster cluster_;
  std::string url_ = cluster_.ok() ? cluster_.createDatabase() : "";
  PgCrashStore store_{url_};
};

}  // namespace
