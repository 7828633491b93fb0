// The PostgreSQL store: a fixed-size pool of connections, each with every statement prepared,
// each call one statement where the SQL allows it (so one round trip and one durable commit;
// synchronous_commit is left at its default). Many server processes can share one database.
//
// A connection that breaks is thrown away, and with it every idle one (they most likely went in
// the same outage); the next call connects afresh. Reads are retried once on a fresh connection;
// writes are not (a write may have committed before the connection went, and the client's retry
// is what is idempotent). Anything that is not the caller's input raises StoreUnavailable.
#include <pqxx/pqxx>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "server/store/common.h"
#include "server/store/schema.h"
#include "server/store/store.h"

namespace server {
namespace {

// Any constant will do: it only has to be the same for every server migrating one database.
constexpr long long kMigrationLockKey = 0x666c756d6f01;
constexpr auto kPoolWait = std::chrono::seconds(10);

constexpr const char* kEntry =
    "SELECT s.player_id, s.value, s.reached_at, p.public_id, p.name "
    "FROM scores s JOIN players p ON p.id = s.player_id WHERE s.board = $1 ";

struct Statement {
  const char* name;
  std::string sql;
};

const std::vector<Statement>& statements() {
  static const std::vector<Statement> list = {
      {"player_create",
       "WITH p AS (INSERT INTO players (public_id, name) VALUES ($1, $2) ON CONFLICT (public_id) DO NOTHING "
       "RETURNING id) INSERT INTO tokens (hash, player_id) SELECT $3, id FROM p RETURNING player_id"},
      {"player_by_token",
       "SELECT p.id, p.public_id, p.name FROM tokens t JOIN players p ON p.id = t.player_id WHERE t.hash = $1"},
      {"token_add", "INSERT INTO tokens (hash, player_id) VALUES ($1, $2)"},
      {"achievement_unlock",
       "INSERT INTO achievements (player_id, achievement, unlocked_at) VALUES ($1, $2, $3) "
       "ON CONFLICT (player_id, achievement) DO NOTHING"},
      {"achievement_list",
       "SELECT achievement, unlocked_at FROM achievements WHERE player_id = $1 ORDER BY unlocked_at, achievement"},
      // The statement's own snapshot misses a row a concurrent first submission committed after it
      // began: best is then NULL and the caller reads again.
      {"score_submit",
       "WITH up AS (INSERT INTO scores (player_id, board, value, reached_at) VALUES ($1, $2, $3, $4) "
       "ON CONFLICT (player_id, board) DO UPDATE SET value = excluded.value, reached_at = excluded.reached_at "
       "WHERE excluded.value > scores.value RETURNING value), "
       "cur AS (SELECT coalesce((SELECT value FROM up), "
       "(SELECT value FROM scores WHERE player_id = $1 AND board = $2)) AS best) "
       "SELECT cur.best, EXISTS (SELECT 1 FROM up), "
       "1 + (SELECT count(*) FROM scores s WHERE s.board = $2 AND s.value > cur.best) FROM cur"},
      {"score_best_rank",
       "SELECT s.value, 1 + (SELECT count(*) FROM scores o WHERE o.board = $2 AND o.value > s.value) "
       "FROM scores s WHERE s.player_id = $1 AND s.board = $2"},
      {"score_best", "SELECT value FROM scores WHERE player_id = $1 AND board = $2"},
      {"score_top", std::string(kEntry) + "ORDER BY s.value DESC, s.reached_at, s.player_id LIMIT $2"},
      {"score_me", std::string(kEntry) + "AND s.player_id = $2"},
      {"score_tied_above", std::string(kEntry) +
                               "AND s.value = $2 AND (s.reached_at, s.player_id) < ($3, $4) "
                               "ORDER BY s.reached_at DESC, s.player_id DESC LIMIT $5"},
      {"score_higher", std::string(kEntry) + "AND s.value > $2 ORDER BY s.value, s.reached_at DESC, s.player_id DESC LIMIT $3"},
      {"score_tied_below", std::string(kEntry) +
                               "AND s.value = $2 AND (s.reached_at, s.player_id) > ($3, $4) "
                               "ORDER BY s.reached_at, s.player_id LIMIT $5"},
      {"score_lower", std::string(kEntry) + "AND s.value < $2 ORDER BY s.value DESC, s.reached_at, s.player_id LIMIT $3"},
      {"score_position",
       "SELECT count(*) FILTER (WHERE value > $2), "
       "count(*) FILTER (WHERE value = $2 AND (reached_at, player_id) < ($3, $4)) "
       "FROM scores WHERE board = $1 AND value >= $2"},
      {"slot_load", "SELECT revision, data FROM slots WHERE player_id = $1 AND slot = $2"},
      {"slot_insert",
       "INSERT INTO slots (player_id, slot, revision, data) VALUES ($1, $2, 1, $3) "
       "ON CONFLICT (player_id, slot) DO NOTHING RETURNING revision"},
      {"slot_update",
       "UPDATE slots SET revision = revision + 1, data = $3 WHERE player_id = $1 AND slot = $2 AND revision = $4 "
       "RETURNING revision"},
      {"slot_revision", "SELECT revision FROM slots WHERE player_id = $1 AND slot = $2"},
      {"link_create",
       "INSERT INTO link_codes (hash, player_id, expires_at) VALUES ($1, $2, $3) "
       "ON CONFLICT (player_id) DO UPDATE SET hash = excluded.hash, expires_at = excluded.expires_at"},
      // A code deleted by a concurrent redemption is live in this statement's snapshot, so it
      // counts as unknown, not expired.
      {"link_redeem",
       "WITH d AS (DELETE FROM link_codes WHERE hash = $1 AND expires_at > $2 RETURNING player_id) "
       "SELECT (SELECT player_id FROM d), EXISTS (SELECT 1 FROM link_codes WHERE hash = $1 AND expires_at <= $2)"},
      {"events_add",
       "INSERT INTO events (player_id, client_id, name, params, time) "
       "SELECT $1, c, n, p::jsonb, t FROM unnest($2::text[], $3::text[], $4::text[], $5::bigint[]) AS u (c, n, p, t) "
       "ON CONFLICT (player_id, client_id) DO NOTHING"},
      {"feedback_add",
       "INSERT INTO feedback (game, version, rate, resolution, level, text, request_id, received_at) "
       "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (request_id) DO NOTHING"},
      {"level_funnel", levelFunnelSql(R"sql(marks AS (
  SELECT DISTINCT player_id, name, (params ->> 'level')::bigint AS level FROM events
  WHERE name IN ('level_start', 'level_end') AND params ->> 'level' ~ '^[0-9]{1,9}$'
    AND (name = 'level_start' OR coalesce(params ->> 'success', '1') <> '0')
))sql")},
      {"schema_version", "SELECT coalesce(max(version), 0) FROM schema_version"},
  };
  return list;
}

// An array literal for one text[] parameter (quoted, with quotes and backslashes escaped).
std::string textArray(const std::vector<Event>& events, std::string Event::*field) {
  std::string out = "{";
  for (const Event& e : events) {
    if (out.size() > 1) out += ',';
    out += '"';
    for (char ch : e.*field) {
      if (ch == '"' || ch == '\\') out += '\\';
      out += ch;
    }
    out += '"';
  }
  return out + "}";
}

std::string timeArray(const std::vector<Event>& events) {
  std::string out = "{";
  for (const Event& e : events) {
    if (out.size() > 1) out += ',';
    out += std::to_string(e.time);
  }
  return out + "}";
}

pqxx::binarystring bytes(const std::string& s) { return pqxx::binarystring(s); }

std::optional<std::string> optionalText(const pqxx::field& f) {
  if (f.is_null()) return std::nullopt;
  return f.as<std::string>();
}

LeaderboardEntry readEntry(const pqxx::row& r) {
  return LeaderboardEntry{0, r[3].as<std::string>(), optionalText(r[4]), r[1].as<std::int64_t>()};
}

enum class Retry { Reads, Never };

class PostgresStore final : public Store {
 public:
  PostgresStore(std::string url, int connections) : url_(std::move(url)), capacity_(std::max(connections, 1)) {
    auto c = connect();
    migrate(*c);
    std::vector<std::unique_ptr<pqxx::connection>> ready;
    ready.push_back(std::move(c));
    for (int i = 1; i < capacity_; ++i) ready.push_back(connect());
    idle_ = std::move(ready);
    open_ = capacity_;
  }

