// The storage interface on both backends (SQLite in a temporary folder, PostgreSQL on the test
// cluster): every case below runs once per backend.
#include "server/store/store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <latch>
#include <random>
#include <regex>
#include <thread>

#include "tests/server/pg_cluster.h"

using namespace server;
using flumo_test::PgCluster;

namespace {

// A 32-byte digest stand-in, with zero bytes inside so that storing it is binary-safe.
std::string digest(int n) {
  std::string h(32, '\0');
  for (int i = 0; i < 4; ++i) h[8 * i + 1] = static_cast<char>((n >> (8 * i)) & 0xff);
  h[31] = '\x7f';
  return h;
}

class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      char pattern[] = "/tmp/flumo-store-XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      folder_ = pattern;
    } else {
      PgCluster* pg = PgCluster::shared();
      if (!pg->ok()) GTEST_SKIP() << pg->error();
      url_ = pg->createDatabase();
      ASSERT_FALSE(url_.empty()) << pg->error();
    }
    store = open();
  }
  void TearDown() override {
    store.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  std::unique_ptr<Store> open() { return folder_.empty() ? openPostgresStore(url_, 4) : openSqliteStore(folder_); }
  void reopen() {
    store.reset();
    store = open();
  }
  std::int64_t newPlayer(int n, std::optional<std::string> name = std::nullopt) {
    return store->createPlayer(digest(n), name).id;
  }

  std::unique_ptr<Store> store;
  std::string folder_, url_;
};

TEST_P(StoreTest, PlayersAreFoundByAnyOfTheirTokens) {
  Player named = store->createPlayer(digest(1), "Ann");
  Player anonymous = store->createPlayer(digest(2), std::nullopt);
  EXPECT_TRUE(std::regex_match(named.publicId, std::regex("p[a-z2-7]{12}"))) << named.publicId;
  EXPECT_NE(named.publicId, anonymous.publicId);
  EXPECT_NE(named.id, anonymous.id);

  store->addToken(named.id, digest(3));  // a second device
  for (int token : {1, 3}) {
    auto found = store->playerByToken(digest(token));
    ASSERT_TRUE(found) << token;
    EXPECT_EQ(found->id, named.id);
    EXPECT_EQ(found->publicId, named.publicId);
    EXPECT_EQ(found->name, std::optional<std::string>("Ann"));
  }
  EXPECT_EQ(store->playerByToken(digest(2))->name, std::nullopt);
  EXPECT_FALSE(store->playerByToken(digest(4)));
  EXPECT_THROW(store->addToken(named.id + anonymous.id + 100, digest(5)), StoreInvalid);
  EXPECT_THROW(store->createPlayer(digest(1), std::nullopt), StoreInvalid);  // a token is one player's
}

TEST_P(StoreTest, AnAchievementIsNewOnlyOnce) {
  std::int64_t p = newPlayer(1), q = newPlayer(2);
  EXPECT_TRUE(store->unlockAchievement(p, "first_house", 100));
  EXPECT_FALSE(store->unlockAchievement(p, "first_house", 200));
  EXPECT_TRUE(store->unlockAchievement(p, "night_owl", 150));
  EXPECT_TRUE(store->unlockAchievement(q, "first_house", 300));
  auto list = store->achievements(p);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "first_house");
  EXPECT_EQ(list[0].unlockedAt, 100);  // the first unlock's time stays
  EXPECT_EQ(list[1].id, "night_owl");
  EXPECT_TRUE(store->achievements(newPlayer(3)).empty());
}

