// The SQLite store: one database file in WAL mode with synchronous=FULL (a commit is on disk when
// it returns), foreign keys on, every statement prepared once per connection and bound.
//
// Threads: a pool of connections, one per thread at a time, grown on demand. Readers never wait:
// WAL gives each its own snapshot. Writes are serialised in this process and committed in groups
// (see write()): SQLite allows one writer at a time anyway, its busy handler waits by polling with
// sleeps (slow and unfair under load), and with synchronous=FULL every commit costs a sync of the
// log, so one commit per batch of concurrent writes is what lets writes scale. The busy timeout is
// left for other processes on the same file (a `report` or `migrate` run beside the server).
#include <sqlite3.h>

#include <filesystem>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "server/store/common.h"
#include "server/store/schema.h"
#include "server/store/store.h"

namespace server {
namespace {

constexpr int kBusyTimeoutMs = 5000;

bool isConstraint(int rc) { return (rc & 0xff) == SQLITE_CONSTRAINT; }

[[noreturn]] void fail(sqlite3* db, int rc, std::string_view what) {
  std::string message = "sqlite: " + std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  if (isConstraint(rc)) throw StoreInvalid(message);
  throw StoreUnavailable(message);
}

// One connection and its prepared statements, keyed by the address of their (static) text.
class Connection {
 public:
  explicit Connection(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      std::string message = std::string("sqlite: cannot open ") + path + ": " +
                            (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
      sqlite3_close_v2(db_);
      db_ = nullptr;
      throw StoreUnavailable(message);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"}) {
      sqlite3_stmt* s = prepare(pragma);
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      }
      sqlite3_reset(s);
      if (rc != SQLITE_DONE) fail(db_, rc, pragma);
    }
  }
  ~Connection() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* db() const { return db_; }

  sqlite3_stmt* prepare(const char* sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc, "prepare");
    statements_.emplace(sql, stmt);
    return stmt;
  }