  Player createPlayer(const std::string& tokenHash, const std::optional<std::string>& name) override {
    if (name) requireText({*name});
    return call(Retry::Never, [&](pqxx::connection& c) {
      for (int attempt = 0; attempt < 8; ++attempt) {
        Player player{0, newPublicId(), name};
        pqxx::nontransaction tx(c);
        pqxx::result r =
            tx.exec_prepared("player_create", player.publicId, name ? name->c_str() : nullptr, bytes(tokenHash));
        if (!r.empty()) {
          player.id = r[0][0].as<std::int64_t>();
          return player;
        }
      }
      throw StoreUnavailable("postgresql: no free public id");
    });
  }

  std::optional<Player> playerByToken(const std::string& tokenHash) override {
    return call(Retry::Reads, [&](pqxx::connection& c) -> std::optional<Player> {
      pqxx::nontransaction tx(c);
      pqxx::result r = tx.exec_prepared("player_by_token", bytes(tokenHash));
      if (r.empty()) return std::nullopt;
      return Player{r[0][0].as<std::int64_t>(), r[0][1].as<std::string>(), optionalText(r[0][2])};
    });
  }

  void addToken(std::int64_t playerId, const std::string& tokenHash) override {
    call(Retry::Never, [&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      tx.exec_prepared("token_add", bytes(tokenHash), playerId);
      return 0;
    });
  }

