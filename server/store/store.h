// The service's storage: players and their tokens, achievements, leaderboard scores, the cloud
// slot, link codes, feedback and analytics events. Two implementations share this interface and
// one schema (SQLite, the embedded default, and PostgreSQL for many servers); every call is one
// transaction, committed durably before it returns. Safe to call from many threads at once.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

// Raised when the database cannot be reached or a statement fails for a reason that is not the
// caller's input (the HTTP layer answers 503).
struct StoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Raised when the caller's input breaks a rule of the schema (params that are not JSON, text
// that is not UTF-8 or holds a NUL, a player id that does not exist, a token hash already in use):
// the caller's validation let it through; answered 400.
struct StoreInvalid : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

struct Player {
  std::int64_t id = 0;           // internal row id
  std::string publicId;          // what clients and pages see ("p" + 12 base32 chars, random)
  std::optional<std::string> name;
};

struct Achievement {
  std::string id;
  std::int64_t unlockedAt = 0;  // epoch seconds
};

struct ScoreResult {
  std::int64_t best = 0;
  bool improved = false;
  std::int64_t rank = 0;  // the player's rank on the board after the submission
};

struct LeaderboardEntry {
  std::int64_t rank = 0;  // 1-based, competition ranking (ties share the first rank)
  std::string publicId;
  std::optional<std::string> name;
  std::int64_t value = 0;
};

struct Slot {
  std::int64_t revision = 0;  // 0: never saved
  std::string data;           // raw bytes
};

enum class SaveOutcome { Saved, Conflict };
struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Saved;
  std::int64_t revision = 0;  // the new revision, or the current one on a conflict
};

enum class RedeemOutcome { Linked, Unknown, Expired };
struct RedeemResult {
  RedeemOutcome outcome = RedeemOutcome::Unknown;
  std::int64_t playerId = 0;
};

struct Event {
  std::string clientId;  // unique per player; a repeat is ignored
  std::string name;
  std::string paramsJson;  // the params object as JSON text
  std::int64_t time = 0;
};

struct Feedback {
  std::string game, version, rate, resolution, level, text;  // as the form sent them
  std::string requestId;                                     // "" when the client sent none
  std::int64_t receivedAt = 0;
};

struct LevelFunnel {
  std::int64_t level = 0;
  std::int64_t started = 0, finished = 0, stoppedHere = 0;
};

class Store {
 public:
  virtual ~Store() = default;

  // tokenHash: SHA-256 of the token (32 bytes); the token itself never reaches the store.
  virtual Player createPlayer(const std::string& tokenHash, const std::optional<std::string>& name) = 0;
  virtual std::optional<Player> playerByToken(const std::string& tokenHash) = 0;
  virtual void addToken(std::int64_t playerId, const std::string& tokenHash) = 0;

  // Returns true when newly unlocked.
  virtual bool unlockAchievement(std::int64_t playerId, const std::string& id, std::int64_t now) = 0;
  virtual std::vector<Achievement> achievements(std::int64_t playerId) = 0;  // oldest first

  // Keeps the best value; a tie with the best keeps the earlier time.
  virtual ScoreResult submitScore(std::int64_t playerId, const std::string& board, std::int64_t value,
                                  std::int64_t now) = 0;
  virtual std::optional<std::int64_t> bestScore(std::int64_t playerId, const std::string& board) = 0;
  virtual std::vector<LeaderboardEntry> top(const std::string& board, int count) = 0;
  // The caller's entry and up to `radius` entries above and below it; empty when it has none.
  virtual std::vector<LeaderboardEntry> around(const std::string& board, std::int64_t playerId, int radius) = 0;

  virtual Slot loadSlot(std::int64_t playerId, const std::string& slot) = 0;
  // Saves only when baseRevision is the current revision.
  virtual SaveResult saveSlot(std::int64_t playerId, const std::string& slot, std::int64_t baseRevision,
                              const std::string& data) = 0;

  // codeHash: SHA-256 of the upper-cased code. A new code revokes the player's older ones.
  // False when the code is another player's (draw another one).
  virtual bool createLinkCode(std::int64_t playerId, const std::string& codeHash, std::int64_t expiresAt) = 0;
  // One use: a redeemed code is gone.
  virtual RedeemResult redeemLinkCode(const std::string& codeHash, std::int64_t now) = 0;

  // Returns how many were new.
  virtual int addEvents(std::int64_t playerId, const std::vector<Event>& events) = 0;
  // Returns false when requestId was seen before (nothing stored).
  virtual bool addFeedback(const Feedback& feedback) = 0;

  // Per level (ascending) that anyone started or finished.
  virtual std::vector<LevelFunnel> levelFunnel() = 0;
  virtual const char* kind() const = 0;  // "sqlite" or "postgresql"
  virtual int schemaVersion() = 0;       // the highest migration applied
};

// Opens (creating, then migrating) the SQLite database "flumo.db" in folder (created if missing).
std::unique_ptr<Store> openSqliteStore(const std::string& folder);
// Connects to PostgreSQL (a libpq URL) with a pool of `connections`, migrating at start.
std::unique_ptr<Store> openPostgresStore(const std::string& url, int connections);

}  // namespace server
