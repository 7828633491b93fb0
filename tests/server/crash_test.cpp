// Writes survive a kill -9: a few client threads write all the time (scores with rising values,
// achievements, event batches with their ids, cloud slot saves on their revisions, feedback with
// request ids) and keep a ledger of every write answered 2xx; the server (or the database under
// it) is killed mid-load and brought back, and everything the ledgers held at the kill must be
// there. The clients retry every unanswered write until it is answered; at the end the store
// holds exactly the ledgers: a retried write never lands twice.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/server/crash_support.h"
#include "tests/support/server_process.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using testing_server::ServerProcess;

// Where the clients find the server; it may come back on another port.
struct Target {
  std::atomic<int> port{0};
  std::atomic<bool> stop{false};
};

// What one client was told: its answered writes.
struct Ledger {
  std::string token;
  long bestScore = 0;  // the highest value answered 2xx
  std::set<std::string> achievements;
  std::vector<std::string> events;  // ids in answered batches
  long eventsAccepted = 0;          // the sum of "accepted" over those answers
  std::int64_t slotRevision = 0;    // the revision of the last answered save
  std::string slotData;
  long slotSaves = 0;
  std::vector<std::string> feedback;  // request ids answered
  long resent = 0;                      // requests sent again after no answer or a 503
};

class Client {
 public:
  Client(int index, Target& target) : index_(index), target_(target) {}

  // Writes until told to stop, then finishes the write it is on; false with why on a wrong answer.
  bool run(std::string& why) {
    json created;
    if (!retry("POST", "/v1/players", json{{"name", "crash " + std::to_string(index_)}}.dump(), "application/json",
               created, why))
      return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ledger_.token = created.value("token", "");
    }
    for (long n = 1; !target_.stop; ++n) {
      json a;
      if (!retry("POST", "/v1/scores/totallevels", json{{"value", n}}.dump(), "application/json", a, why)) return false;
      if (a.value("value", 0L) < n) return fail(why, "best " + a.dump() + " below the value " + std::to_string(n) + " just sent");
      note([&](Ledger& l) { l.bestScore = n; });

      const std::string achievement = "crash_" + std::to_string(n % 7);
      if (!retry("POST", "/v1/achievements/" + achievement, "", "application/json", a, why)) return false;
      note([&](Ledger& l) { l.achievements.insert(achievement); });

      json batch = json::array();
      std::vector<std::string> ids;
      for (int e = 0; e < 4; ++e) {
        ids.push_back("c" + std::to_string(index_) + "-" + std::to_string(n) + "-" + std::to_string(e));
        batch.push_back({{"id", ids.back()}, {"name", "level_start"}, {"params", {{"level", std::to_string(n)}}},
                         {"time", 1700000000 + n}});
      }
      if (!retry("POST", "/v1/events", json{{"events", batch}}.dump(), "application/json", a, why)) return false;
      note([&](Ledger& l) {
        l.events.insert(l.events.end(), ids.begin(), ids.end());
        l.eventsAccepted += a.value("accepted", 0L);
      });

      if (!saveSlot(n, why)) return false;

      const std::string requestId = "c" + std::to_string(index_) + "-fb-" + std::to_string(n);
      // The game's form: the level as pack-system-level, the comment in Base64 ("crash test").
      const std::string form = "game=flumo&version=1.0&rate=4&resoluton=720x1280&level=0-0-" + std::to_string(n) +
                               "&text=Y3Jhc2ggdGVzdA%3D%3D&request_id=" + requestId;
      if (!retry("POST", "/feedback/index.php", form, "application/x-www-form-urlencoded", a, why)) return false;
      note([&](Ledger& l) { l.feedback.push_back(requestId); });
    }
    return true;
  }

  Ledger ledger() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ledger_;
  }

 private:
  // A save on the revision last answered. A 409 after an unanswered attempt means that attempt
  // may have landed: the slot then holds our bytes on the next revision.
  bool saveSlot(long n, std::string& why) {
    const Ledger l = ledger();
    const std::string data = "client " + std::to_string(index_) + " save " + std::to_string(n);
    const std::string body = json{{"base_revision", l.slotRevision}, {"data", base64(data)}}.dump();
    json a;
    int status = 0;
    if (!retry("POST", "/v1/slots/default", body, "application/json", a, why, &status)) return false;
    if (status == 409) {
      json slot;
      if (!retry("GET", "/v1/slots/default", "", "", slot, why)) return false;
      if (slot.value("revision", -1L) != l.slotRevision + 1 || slot.value("data", "") != base64(data))
        return fail(why, "conflict on revision " + std::to_string(l.slotRevision) + " and the slot holds " + slot.dump());
      a = slot;
    } else if (a.value("revision", -1L) != l.slotRevision + 1) {
      return fail(why, "a save on " + std::to_string(l.slotRevision) + " answered " + a.dump());
    }
    note([&](Ledger& m) {
      m.slotRevision = a.value("revision", 0L);
      m.slotData = data;
      ++m.slotSaves;
    });
    return true;
  }

  template <class F>
  void note(F f) {
    std::lock_guard<std::mutex> lock(mutex_);
    f(ledger_);
  }

  static bool fail(std::string& why, const std::string& text) {
    why = text;
    return false;
  }

  // Sends until an answer other than a failed connection or a 503 comes (a 409 is an answer for
  // the slot); false with why on any other status, or when nothing answers for 20 s.
  bool retry(const char* method, const std::string& path, const std::string& body, const char* type, json& answer,
             std::string& why, int* statusOut = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::string last;
    while (std::chrono::steady_clock::now() < deadline) {
      const int port = target_.port;
      if (!client_ || port != clientPort_) {
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port);
        client_->set_keep_alive(true);
        client_->set_connection_timeout(1);
        client_->set_read_timeout(5);
        clientPort_ = port;
      }
      httplib::Headers headers;
      if (!ledger_.token.empty()) headers.emplace("Authorization", "Bearer " + ledger_.token);
      httplib::Result res = method[0] == 'G' ? client_->Get(path.c_str(), headers)
                                             : client_->Post(path.c_str(), headers, body, type);
      if (res && (res->status / 100 == 2 || (res->status == 409 && statusOut))) {
        if (statusOut) *statusOut = res->status;
        answer = res->body.empty() || res->body[0] != '{' ? json::object() : json::parse(res->body, nullptr, false);
        return true;
      }
      if (res && res->status != 503) return fail(why, std::string(method) + " " + path + ": " + std::to_string(res->status) + " " + res->body);
      last = res ? "503" : httplib::to_string(res.error());
      note([](Ledger& l) { ++l.resent; });
      std::this_thread::sleep_for(20ms);
    }
    return fail(why, std::string(method) + " " + path + ": nothing answered for 20 s (" + last + ")");
  }

  int index_;
  Target& target_;
  mutable std::mutex mutex_;
  Ledger ledger_;
  std::unique_ptr<httplib::Client> client_;
  int clientPort_ = 0;
};