  bool unlockAchievement(std::int64_t playerId, const std::string& id, std::int64_t now) override {
    requireText({id});
    return call(Retry::Never, [&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      return tx.exec_prepared("achievement_unlock", playerId, id, now).affected_rows() == 1;
    });
  }

  std::vector<Achievement> achievements(std::int64_t playerId) override {
    return call(Retry::Reads, [&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      std::vector<Achievement> out;
      for (const pqxx::row& r : tx.exec_prepared("achievement_list", playerId))
        out.push_back({r[0].as<std::string>(), r[1].as<std::int64_t>()});
      return out;
    });
  }

  ScoreResult submitScore(std::int64_t playerId, const std::string& board, std::int64_t value,
                          std::int64_t now) override {
    requireText({board});
    return call(Retry::Never, [&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      const pqxx::row r = tx.exec_prepared1("score_submit", playerId, board, value, now);
      ScoreResult result;
      result.improved = r[1].as<bool>();
      if (!r[0].is_null()) {
        result.best = r[0].as<std::int64_t>();
        result.rank = r[2].as<std::int64_t>();
        return result;
      }
      const pqxx::row again = tx.exec_prepared1("score_best_rank", playerId, board);
      result.best = again[0].as<std::int64_t>();
      result.rank = again[1].as<std::int64_t>();
      return result;
    });
  }

  std::optional<std::int64_t> bestScore(std::int64_t playerId, const std::string& board) override {
    requireText({board});
    return call(Retry::Reads, [&](pqxx::connection& c) -> std::optional<std::int64_t> {
      pqxx::nontransaction tx(c);
      pqxx::result r = tx.exec_prepared("score_best", playerId, board);
      if (r.empty()) return std::nullopt;
      return r[0][0].as<std::int64_t>();
    });
  }

  std::vector<LeaderboardEntry> top(const std::string& board, int count) override {
    requireText({board});
    return call(Retry::Reads, [&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      std::vector<LeaderboardEntry> out;
      for (const pqxx::row& r : tx.exec_prepared("score_top", board, std::max(count, 0))) out.push_back(readEntry(r));
      assignRanks(out, 1, 1);
      return out;
    });
  }