TEST_P(StoreTest, ScoresKeepTheBestAndRankTiesTogether) {
  std::int64_t a = newPlayer(1), b = newPlayer(2), c = newPlayer(3);
  struct Case {
    std::int64_t player, value, time, best;
    bool improved;
    std::int64_t rank;
  } cases[] = {
      {a, 10, 1, 10, true, 1},   // first score
      {a, 5, 2, 10, false, 1},   // lower: kept
      {a, 10, 3, 10, false, 1},  // equal: kept with its earlier time
      {b, 10, 4, 10, true, 1},   // a tie shares the first rank
      {c, 7, 5, 7, true, 3},     // below two tied players
      {c, 12, 6, 12, true, 1},   // climbs to the top
      {a, 11, 7, 11, true, 2},
      {b, 0, 8, 10, false, 3},
  };
  for (const Case& k : cases) {
    ScoreResult r = store->submitScore(k.player, "totallevels", k.value, k.time);
    EXPECT_EQ(r.best, k.best) << k.value << "@" << k.time;
    EXPECT_EQ(r.improved, k.improved) << k.value << "@" << k.time;
    EXPECT_EQ(r.rank, k.rank) << k.value << "@" << k.time;
  }
  EXPECT_EQ(store->bestScore(a, "totallevels"), 11);
  EXPECT_EQ(store->bestScore(a, "totalscores"), std::nullopt);  // boards are separate
  store->submitScore(a, "totalscores", 3, 9);
  EXPECT_EQ(store->top("totalscores", 10).size(), 1u);
}

// Six players: 50, then three tied at 40 (reached in the order 1, 2, 3), then 30 and 10.
class BoardTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::int64_t values[] = {50, 40, 40, 40, 30, 10};
    for (int i = 0; i < 6; ++i) {
      Player p = store->createPlayer(digest(i), i == 0 ? std::optional<std::string>("Top") : std::nullopt);
      ids.push_back(p.id);
      publicIds.push_back(p.publicId);
    }
    // Submitted out of order: the order on the board comes from value and time alone.
    for (int i : {3, 0, 5, 1, 4, 2}) store->submitScore(ids[i], "totallevels", values[i], 1000 + i);
  }
  // "index:rank" per entry, so a failure shows the whole window.
  std::string describe(const std::vector<LeaderboardEntry>& list) {
    std::string out;
    for (const LeaderboardEntry& e : list) {
      auto at = std::find(publicIds.begin(), publicIds.end(), e.publicId) - publicIds.begin();
      out += (out.empty() ? "" : " ") + std::to_string(at) + ":" + std::to_string(e.rank);
    }
    return out;
  }
  std::vector<std::int64_t> ids;
  std::vector<std::string> publicIds;
};

TEST_P(BoardTest, TopListsInRankOrder) {
  EXPECT_EQ(describe(store->top("totallevels", 100)), "0:1 1:2 2:2 3:2 4:5 5:6");
  EXPECT_EQ(describe(store->top("totallevels", 3)), "0:1 1:2 2:2");
  EXPECT_TRUE(store->top("totallevels", 0).empty());
  EXPECT_TRUE(store->top("nosuchboard", 10).empty());
  auto first = store->top("totallevels", 1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].name, std::optional<std::string>("Top"));
  EXPECT_EQ(first[0].value, 50);
}

TEST_P(BoardTest, AroundStopsAtTheEndsAndKeepsTieRanks) {
  struct Case {
    int player, radius;
    const char* expected;
  } cases[] = {
      {0, 2, "0:1 1:2 2:2"},              // first: nothing above
      {5, 2, "3:2 4:5 5:6"},              // last: nothing below
      {2, 1, "1:2 2:2 3:2"},              // inside a tie
      {3, 1, "2:2 3:2 4:5"},              // a window starting inside a tie keeps its rank
      {4, 0, "4:5"},                      // just the player
      {1, 25, "0:1 1:2 2:2 3:2 4:5 5:6"}, // radius past both ends
  };
  for (const Case& k : cases)
    EXPECT_EQ(describe(store->around("totallevels", ids[k.player], k.radius)), k.expected)
        << "player " << k.player << " radius " << k.radius;
  EXPECT_TRUE(store->around("totalscores", ids[0], 5).empty());  // no score on that board
  std::int64_t alone = newPlayer(99);
  store->submitScore(alone, "totalscores", 4, 1);
  EXPECT_EQ(store->around("totalscores", alone, 5).size(), 1u);
  EXPECT_EQ(store->around("totalscores", alone, 5)[0].rank, 1);
}