// GET with the player's token; the parsed body, or null with a failure.
json getJson(int port, const std::string& token, const std::string& path) {
  httplib::Client c("127.0.0.1", port);
  httplib::Result res = c.Get(path.c_str(), {{"Authorization", "Bearer " + token}});
  EXPECT_TRUE(res && res->status == 200) << path << ": " << (res ? res->body : httplib::to_string(res.error()));
  return res ? json::parse(res->body, nullptr, false) : json();
}

// The events resent: how many the server did not have.
long resendEvents(int port, const std::string& token, const std::vector<std::string>& ids) {
  long accepted = 0;
  httplib::Client c("127.0.0.1", port);
  for (std::size_t at = 0; at < ids.size(); at += 500) {
    json batch = json::array();
    for (std::size_t i = at; i < ids.size() && i < at + 500; ++i)
      batch.push_back({{"id", ids[i]}, {"name", "level_start"}, {"params", json::object()}, {"time", 1700000000}});
    httplib::Result res = c.Post("/v1/events", {{"Authorization", "Bearer " + token}}, json{{"events", batch}}.dump(),
                                 "application/json");
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : httplib::to_string(res.error()));
    if (res) accepted += json::parse(res->body, nullptr, false).value("accepted", 0L);
  }
  return accepted;
}

// Everything in the ledger is in the store (more may be: a write whose answer was lost).
void expectHeld(int port, const Ledger& l, const char* when) {
  SCOPED_TRACE(when);
  if (l.token.empty()) return;
  const json board = getJson(port, l.token, "/v1/leaderboards/totallevels?top=1&around=0");
  if (l.bestScore > 0) {
    ASSERT_TRUE(board.contains("me") && board["me"].is_object()) << board.dump();
    EXPECT_GE(board["me"].value("value", 0L), l.bestScore);
  }
  std::set<std::string> unlocked;
  for (const json& a : getJson(port, l.token, "/v1/achievements").value("achievements", json::array()))
    unlocked.insert(a.value("id", ""));
  for (const std::string& a : l.achievements) EXPECT_TRUE(unlocked.count(a)) << a << " was unlocked and is gone";
  const json slot = getJson(port, l.token, "/v1/slots/default");
  EXPECT_GE(slot.value("revision", 0L), l.slotRevision) << slot.dump();
  EXPECT_EQ(resendEvents(port, l.token, l.events), 0) << "answered events are missing";
}

// The store holds exactly the ledger: nothing lost, nothing twice.
void expectExactly(int port, const Ledger& l) {
  SCOPED_TRACE("at the end");
  ASSERT_FALSE(l.token.empty());
  const json board = getJson(port, l.token, "/v1/leaderboards/totallevels?top=1&around=0");
  ASSERT_TRUE(board.contains("me") && board["me"].is_object()) << board.dump();
  EXPECT_EQ(board["me"].value("value", 0L), l.bestScore);
  std::set<std::string> unlocked;
  for (const json& a : getJson(port, l.token, "/v1/achievements").value("achievements", json::array()))
    EXPECT_TRUE(unlocked.insert(a.value("id", "")).second) << "listed twice: " << a.dump();
  EXPECT_EQ(unlocked, l.achievements);
  const json slot = getJson(port, l.token, "/v1/slots/default");
  EXPECT_EQ(slot.value("revision", 0L), l.slotSaves) << "a save counted twice or lost";
  EXPECT_EQ(slot.value("data", ""), base64(l.slotData));
  EXPECT_EQ(resendEvents(port, l.token, l.events), 0);
}

