// What only the PostgreSQL store has: several servers migrating one database at once, and a
// database that goes away and comes back under a running store.
#include <gtest/gtest.h>

#include <thread>

#include "server/store/store.h"
#include "tests/server/pg_cluster.h"

using namespace server;
using flumo_test::PgCluster;

namespace {

TEST(PostgresStore, ServersStartingTogetherMigrateOnce) {
  PgCluster* pg = PgCluster::shared();
  if (!pg->ok()) GTEST_SKIP() << pg->error();
  std::string db;
  const std::string url = pg->createDatabase(&db);
  ASSERT_FALSE(url.empty()) << pg->error();
  constexpr int kServers = 4;
  std::unique_ptr<Store> stores[kServers];
  std::string errors[kServers];
  std::vector<std::thread> threads;
  for (int i = 0; i < kServers; ++i)
    threads.emplace_back([&, i] {
      try {
        stores[i] = openPostgresStore(url, 1);
      } catch (const std::exception& e) {
        errors[i] = e.what();
      }
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < kServers; ++i) {
    ASSERT_TRUE(stores[i]) << errors[i];
    EXPECT_EQ(stores[i]->schemaVersion(), 1);
  }
  EXPECT_TRUE(pg->exec("DO $$ BEGIN IF (SELECT count(*) FROM schema_version) <> 1 THEN RAISE 'twice'; END IF; END $$", db))
      << pg->error();
}

TEST(PostgresStore, ABrokenConnectionIsReplacedOnceTheDatabaseIsBack) {
  PgCluster pg;
  if (!pg.ok()) GTEST_SKIP() << pg.error();
  auto store = openPostgresStore(pg.url(), 3);
  Player p = store->createPlayer(std::string(32, 'a'), "Ann");
  store->submitScore(p.id, "totallevels", 5, 1);

  pg.kill9();
  EXPECT_THROW(store->playerByToken(std::string(32, 'a')), StoreUnavailable);
  EXPECT_THROW(store->submitScore(p.id, "totallevels", 6, 2), StoreUnavailable);
  EXPECT_THROW(store->top("totallevels", 10), StoreUnavailable);

  ASSERT_TRUE(pg.restart()) << pg.error();
  // Every call works again at once: the pool let go of the broken connections.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(store->playerByToken(std::string(32, 'a'))->id, p.id);
    EXPECT_EQ(store->submitScore(p.id, "totallevels", 7 + i, 3).best, 7 + i);
  }
}

}  // namespace