// Many ties and equal times on a larger board, checked against ranks computed here.
TEST_P(StoreTest, RanksMatchAReferenceOnARandomBoard) {
  std::mt19937 random(7);
  struct Row {
    std::int64_t id, value, time;
    std::string publicId;
  };
  std::vector<Row> rows;
  for (int i = 0; i < 120; ++i) {
    Player p = store->createPlayer(digest(i), std::nullopt);
    Row r{p.id, static_cast<std::int64_t>(random() % 12), static_cast<std::int64_t>(random() % 4), p.publicId};
    store->submitScore(r.id, "totalscores", r.value, r.time);
    rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
    return std::tuple(-x.value, x.time, x.id) < std::tuple(-y.value, y.time, y.id);
  });
  std::vector<std::int64_t> rank(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    rank[i] = i > 0 && rows[i].value == rows[i - 1].value ? rank[i - 1] : static_cast<std::int64_t>(i) + 1;

  auto top = store->top("totalscores", 100);
  ASSERT_EQ(top.size(), 100u);
  for (std::size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(top[i].publicId, rows[i].publicId) << i;
    EXPECT_EQ(top[i].rank, rank[i]) << i;
  }
  for (std::size_t at : {0, 1, 17, 59, 60, 118, 119}) {
    for (int radius : {0, 3, 25}) {
      auto window = store->around("totalscores", rows[at].id, radius);
      const std::size_t from = at >= static_cast<std::size_t>(radius) ? at - radius : 0;
      const std::size_t to = std::min(rows.size(), at + radius + 1);
      ASSERT_EQ(window.size(), to - from) << at << " r" << radius;
      for (std::size_t i = 0; i < window.size(); ++i) {
        EXPECT_EQ(window[i].publicId, rows[from + i].publicId) << at << " r" << radius << " #" << i;
        EXPECT_EQ(window[i].rank, rank[from + i]) << at << " r" << radius << " #" << i;
        EXPECT_EQ(window[i].value, rows[from + i].value);
      }
    }
    EXPECT_EQ(store->submitScore(rows[at].id, "totalscores", -1, 99).rank, rank[at]);
  }
}

TEST_P(StoreTest, SlotSavesNeedTheCurrentRevision) {
  std::int64_t p = newPlayer(1), q = newPlayer(2);
  EXPECT_EQ(store->loadSlot(p, "default").revision, 0);
  EXPECT_EQ(store->loadSlot(p, "default").data, "");
  std::string big(3 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 256);
  struct Case {
    std::int64_t base;
    const std::string data;
    SaveOutcome outcome;
    std::int64_t revision;
  } cases[] = {
      {0, std::string("a\0b", 3), SaveOutcome::Saved, 1},
      {0, "again from empty", SaveOutcome::Conflict, 1},
      {1, big, SaveOutcome::Saved, 2},
      {1, "stale", SaveOutcome::Conflict, 2},
      {5, "ahead", SaveOutcome::Conflict, 2},
      {2, "third", SaveOutcome::Saved, 3},
  };
  std::string expected;
  for (const Case& k : cases) {
    SaveResult r = store->saveSlot(p, "default", k.base, k.data);
    EXPECT_EQ(r.outcome, k.outcome) << "base " << k.base;
    EXPECT_EQ(r.revision, k.revision) << "base " << k.base;
    if (r.outcome == SaveOutcome::Saved) expected = k.data;
    Slot now = store->loadSlot(p, "default");
    EXPECT_EQ(now.revision, k.revision);
    EXPECT_TRUE(now.data == expected) << "base " << k.base;  // no dump of 3 MiB on failure
  }
  EXPECT_EQ(store->loadSlot(q, "default").revision, 0);  // another player's slot is untouched
  SaveResult other = store->saveSlot(q, "default", 3, "x");
  EXPECT_EQ(other.outcome, SaveOutcome::Conflict);
  EXPECT_EQ(other.revision, 0);
}