  std::vector<LeaderboardEntry> around(const std::string& board, std::int64_t playerId, int radius) override {
    requireText({board});
    return call(Retry::Reads, [&](pqxx::connection& c) -> std::vector<LeaderboardEntry> {
      // One snapshot for the window and the counts that place it.
      pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> tx(c);
      const std::int64_t r = std::max(radius, 0);
      pqxx::result meRows = tx.exec_prepared("score_me", board, playerId);
      if (meRows.empty()) return {};
      const pqxx::row me = meRows[0];
      const std::int64_t value = me[1].as<std::int64_t>(), reachedAt = me[2].as<std::int64_t>();
      std::vector<LeaderboardEntry> above;
      std::int64_t firstPlayer = playerId, firstValue = value, firstReachedAt = reachedAt;
      for (const pqxx::result& part : {tx.exec_prepared("score_tied_above", board, value, reachedAt, playerId, r),
                                       tx.exec_prepared("score_higher", board, value, r)})
        for (const pqxx::row& row : part)
          if (static_cast<std::int64_t>(above.size()) < r) {
            above.push_back(readEntry(row));
            firstPlayer = row[0].as<std::int64_t>();
            firstValue = row[1].as<std::int64_t>();
            firstReachedAt = row[2].as<std::int64_t>();
          }
      std::vector<LeaderboardEntry> window(above.rbegin(), above.rend());
      window.push_back(readEntry(me));
      std::int64_t below = 0;
      for (const pqxx::result& part : {tx.exec_prepared("score_tied_below", board, value, reachedAt, playerId, r),
                                       tx.exec_prepared("score_lower", board, value, r)})
        for (const pqxx::row& row : part)
          if (below < r) {
            window.push_back(readEntry(row));
            ++below;
          }
      pqxx::row at = tx.exec_prepared1("score_position", board, firstValue, firstReachedAt, firstPlayer);
      tx.commit();
      const std::int64_t higher = at[0].as<std::int64_t>(), tiedBefore = at[1].as<std::int64_t>();
      assignRanks(window, higher + 1, higher + tiedBefore + 1);
      return window;
    });
  }

  Slot loadSlot(std::int64_t playerId, const std::string& slot) override {
    requireText({slot});
    return call(Retry::Reads, [&](pqxx::connection& c) -> Slot {
      pqxx::nontransaction tx(c);
      pqxx::result r = tx.exec_prepared("slot_load", playerId, slot);
      if (r.empty()) return {};
      return Slot{r[0][0].as<std::int64_t>(), pqxx::binarystring(r[0][1]).str()};
    });
  }

  SaveResult saveSlot(std::int64_t playerId, const std::string& slot, std::int64_t baseRevision,
                      const std::string& data) override {
    requireText({slot});
    return call(Retry::Never, [&](pqxx::connection& c) -> SaveResult {
      // One statement: a concurrent save on the same base either wins or finds the revision moved.
      pqxx::nontransaction tx(c);
      pqxx::result r = baseRevision == 0
                           ? tx.exec_prepared("slot_insert", playerId, slot, bytes(data))
                           : tx.exec_prepared("slot_update", playerId, slot, bytes(data), baseRevision);
      if (!r.empty()) return {SaveOutcome::Saved, r[0][0].as<std::int64_t>()};
      r = tx.exec_prepared("slot_revision", playerId, slot);
      return {SaveOutcome::Conflict, r.empty() ? 0 : r[0][0].as<std::int64_t>()};
    });
  }

  bool createLinkCode(std::int64_t playerId, const std::string& codeHash, std::int64_t expiresAt) override {
    return call(Retry::Never, [&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      try {
        tx.exec_prepared("link_create", bytes(codeHash), playerId, expiresAt);
      } catch (const pqxx::unique_violation&) {
        return false;  // another player's code
      }
      return true;
    });
  }

  RedeemResult redeemLinkCode(const std::string& codeHash, std::int64_t now) override {
    return call(Retry::Never, [&](pqxx::connection& c) -> RedeemResult {
      pqxx::nontransaction tx(c);
      pqxx::row r = tx.exec_prepared1("link_redeem", bytes(codeHash), now);
      if (!r[0].is_null()) return {RedeemOutcome::Linked, r[0].as<std::int64_t>()};
      return {r[1].as<bool>() ? RedeemOutcome::Expired : RedeemOutcome::Unknown, 0};
    });
  }

  int addEvents(std::int64_t playerId, const std::vector<Event>& events) override {
    for (const Event& e : events) requireText({e.clientId, e.name, e.paramsJson});
    if (events.empty()) return 0;
    return call(Retry::Never, [&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      pqxx::result r = tx.exec_prepared("events_add", playerId, textArray(events, &Event::clientId),
                                        textArray(events, &Event::name), textArray(events, &Event::paramsJson),
                                        timeArray(events));
      return static_cast<int>(r.affected_rows());
    });
  }

  bool addFeedback(const Feedback& f) override {
    requireText({f.game, f.version, f.rate, f.resolution, f.level, f.text, f.requestId});
    return call(Retry::Never, [&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      const char* requestId = f.requestId.empty() ? nullptr : f.requestId.c_str();
      return tx.exec_prepared("feedback_add", f.game, f.version, f.rate, f.resolution, f.level, f.text, requestId,
                              f.receivedAt)
                 .affected_rows() == 1;
    });
  }