// What may be killed mid-load.
enum class Kill { Server, Database };

struct CrashRun {
  static constexpr int kClients = 4;

  // The clients write for a while; at the kill the ledgers are taken, the victim comes back, the
  // ledgers are checked against the store while the clients go on; then the clients stop, and
  // the store must hold exactly their ledgers.
  void run(ServerProcess& server, const std::function<bool()>& startServer, Kill kill, CrashStore& store,
           const std::function<void()>& killDatabase = {}, const std::function<bool()>& restartDatabase = {}) {
    target.port = server.port();
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<std::string> failures(kClients);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) clients.push_back(std::make_unique<Client>(i, target));
    for (int i = 0; i < kClients; ++i)
      threads.emplace_back([&, i] {
        if (!clients[std::size_t(i)]->run(failures[std::size_t(i)])) target.stop = true;
      });
    auto progress = [&] {
      long n = 0;
      for (auto& c : clients) n += c->ledger().slotSaves;
      return n;
    };
    // Wait until every client has written something, then a while more.
    for (int i = 0; i < 200 && progress() < kClients * 3; ++i) std::this_thread::sleep_for(25ms);
    std::this_thread::sleep_for(800ms);

    if (kill == Kill::Server) server.kill9();
    else killDatabase();
    std::vector<Ledger> atKill;
    for (auto& c : clients) atKill.push_back(c->ledger());
    const long before = progress();
    std::this_thread::sleep_for(200ms);  // the clients meet the dead server and retry
    if (kill == Kill::Server) {
      ASSERT_TRUE(startServer()) << server.error();
      target.port = server.port();
    } else {
      ASSERT_TRUE(restartDatabase());
    }
    for (const Ledger& l : atKill) expectHeld(server.port(), l, "after the restart");

    // The clients get going again (the server reconnects to a restarted database by itself).
    for (int i = 0; i < 800 && progress() < before + kClients * 10 && !target.stop; ++i) std::this_thread::sleep_for(25ms);
    EXPECT_GE(progress(), before + kClients * 10) << "the clients made no progress after the restart";
    target.stop = true;
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kClients; ++i) EXPECT_EQ(failures[std::size_t(i)], "") << "client " << i;
    long saves = 0, events = 0, feedback = 0, resent = 0;
    for (auto& c : clients) {
      const Ledger l = c->ledger();
      saves += l.slotSaves;
      events += long(l.events.size());
      feedback += long(l.feedback.size());
      resent += l.resent;
      // A resent batch counts only what the first try did not store.
      EXPECT_LE(l.eventsAccepted, long(l.events.size()));
      expectExactly(server.port(), l);
    }
    // Every client met the dead server (or database) at least once, so retries were made.
    EXPECT_GE(resent, kClients);
    // The store holds only this run's writes: one row per event id and per feedback request id.
    EXPECT_EQ(store.rows("events"), events);
    EXPECT_EQ(store.rows("feedback"), feedback);
    std::printf("answered: %ld slot saves, %ld events, %ld feedback forms; %ld requests resent\n", saves, events,
                feedback, resent);
  }

  Target target;
};

TEST(ServerCrash, SqliteServerKilledMidLoad) {
  ASSERT_TRUE(std::filesystem::exists(testing_server::kServerBinary));
  testing_server::TempFolder data("flumo-crash");
  ServerProcess server;
  const std::string log = data.path() + "server.log";
  auto start = [&] { return server.start({"--data", data.path(), "--no-rate-limits"}, log); };
  ASSERT_TRUE(start()) << server.error();
  SqliteCrashStore store(data.path() + "flumo.db");
  CrashRun().run(server, start, Kill::Server, store);
}

TEST(ServerCrash, PostgresServerKilledMidLoad) {
  PgCrashCluster pg;
  if (!pg.ready()) GTEST_SKIP() << pg.why();
  ServerProcess server;
  const std::string log = pg.folder() + "/server.log";
  auto start = [&] { return server.start({"--database", pg.url(), "--no-rate-limits"}, log); };
  ASSERT_TRUE(start()) << server.error();
  CrashRun().run(server, start, Kill::Server, pg.store());
}

TEST(ServerCrash, PostgresKilledMidLoad) {
  PgCrashCluster pg;
  if (!pg.ready()) GTEST_SKIP() << pg.why();
  ServerProcess server;
  const std::string log = pg.folder() + "/server.log";
  auto start = [&] { return server.start({"--database", pg.url(), "--no-rate-limits"}, log); };
  ASSERT_TRUE(start()) << server.error();
  CrashRun().run(server, start, Kill::Database, pg.store(), [&] { pg.kill9(); }, [&] { return pg.restart(); });
}

}  // namespace