// Two devices saving on the same base revision at once: exactly one wins, every round.
TEST_P(StoreTest, RacedSlotSavesHaveOneWinner) {
  std::int64_t p = newPlayer(1);
  constexpr int kThreads = 4, kRounds = 25;
  for (int round = 0; round < kRounds; ++round) {
    std::atomic<int> saved = 0, conflicts = 0;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        SaveResult r = store->saveSlot(p, "default", round, "device " + std::to_string(t));
        (r.outcome == SaveOutcome::Saved ? saved : conflicts)++;
        EXPECT_EQ(r.revision, round + 1);
      });
    for (auto& t : threads) t.join();
    ASSERT_EQ(saved, 1) << "round " << round;
    ASSERT_EQ(conflicts, kThreads - 1);
  }
  EXPECT_EQ(store->loadSlot(p, "default").revision, kRounds);
}

TEST_P(StoreTest, LinkCodesAreOneUseExpireAndReplaceEachOther) {
  std::int64_t p = newPlayer(1), q = newPlayer(2);
  const std::string a = digest(100), b = digest(101), c = digest(102);
  ASSERT_TRUE(store->createLinkCode(p, a, 1600));
  ASSERT_TRUE(store->createLinkCode(p, b, 1700));  // revokes a
  EXPECT_FALSE(store->createLinkCode(q, b, 1700)); // b is p's: the caller draws another code
  EXPECT_EQ(store->redeemLinkCode(a, 1000).outcome, RedeemOutcome::Unknown);
  RedeemResult linked = store->redeemLinkCode(b, 1699);
  EXPECT_EQ(linked.outcome, RedeemOutcome::Linked);
  EXPECT_EQ(linked.playerId, p);
  EXPECT_EQ(store->redeemLinkCode(b, 1699).outcome, RedeemOutcome::Unknown);  // one use

  ASSERT_TRUE(store->createLinkCode(q, c, 2000));
  EXPECT_EQ(store->redeemLinkCode(c, 2000).outcome, RedeemOutcome::Expired);
  EXPECT_EQ(store->redeemLinkCode(c, 2500).outcome, RedeemOutcome::Expired);
  ASSERT_TRUE(store->createLinkCode(q, b, 3000));  // a used code may come round again
  EXPECT_EQ(store->redeemLinkCode(b, 2999).playerId, q);
}

TEST_P(StoreTest, RacedRedemptionsLinkOnce) {
  std::int64_t p = newPlayer(1);
  constexpr int kThreads = 6;
  for (int round = 0; round < 10; ++round) {
    ASSERT_TRUE(store->createLinkCode(p, digest(round), 1000));
    std::atomic<int> linked = 0;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        start.arrive_and_wait();
        RedeemResult r = store->redeemLinkCode(digest(round), 500);
        if (r.outcome == RedeemOutcome::Linked) ++linked;
        else EXPECT_EQ(r.outcome, RedeemOutcome::Unknown);
      });
    for (auto& t : threads) t.join();
    ASSERT_EQ(linked, 1) << "round " << round;
  }
}

TEST_P(StoreTest, EventsCountOnlyNewClientIds) {
  std::int64_t p = newPlayer(1), q = newPlayer(2);
  auto ev = [](std::string id) { return Event{id, "level_start", R"({"level":"3","quote":"a\"b\\c"})", 5}; };
  EXPECT_EQ(store->addEvents(p, {ev("e1"), ev("e2"), ev("e3")}), 3);
  EXPECT_EQ(store->addEvents(p, {ev("e1"), ev("e2"), ev("e3")}), 0);  // a resent batch
  EXPECT_EQ(store->addEvents(p, {ev("e3"), ev("e4"), ev("e4"), ev("e5")}), 2);
  EXPECT_EQ(store->addEvents(q, {ev("e1")}), 1);  // ids are per player
  EXPECT_EQ(store->addEvents(q, {}), 0);
  // A batch with params that are not JSON is refused whole.
  EXPECT_THROW(store->addEvents(q, {ev("e6"), Event{"e7", "level_end", "{not json", 5}}), StoreInvalid);
  EXPECT_EQ(store->addEvents(q, {ev("e6")}), 1);
}