  std::vector<LevelFunnel> levelFunnel() override {
    return call(Retry::Reads, [&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      std::vector<LevelFunnel> out;
      for (const pqxx::row& r : tx.exec_prepared("level_funnel"))
        out.push_back({r[0].as<std::int64_t>(), r[1].as<std::int64_t>(), r[2].as<std::int64_t>(),
                       r[3].as<std::int64_t>()});
      return out;
    });
  }

  const char* kind() const override { return "postgresql"; }

  int schemaVersion() override {
    return call(Retry::Reads, [&](pqxx::connection& c) {
      pqxx::nontransaction tx(c);
      return tx.exec_prepared1("schema_version")[0].as<int>();
    });
  }

 private:
  std::unique_ptr<pqxx::connection> connect() {
    try {
      auto c = std::make_unique<pqxx::connection>(url_);
      for (const Statement& s : statements()) c->prepare(s.name, s.sql);
      return c;
    } catch (const std::exception& e) {
      throw StoreUnavailable(std::string("postgresql: cannot connect: ") + e.what());
    }
  }

  // Every server takes the same advisory lock first, so two starting at once migrate one after
  // the other; the second finds the work done.
  void migrate(pqxx::connection& c) {
    try {
      pqxx::work tx(c);
      tx.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLockKey);
      tx.exec0(
          "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, "
          "applied_at BIGINT NOT NULL DEFAULT (extract(epoch FROM now())::bigint))");
      const int current = tx.exec1("SELECT coalesce(max(version), 0) FROM schema_version")[0].as<int>();
      for (const Migration& m : migrations()) {
        if (m.version <= current) continue;
        tx.exec(m.postgres);
        tx.exec_params0("INSERT INTO schema_version (version) VALUES ($1)", m.version);
      }
      tx.commit();
    } catch (const std::exception& e) {
      throw StoreUnavailable(std::string("postgresql: migration failed: ") + e.what());
    }
  }

  // Runs fn on a pooled connection, mapping errors: the caller's input gives StoreInvalid,
  // anything else StoreUnavailable.
  template <class Fn>
  auto call(Retry retry, Fn&& fn) -> decltype(fn(std::declval<pqxx::connection&>())) {
    for (int attempt = 0;; ++attempt) {
      std::unique_ptr<pqxx::connection> c = acquire();
      try {
        auto result = fn(*c);
        release(std::move(c), true);
        return result;
      } catch (const StoreUnavailable&) {
        release(std::move(c), true);
        throw;
      } catch (const pqxx::integrity_constraint_violation& e) {
        release(std::move(c), true);
        throw StoreInvalid(std::string("postgresql: ") + e.what());
      } catch (const pqxx::data_exception& e) {
        release(std::move(c), true);
        throw StoreInvalid(std::string("postgresql: ") + e.what());
      } catch (const pqxx::broken_connection& e) {
        release(std::move(c), false);
        if (retry == Retry::Reads && attempt == 0) continue;
        throw StoreUnavailable(std::string("postgresql: connection lost: ") + e.what());
      } catch (const std::exception& e) {
        // Server shutting down, in-doubt commits, resource errors: start from a fresh connection.
        release(std::move(c), false);
        throw StoreUnavailable(std::string("postgresql: ") + e.what());
      }
    }
  }

  std::unique_ptr<pqxx::connection> acquire() {
    std::unique_lock lock(poolLock_);
    if (!poolReady_.wait_for(lock, kPoolWait, [&] { return !idle_.empty() || open_ < capacity_; }))
      throw StoreUnavailable("postgresql: no connection free");
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
    ++open_;
    lock.unlock();
    try {
      return connect();
    } catch (...) {
      lock.lock();
      --open_;
      poolReady_.notify_one();
      throw;
    }
  }

  void release(std::unique_ptr<pqxx::connection> c, bool healthy) {
    std::lock_guard lock(poolLock_);
    if (healthy && c->is_open()) {
      idle_.push_back(std::move(c));
    } else {
      open_ -= 1 + static_cast<int>(idle_.size());
      idle_.clear();
    }
    poolReady_.notify_all();
  }

  std::string url_;
  int capacity_;
  std::mutex poolLock_;
  std::condition_variable poolReady_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
  int open_ = 0;
};

}  // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& url, int connections) {
  return std::make_unique<PostgresStore>(url, connections);
}

}  // namespace server
