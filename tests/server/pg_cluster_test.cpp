// The test cluster itself: it starts, survives a crash of all its processes, and keeps what was
// committed before the crash.
#include "tests/server/pg_cluster.h"

#include <gtest/gtest.h>

using flumo_test::PgCluster;

TEST(PgCluster, KeepsCommittedRowsAcrossKill9) {
  PgCluster pg;
  if (!pg.ok()) GTEST_SKIP() << pg.error();
  ASSERT_TRUE(pg.exec("CREATE TABLE t (v int); INSERT INTO t VALUES (7)")) << pg.error();
  pg.kill9();
  EXPECT_FALSE(pg.ok());
  EXPECT_FALSE(pg.exec("SELECT 1"));
  ASSERT_TRUE(pg.restart()) << pg.error();
  EXPECT_TRUE(pg.exec("DO $$ BEGIN IF (SELECT sum(v) FROM t) <> 7 THEN RAISE 'lost'; END IF; END $$")) << pg.error();
  EXPECT_FALSE(pg.exec("DO $$ BEGIN RAISE 'checked'; END $$"));  // the check above can fail
}
