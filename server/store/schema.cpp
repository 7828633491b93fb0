// Migration 1 is the whole first schema. Scores are ranked by value (highest first), then by the
// time the value was reached (earliest first), then by player id so the order is total; the index
// on exactly that order serves the top list, the neighbours of a player and the rank counts.
#include "server/store/schema.h"

namespace server {
namespace {

constexpr Migration kMigrations[] = {
    {1,
     R"sql(
CREATE TABLE players (
  id INTEGER PRIMARY KEY,
  public_id TEXT NOT NULL UNIQUE,
  name TEXT,
  created_at INTEGER NOT NULL DEFAULT (CAST(strftime('%s', 'now') AS INTEGER))
);
CREATE TABLE tokens (
  hash BLOB PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players (id)
) WITHOUT ROWID;
CREATE INDEX tokens_player ON tokens (player_id);
CREATE TABLE achievements (
  player_id INTEGER NOT NULL REFERENCES players (id),
  achievement TEXT NOT NULL,
  unlocked_at INTEGER NOT NULL,
  PRIMARY KEY (player_id, achievement)
) WITHOUT ROWID;
CREATE TABLE scores (
  player_id INTEGER NOT NULL REFERENCES players (id),
  board TEXT NOT NULL,
  value INTEGER NOT NULL,
  reached_at INTEGER NOT NULL,
  PRIMARY KEY (player_id, board)
) WITHOUT ROWID;
CREATE INDEX scores_rank ON scores (board, value DESC, reached_at, player_id);
CREATE TABLE slots (
  player_id INTEGER NOT NULL REFERENCES players (id),
  slot TEXT NOT NULL,
  revision INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY (player_id, slot)
);
CREATE TABLE link_codes (
  hash BLOB PRIMARY KEY,
  player_id INTEGER NOT NULL UNIQUE REFERENCES players (id),
  expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE events (
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players (id),
  client_id TEXT NOT NULL,
  name TEXT NOT NULL,
  params TEXT NOT NULL CHECK (json_valid(params)),
  time INTEGER NOT NULL,
  UNIQUE (player_id, client_id)
);
CREATE INDEX events_name ON events (name);
CREATE TABLE feedback (
  id INTEGER PRIMARY KEY,
  game TEXT NOT NULL,
  version TEXT NOT NULL,
  rate TEXT NOT NULL,
  resolution TEXT NOT NULL,
  level TEXT NOT NULL,
  text TEXT NOT NULL,
  request_id TEXT UNIQUE,
  received_at INTEGER NOT NULL
);
)sql",
     R"sql(
CREATE TABLE players (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  public_id TEXT NOT NULL UNIQUE,
  name TEXT,
  created_at BIGINT NOT NULL DEFAULT (extract(epoch FROM now())::bigint)
);
CREATE TABLE tokens (
  hash BYTEA PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players (id)
);
CREATE INDEX tokens_player ON tokens (player_id);
CREATE TABLE achievements (
  player_id BIGINT NOT NULL REFERENCES players (id),
  achievement TEXT NOT NULL,
  unlocked_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, achievement)
);
CREATE TABLE scores (
  player_id BIGINT NOT NULL REFERENCES players (id),
  board TEXT NOT NULL,
  value BIGINT NOT NULL,
  reached_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, board)
);
CREATE INDEX scores_rank ON scores (board, value DESC, reached_at, player_id);
CREATE TABLE slots (
  player_id BIGINT NOT NULL REFERENCES players (id),
  slot TEXT NOT NULL,
  revision BIGINT NOT NULL,
  data BYTEA NOT NULL,
  PRIMARY KEY (player_id, slot)
);
CREATE TABLE link_codes (
  hash BYTEA PRIMARY KEY,
  player_id BIGINT NOT NULL UNIQUE REFERENCES players (id),
  expires_at BIGINT NOT NULL
);
CREATE TABLE events (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players (id),
  client_id TEXT NOT NULL,
  name TEXT NOT NULL,
  params JSONB NOT NULL,
  time BIGINT NOT NULL,
  UNIQUE (player_id, client_id)
);
CREATE INDEX events_name ON events (name);
CREATE TABLE feedback (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  game TEXT NOT NULL,
  version TEXT NOT NULL,
  rate TEXT NOT NULL,
  resolution TEXT NOT NULL,
  level TEXT NOT NULL,
  text TEXT NOT NULL,
  request_id TEXT UNIQUE,
  received_at BIGINT NOT NULL
);
)sql"},
};

}  // namespace

std::span<const Migration> migrations() { return kMigrations; }

}  // namespace server