  // Runs a script of constant statements (the migrations), one prepared statement at a time.
  void runScript(const char* script) {
    const char* rest = script;
    while (rest && *rest) {
      sqlite3_stmt* stmt = nullptr;
      int rc = sqlite3_prepare_v2(db_, rest, -1, &stmt, &rest);
      if (rc != SQLITE_OK) fail(db_, rc, "migration");
      if (!stmt) continue;  // only white space or a comment was left
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      }
      sqlite3_finalize(stmt);
      if (rc != SQLITE_DONE) fail(db_, rc, "migration");
    }
  }

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// A prepared statement in use: binds in order, steps, reads columns; reset when it goes.
class Query {
 public:
  Query(Connection& c, const char* sql) : conn_(c), stmt_(c.prepare(sql)) {}
  ~Query() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& bind(std::int64_t v) { return check(sqlite3_bind_int64(stmt_, ++index_, v)); }
  Query& bind(const std::string& v) {
    return check(sqlite3_bind_text(stmt_, ++index_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  Query& bind(const std::optional<std::string>& v) {
    return v ? bind(*v) : check(sqlite3_bind_null(stmt_, ++index_));
  }
  Query& bindBlob(const std::string& v) {
    return check(sqlite3_bind_blob64(stmt_, ++index_, v.data(), v.size(), SQLITE_TRANSIENT));
  }
  Query& bindNullIfEmpty(const std::string& v) { return v.empty() ? check(sqlite3_bind_null(stmt_, ++index_)) : bind(v); }

  // The raw result: SQLITE_ROW, SQLITE_DONE or an error code (for callers that expect a constraint).
  int stepRc() { return sqlite3_step(stmt_); }
  // True for a row, false when done; anything else throws.
  bool step() {
    int rc = stepRc();
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(conn_.db(), rc, sqlite3_sql(stmt_));
  }
  // Runs a statement that returns no rows; the number of rows it changed.
  int run() {
    while (step()) {
    }
    return sqlite3_changes(conn_.db());
  }

  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  std::string text(int col) const {
    const unsigned char* p = sqlite3_column_text(stmt_, col);
    return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : std::string();
  }
  std::optional<std::string> optionalText(int col) const {
    if (isNull(col)) return std::nullopt;
    return text(col);
  }
  std::string blob(int col) const {
    const void* p = sqlite3_column_blob(stmt_, col);
    return p ? std::string(static_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : std::string();
  }

 private:
  Query& check(int rc) {
    if (rc != SQLITE_OK) fail(conn_.db(), rc, "bind");
    return *this;
  }
  Connection& conn_;
  sqlite3_stmt* stmt_;
  int index_ = 0;
};

void execute(Connection& c, const char* sql) { Query(c, sql).run(); }

// A transaction on one connection: rolled back unless committed. Writers hold the store's write
// lock for its whole life; readers get one snapshot for every statement inside.
class Transaction {
 public:
  Transaction(Connection& c, std::mutex* writeLock) : conn_(c) {
    if (writeLock) lock_ = std::unique_lock(*writeLock);
    execute(conn_, writeLock ? "BEGIN IMMEDIATE" : "BEGIN");
  }
  ~Transaction() {
    if (!done_) sqlite3_exec(conn_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void commit() {
    execute(conn_, "COMMIT");
    done_ = true;
  }

 private:
  Connection& conn_;
  std::unique_lock<std::mutex> lock_;
  bool done_ = false;
};

constexpr const char* kEntryColumns = "s.player_id, s.value, s.reached_at, p.public_id, p.name";

LeaderboardEntry readEntry(const Query& q) {
  LeaderboardEntry e;
  e.value = q.integer(1);
  e.publicId = q.text(3);
  e.name = q.optionalText(4);
  return e;
}

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(std::string path) : path_(std::move(path)) {
    auto lease = acquire();
    migrate(*lease);
  }

  Player createPlayer(const std::string& tokenHash, const std::optional<std::string>& name) override {
    if (name) requireText({*name});
    return write([&](Connection& c) {
      Player player;
      player.name = name;
      for (int attempt = 0; player.id == 0; ++attempt) {
        if (attempt == 8) throw StoreUnavailable("sqlite: no free public id");
        player.publicId = newPublicId();
        Query q(c, "INSERT INTO players (public_id, name) VALUES (?, ?) ON CONFLICT (public_id) DO NOTHING");
        if (q.bind(player.publicId).bind(name).run() == 1) player.id = sqlite3_last_insert_rowid(c.db());
      }
      Query(c, "INSERT INTO tokens (hash, player_id) VALUES (?, ?)").bindBlob(tokenHash).bind(player.id).run();
      return player;
    });
  }

  std::optional<Player> playerByToken(const std::string& tokenHash) override {
    auto lease = acquire();
    Connection& c = *lease;
    Query q(c,
            "SELECT p.id, p.public_id, p.name FROM tokens t JOIN players p ON p.id = t.player_id WHERE t.hash = ?");
    if (!q.bindBlob(tokenHash).step()) return std::nullopt;
    return Player{q.integer(0), q.text(1), q.optionalText(2)};
  }

  void addToken(std::int64_t playerId, const std::string& tokenHash) override {
    write([&](Connection& c) {
      Query(c, "INSERT INTO tokens (hash, player_id) VALUES (?, ?)").bindBlob(tokenHash).bind(playerId).run();
      return 0;
    });
  }

  bool unlockAchievement(std::int64_t playerId, const std::string& id, std::int64_t now) override {
    requireText({id});
    return write([&](Connection& c) {
      Query q(c,
              "INSERT INTO achievements (player_id, achievement, unlocked_at) VALUES (?, ?, ?) "
              "ON CONFLICT (player_id, achievement) DO NOTHING");
      bool newly = q.bind(playerId).bind(id).bind(now).run() == 1;
      return newly;
    });
  }

  std::vector<Achievement> achievements(std::int64_t playerId) override {
    auto lease = acquire();
    Connection& c = *lease;
    Query q(c,
            "SELECT achievement, unlocked_at FROM achievements WHERE player_id = ? ORDER BY unlocked_at, achievement");
    q.bind(playerId);
    std::vector<Achievement> out;
    while (q.step()) out.push_back({q.text(0), q.integer(1)});
    return out;
  }

  ScoreResult submitScore(std::int64_t playerId, const std::string& board, std::int64_t value,
                          std::int64_t now) override {
    requireText({board});
    return write([&](Connection& c) {
      ScoreResult result;
      {
        Query q(c,
                "INSERT INTO scores (player_id, board, value, reached_at) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (player_id, board) DO UPDATE SET value = excluded.value, reached_at = excluded.reached_at "
                "WHERE excluded.value > scores.value");
        result.improved = q.bind(playerId).bind(board).bind(value).bind(now).run() == 1;
      }
      {
        Query q(c, "SELECT value FROM scores WHERE player_id = ? AND board = ?");
        if (!q.bind(playerId).bind(board).step()) throw StoreUnavailable("sqlite: score vanished");
        result.best = q.integer(0);
      }
      {
        Query q(c, "SELECT count(*) FROM scores WHERE board = ? AND value > ?");
        q.bind(board).bind(result.best).step();
        result.rank = q.integer(0) + 1;
      }
      return result;
    });
  }

  std::optional<std::int64_t> bestScore(std::int64_t playerId, const std::string& board) override {
    requireText({board});
    auto lease = acquire();
    Connection& c = *lease;
    Query q(c, "SELECT value FROM scores WHERE player_id = ? AND board = ?");
    if (!q.bind(playerId).bind(board).step()) return std::nullopt;
    return q.integer(0);
  }

  std::vector<LeaderboardEntry> top(const std::string& board, int count) override {
    requireText({board});
    static const std::string sql = std::string("SELECT ") + kEntryColumns +
                                   " FROM scores s JOIN players p ON p.id = s.player_id WHERE s.board = ? "
                                   "ORDER BY s.value DESC, s.reached_at, s.player_id LIMIT ?";
    auto lease = acquire();
    Connection& c = *lease;
    Query q(c, sql.c_str());
    q.bind(board).bind(std::int64_t{std::max(count, 0)});
    std::vector<LeaderboardEntry> out;
    while (q.step()) out.push_back(readEntry(q));
    assignRanks(out, 1, 1);
    return out;
  }

  std::vector<LeaderboardEntry> around(const std::string& board, std::int64_t playerId, int radius) override {
    requireText({board});
    static const std::string from = std::string("SELECT ") + kEntryColumns +
                                    " FROM scores s JOIN players p ON p.id = s.player_id WHERE s.board = ?1 ";
    static const std::string meSql = from + "AND s.player_id = ?2";
    static const std::string tiedAboveSql =
        from + "AND s.value = ?2 AND (s.reached_at, s.player_id) < (?3, ?4) "
               "ORDER BY s.reached_at DESC, s.player_id DESC LIMIT ?5";
    static const std::string higherSql =
        from + "AND s.value > ?2 ORDER BY s.value, s.reached_at DESC, s.player_id DESC LIMIT ?3";
    static const std::string tiedBelowSql =
        from + "AND s.value = ?2 AND (s.reached_at, s.player_id) > (?3, ?4) "
               "ORDER BY s.reached_at, s.player_id LIMIT ?5";
    static const std::string lowerSql =
        from + "AND s.value < ?2 ORDER BY s.value DESC, s.reached_at, s.player_id LIMIT ?3";

    auto lease = acquire();
    Connection& c = *lease;
    Transaction snapshot(c, nullptr);
    const std::int64_t r = std::max(radius, 0);
    struct Key {
      std::int64_t player = 0, value = 0, reachedAt = 0;
    };
    auto keyOf = [](const Query& q) { return Key{q.integer(0), q.integer(1), q.integer(2)}; };

    LeaderboardEntry me;
    Key meKey;
    {
      Query q(c, meSql.c_str());
      if (!q.bind(board).bind(playerId).step()) return {};
      me = readEntry(q);
      meKey = keyOf(q);
    }
    // Above, nearest first: ties reached earlier, then higher values.
    std::vector<LeaderboardEntry> above;
    Key firstKey = meKey;
    auto takeAbove = [&](Query& q) {
      while (static_cast<std::int64_t>(above.size()) < r && q.step()) {
        above.push_back(readEntry(q));
        firstKey = keyOf(q);
      }
    };
    {
      Query q(c, tiedAboveSql.c_str());
      q.bind(board).bind(meKey.value).bind(meKey.reachedAt).bind(meKey.player).bind(r);
      takeAbove(q);
    }
    {
      Query q(c, higherSql.c_str());
      q.bind(board).bind(meKey.value).bind(r);
      takeAbove(q);
    }
    std::vector<LeaderboardEntry> window(above.rbegin(), above.rend());
    window.push_back(me);
    std::size_t below = 0;
    auto takeBelow = [&](Query& q) {
      while (static_cast<std::int64_t>(below) < r && q.step()) {
        window.push_back(readEntry(q));
        ++below;
      }
    };
    {
      Query q(c, tiedBelowSql.c_str());
      q.bind(board).bind(meKey.value).bind(meKey.reachedAt).bind(meKey.player).bind(r);
      takeBelow(q);
    }
    {
      Query q(c, lowerSql.c_str());
      q.bind(board).bind(meKey.value).bind(r);
      takeBelow(q);
    }
    // Where the window starts: entries with a higher value, and ties ordered before its first.
    Query q(c,
            "SELECT count(*) FILTER (WHERE value > ?2), "
            "count(*) FILTER (WHERE value = ?2 AND (reached_at, player_id) < (?3, ?4)) "
            "FROM scores WHERE board = ?1 AND value >= ?2");
    q.bind(board).bind(firstKey.value).bind(firstKey.reachedAt).bind(firstKey.player).step();
    assignRanks(window, q.integer(0) + 1, q.integer(0) + q.integer(1) + 1);
    return window;
  }

  Slot loadSlot(std::int64_t playerId, const std::string& slot) override {
    requireText({slot});
    auto lease = acquire();
    Connection& c = *lease;
    Query q(c, "SELECT revision, data FROM slots WHERE player_id = ? AND slot = ?");
    if (!q.bind(playerId).bind(slot).step()) return {};
    return Slot{q.integer(0), q.blob(1)};
  }

  SaveResult saveSlot(std::int64_t playerId, const std::string& slot, std::int64_t baseRevision,
                      const std::string& data) override {
    requireText({slot});
    return write([&](Connection& c) {
      int changed = 0;
      if (baseRevision == 0) {
        Query q(c,
                "INSERT INTO slots (player_id, slot, revision, data) VALUES (?, ?, 1, ?) "
                "ON CONFLICT (player_id, slot) DO NOTHING");
        changed = q.bind(playerId).bind(slot).bindBlob(data).run();
      } else {
        Query q(c,
                "UPDATE slots SET revision = revision + 1, data = ? WHERE player_id = ? AND slot = ? AND revision = ?");
        changed = q.bindBlob(data).bind(playerId).bind(slot).bind(baseRevision).run();
      }
      SaveResult result{SaveOutcome::Saved, baseRevision + 1};
      if (changed == 0) {
        Query q(c, "SELECT revision FROM slots WHERE player_id = ? AND slot = ?");
        result = {SaveOutcome::Conflict, q.bind(playerId).bind(slot).step() ? q.integer(0) : 0};
      }
      return result;
    });
  }

  bool createLinkCode(std::int64_t playerId, const std::string& codeHash, std::int64_t expiresAt) override {
    return write([&](Connection& c) {
      Query q(c,
              "INSERT INTO link_codes (hash, player_id, expires_at) VALUES (?, ?, ?) "
              "ON CONFLICT (player_id) DO UPDATE SET hash = excluded.hash, expires_at = excluded.expires_at");
      q.bindBlob(codeHash).bind(playerId).bind(expiresAt);
      int rc = q.stepRc();
      if (rc == SQLITE_CONSTRAINT_PRIMARYKEY) return false;  // another player's code
      if (rc != SQLITE_DONE) fail(c.db(), rc, "link code");
      return true;
    });
  }

  RedeemResult redeemLinkCode(const std::string& codeHash, std::int64_t now) override {
    return write([&](Connection& c) {
      RedeemResult result;
      {
        Query q(c, "DELETE FROM link_codes WHERE hash = ? AND expires_at > ? RETURNING player_id");
        if (q.bindBlob(codeHash).bind(now).step()) result = {RedeemOutcome::Linked, q.integer(0)};
      }
      if (result.outcome != RedeemOutcome::Linked) {
        Query q(c, "SELECT 1 FROM link_codes WHERE hash = ?");
        if (q.bindBlob(codeHash).step()) result.outcome = RedeemOutcome::Expired;
      }
      return result;
    });
  }

  int addEvents(std::int64_t playerId, const std::vector<Event>& events) override {
    for (const Event& e : events) requireText({e.clientId, e.name, e.paramsJson});
    return write([&](Connection& c) {
      int added = 0;
      for (const Event& e : events) {
        Query q(c,
                "INSERT INTO events (player_id, client_id, name, params, time) VALUES (?, ?, ?, ?, ?) "
                "ON CONFLICT (player_id, client_id) DO NOTHING");
        added += q.bind(playerId).bind(e.clientId).bind(e.name).bind(e.paramsJson).bind(e.time).run();
      }
      return added;
    });
  }

  bool addFeedback(const Feedback& f) override {
    requireText({f.game, f.version, f.rate, f.resolution, f.level, f.text, f.requestId});
    return write([&](Connection& c) {
      Query q(c,
              "INSERT INTO feedback (game, version, rate, resolution, level, text, request_id, received_at) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (request_id) DO NOTHING");
      q.bind(f.game).bind(f.version).bind(f.rate).bind(f.resolution).bind(f.level).bind(f.text);
      bool stored = q.bindNullIfEmpty(f.requestId).bind(f.receivedAt).run() == 1;
      return stored;
    });
  }

  std::vector<LevelFunnel> levelFunnel() override {
    auto lease = acquire();
    Connection& c = *lease;
    static const std::string sql = levelFunnelSql(R"sql(raw AS (
  SELECT player_id, name, CAST(json_extract(params, '$.level') AS TEXT) AS level,
         json_extract(params, '$.success') AS success
  FROM events WHERE name IN ('level_start', 'level_end')
), marks AS (
  SELECT DISTINCT player_id, name, CAST(level AS INTEGER) AS level FROM raw
  WHERE level <> '' AND level NOT GLOB '*[^0-9]*' AND length(level) <= 9
    AND (name = 'level_start' OR success IS NULL OR CAST(success AS TEXT) <> '0')
))sql");
    Query q(c, sql.c_str());
    std::vector<LevelFunnel> out;
    while (q.step()) out.push_back({q.integer(0), q.integer(1), q.integer(2), q.integer(3)});
    return out;
  }

  const char* kind() const override { return "sqlite"; }

  int schemaVersion() override {
    auto lease = acquire();
    Connection& c = *lease;
    Query q(c, "SELECT coalesce(max(version), 0) FROM schema_version");
    q.step();
    return static_cast<int>(q.integer(0));
  }

 private:
  // A pooled connection, handed back when the lease ends.
  class Lease {
   public:
    Lease(SqliteStore& s, std::unique_ptr<Connection> c) : store_(s), conn_(std::move(c)) {}
    ~Lease() {
      std::lock_guard lock(store_.poolLock_);
      store_.idle_.push_back(std::move(conn_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection& operator*() { return *conn_; }
    Connection* operator->() { return conn_.get(); }

   private:
    SqliteStore& store_;
    std::unique_ptr<Connection> conn_;
  };

  Lease acquire() {
    {
      std::lock_guard lock(poolLock_);
      if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
      }
    }
    return Lease(*this, std::make_unique<Connection>(path_));
  }

  // Group commit: concurrent writers queue their work; whoever finds no batch running takes the
  // queue, runs each piece under a savepoint of its own (a piece that fails undoes only itself),
  // commits once and wakes everyone. One sync of the log then serves a whole batch of writes.
  struct PendingWrite {
    std::function<void(Connection&)> work;
    std::exception_ptr error;
    bool done = false;
  };

  template <class Fn>
  auto write(Fn&& fn) -> decltype(fn(std::declval<Connection&>())) {
    std::optional<decltype(fn(std::declval<Connection&>()))> result;
    PendingWrite mine;
    mine.work = [&](Connection& c) { result.emplace(fn(c)); };
    std::unique_lock lock(queueLock_);
    queue_.push_back(&mine);
    while (!mine.done) {
      if (batchRunning_) {
        batchDone_.wait(lock);
        continue;
      }
      batchRunning_ = true;
      const auto end = queue_.begin() + static_cast<std::ptrdiff_t>(std::min(queue_.size(), kMaxBatch));
      std::vector<PendingWrite*> batch(queue_.begin(), end);
      queue_.erase(queue_.begin(), end);
      lock.unlock();
      runBatch(batch);
      lock.lock();
      for (PendingWrite* w : batch) w->done = true;
      batchRunning_ = false;
      batchDone_.notify_all();
    }
    lock.unlock();
    if (mine.error) std::rethrow_exception(mine.error);
    return std::move(*result);
  }

  void runBatch(const std::vector<PendingWrite*>& batch) {
    try {
      auto lease = acquire();
      Connection& c = *lease;
      Transaction tx(c, &writeLock_);
      for (PendingWrite* w : batch) {
        execute(c, "SAVEPOINT piece");
        try {
          w->work(c);
          execute(c, "RELEASE piece");
        } catch (...) {
          w->error = std::current_exception();
          // Some errors (a full disk, an I/O error) end the whole transaction, pieces done included.
          if (sqlite3_get_autocommit(c.db())) throw StoreUnavailable("sqlite: the write transaction was lost");
          execute(c, "ROLLBACK TO piece");
          execute(c, "RELEASE piece");
        }
      }
      tx.commit();
    } catch (...) {
      for (PendingWrite* w : batch)
        if (!w->error) w->error = std::current_exception();
    }
  }

  void migrate(Connection& c) {
    Transaction tx(c, &writeLock_);
    execute(c, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)");
    std::int64_t current = 0;
    {
      Query q(c, "SELECT coalesce(max(version), 0) FROM schema_version");
      q.step();
      current = q.integer(0);
    }
    for (const Migration& m : migrations()) {
      if (m.version <= current) continue;
      c.runScript(m.sqlite);
      Query(c, "INSERT INTO schema_version (version, applied_at) VALUES (?, CAST(strftime('%s', 'now') AS INTEGER))")
          .bind(std::int64_t{m.version})
          .run();
    }
    tx.commit();
  }

  static constexpr std::size_t kMaxBatch = 64;

  std::string path_;
  std::mutex writeLock_;  // held by the running batch (and the migration)
  std::mutex queueLock_;
  std::condition_variable batchDone_;
  std::vector<PendingWrite*> queue_;
  bool batchRunning_ = false;
  std::mutex poolLock_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw StoreUnavailable("sqlite: cannot make " + folder + ": " + ec.message());
  return std::make_unique<SqliteStore>(folder + "/flumo.db");
}

}  // namespace server