// Text is UTF-8 without NUL on both backends: anything else is refused, not cut or stored as is.
TEST_P(StoreTest, TextMustBeUtf8WithoutNul) {
  const std::string good = "Zo\xc3\xab \xe2\x9c\x93 \xf0\x9f\x99\x82";
  Player p = store->createPlayer(digest(1), good);
  EXPECT_EQ(store->playerByToken(digest(1))->name, good);
  const std::string bad[] = {std::string("a\0b", 3), "\x80", "\xc0\xaf", "\xed\xa0\x80", "\xe2\x82", "\xf4\x90\x80\x80"};
  for (const std::string& text : bad) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_THROW(store->createPlayer(digest(2), text), StoreInvalid);
    EXPECT_THROW(store->unlockAchievement(p.id, text, 1), StoreInvalid);
    EXPECT_THROW(store->submitScore(p.id, text, 1, 1), StoreInvalid);
    EXPECT_THROW(store->saveSlot(p.id, text, 0, "x"), StoreInvalid);
    EXPECT_THROW(store->addEvents(p.id, {Event{"e", "level_start", R"({"v":")" + text + "\"}", 1}}), StoreInvalid);
    EXPECT_THROW(store->addFeedback(Feedback{"flumo", "1", "5", "720x1280", "1", text, "", 1}), StoreInvalid);
  }
  EXPECT_FALSE(store->playerByToken(digest(2)));
  EXPECT_TRUE(store->achievements(p.id).empty());
  EXPECT_EQ(store->addEvents(p.id, {Event{"e", "level_start", "{}", 1}}), 1);
}

TEST_P(StoreTest, FeedbackRequestIdsAreStoredOnce) {
  Feedback f{"flumo", "1.0", "5", "720x1280", "12", "Nice 'game'; DROP TABLE feedback; --", "r-1", 100};
  EXPECT_TRUE(store->addFeedback(f));
  EXPECT_FALSE(store->addFeedback(f));
  f.requestId = "r-2";
  EXPECT_TRUE(store->addFeedback(f));
  f.requestId = "";  // without an id every post is kept
  EXPECT_TRUE(store->addFeedback(f));
  EXPECT_TRUE(store->addFeedback(f));
}

TEST_P(StoreTest, LevelFunnelCountsStartsFinishesAndStops) {
  auto start = [](const std::string& id, int level) {
    return Event{id, "level_start", R"({"level_name":"1-1-1","level":")" + std::to_string(level) + "\"}", 1};
  };
  auto end = [](const std::string& id, int level) {
    return Event{id, "level_end", R"({"success":"1","level":")" + std::to_string(level) + "\"}", 1};
  };
  // a: 0 done, 1 done, stops at 2. b: 0 done, 1 started twice, stops there. c: 0 done, 1 done
  // (highest start finished: stops nowhere). d: started 0 only. Noise that must not count: other
  // events, a level that is not a number.
  store->addEvents(newPlayer(1), {start("1", 0), end("2", 0), start("3", 1), end("4", 1), start("5", 2)});
  store->addEvents(newPlayer(2), {start("1", 0), end("2", 0), start("3", 1), start("4", 1),
                                  Event{"5", "app_open", "{}", 1}});
  store->addEvents(newPlayer(3), {start("1", 0), end("2", 0), start("3", 1), end("4", 1)});
  store->addEvents(newPlayer(4), {start("1", 0), Event{"2", "level_start", R"({"level":"x7"})", 1}});
  auto funnel = store->levelFunnel();
  ASSERT_EQ(funnel.size(), 3u);
  struct Row {
    std::int64_t level, started, finished, stopped;
  } expected[] = {{0, 4, 3, 1}, {1, 3, 2, 1}, {2, 1, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(funnel[i].level, expected[i].level);
    EXPECT_EQ(funnel[i].started, expected[i].started) << "level " << i;
    EXPECT_EQ(funnel[i].finished, expected[i].finished) << "level " << i;
    EXPECT_EQ(funnel[i].stoppedHere, expected[i].stopped) << "level " << i;
  }
}

// Opening again runs no migration twice and finds every kind of write.
TEST_P(StoreTest, ReopeningKeepsEveryWrite) {
  EXPECT_EQ(store->schemaVersion(), 1);
  std::int64_t p = newPlayer(1, "Ann");
  store->addToken(p, digest(2));
  store->unlockAchievement(p, "first_house", 10);
  store->submitScore(p, "totallevels", 42, 11);
  store->saveSlot(p, "default", 0, "progress");
  store->createLinkCode(p, digest(3), 5000);
  store->addEvents(p, {Event{"e1", "level_start", R"({"level":"0"})", 12}});
  store->addFeedback(Feedback{"flumo", "1.0", "4", "720x1280", "3", "hi", "r-1", 13});
  reopen();
  reopen();
  EXPECT_EQ(store->schemaVersion(), 1);
  EXPECT_EQ(store->kind(), GetParam());
  ASSERT_TRUE(store->playerByToken(digest(2)));
  EXPECT_EQ(store->playerByToken(digest(1))->name, std::optional<std::string>("Ann"));
  EXPECT_EQ(store->achievements(p).size(), 1u);
  EXPECT_EQ(store->bestScore(p, "totallevels"), 42);
  EXPECT_EQ(store->loadSlot(p, "default").data, "progress");
  EXPECT_EQ(store->addEvents(p, {Event{"e1", "level_start", R"({"level":"0"})", 12}}), 0);
  EXPECT_FALSE(store->addFeedback(Feedback{"flumo", "1.0", "4", "720x1280", "3", "hi", "r-1", 13}));
  EXPECT_EQ(store->redeemLinkCode(digest(3), 100).playerId, p);
}

// Callers on many threads at once, mixing reads, writes and writes the store refuses: the refused
// ones fail alone, nothing else fails or is lost.
TEST_P(StoreTest, ManyThreadsAtOnce) {
  constexpr int kThreads = 8, kEach = 40;
  std::vector<std::int64_t> players(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::int64_t p = players[t] = store->createPlayer(digest(t), std::nullopt).id;
      for (int i = 0; i < kEach; ++i) {
        store->submitScore(p, "totallevels", i, i);
        store->unlockAchievement(p, "a" + std::to_string(i % 5), i);
        EXPECT_EQ(store->addEvents(p, {Event{std::to_string(i), "level_start", "{}", i}}), 1);
        EXPECT_THROW(store->addEvents(p, {Event{"bad" + std::to_string(i), "level_start", "{", i}}), StoreInvalid);
        store->top("totallevels", 10);
        store->around("totallevels", p, 5);
      }
    });
  for (auto& t : threads) t.join();
  auto top = store->top("totallevels", 100);
  ASSERT_EQ(top.size(), static_cast<std::size_t>(kThreads));
  for (const auto& e : top) EXPECT_EQ(e.value, kEach - 1);
  EXPECT_EQ(top.back().rank, 1);
  for (std::int64_t p : players) {
    EXPECT_EQ(store->achievements(p).size(), 5u);
    std::vector<Event> all, refused;
    for (int i = 0; i < kEach; ++i) {
      all.push_back(Event{std::to_string(i), "level_start", "{}", i});
      refused.push_back(Event{"bad" + std::to_string(i), "level_start", "{}", i});
    }
    EXPECT_EQ(store->addEvents(p, all), 0);            // every accepted event is there
    EXPECT_EQ(store->addEvents(p, refused), kEach);    // and no refused one
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(Backends, BoardTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(StoreOpen, FailuresThatAreNotTheCallersRaiseUnavailable) {
  EXPECT_THROW(openSqliteStore("/dev/null/flumo"), StoreUnavailable);
  EXPECT_THROW(openPostgresStore("postgresql:///none?host=/nonexistent-socket-dir", 2), StoreUnavailable);
}

}  // namespace
