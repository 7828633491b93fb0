// flumo-server as a process: answered writes survive a kill -9, SIGTERM stops it cleanly, and
// the report and migrate commands work on the same data folder.
#include <gtest/gtest.h>

#include "tests/server/api_server.h"
#include "tests/server/pg_cluster.h"

namespace apitest {
namespace {

using nlohmann::json;

Reply call(httplib::Client& client, const std::string& token, const std::string& method, const std::string& path,
           const json& body = json::object()) {
  const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
  return toReply(method == "GET" ? client.Get(path.c_str(), auth)
                                 : client.Post(path.c_str(), auth, body.dump(), "application/json"));
}

json event(const std::string& id, const std::string& name, int level) {
  return {{"id", id}, {"name", name}, {"params", {{"level", std::to_string(level)}}}, {"time", 1800000000}};
}

TEST(ApiProcess, AnsweredWritesSurviveSigkill) {
  TempDir data;
  std::string token;
  {
    ServerProcess server({"--data", data.path()});
    ASSERT_TRUE(server.running());
    auto client = clientFrom(server.port(), freshSource());
    Reply created = toReply(client->Post("/v1/players", R"({"name":"Kim"})", "application/json"));
    ASSERT_EQ(created.status, 201);
    token = created.body["token"];
    ASSERT_EQ(call(*client, token, "POST", "/v1/scores/totallevels", {{"value", 42}}).status, 200);
    ASSERT_EQ(call(*client, token, "POST", "/v1/achievements/ach_1").status, 200);
    ASSERT_EQ(call(*client, token, "POST", "/v1/slots/default", {{"base_revision", 0}, {"data", "c2F2ZWQ="}}).status, 200);
    ASSERT_EQ(call(*client, token, "POST", "/v1/events", {{"events", {event("k1", "level_start", 1)}}}).body["accepted"], 1);
    EXPECT_EQ(server.stop(SIGKILL), -SIGKILL);
  }
  ServerProcess again({"--data", data.path()});
  ASSERT_TRUE(again.running());
  auto client = clientFrom(again.port(), freshSource());
  EXPECT_EQ(call(*client, token, "POST", "/v1/session").body["name"], "Kim");
  EXPECT_EQ(call(*client, token, "GET", "/v1/leaderboards/totallevels").body["me"]["value"], 42);
  EXPECT_EQ(call(*client, token, "GET", "/v1/achievements").body["achievements"].size(), 1u);
  EXPECT_EQ(call(*client, token, "GET", "/v1/slots/default").body, (json{{"revision", 1}, {"data", "c2F2ZWQ="}}));
  EXPECT_EQ(call(*client, token, "POST", "/v1/events", {{"events", {event("k1", "level_start", 1)}}}).body["accepted"], 0);
  client.reset();  // an idle keep-alive connection would hold the stop for its timeout
  EXPECT_EQ(again.stop(SIGTERM), 0);
}

TEST(ApiProcess, ReportCountsStartsFinishesAndStops) {
  TempDir data;
  {
    ServerProcess server({"--data", data.path()});
    ASSERT_TRUE(server.running());
    // Three players: one stops at level 3, one at level 1, one at level 2.
    const std::vector<std::vector<json>> histories = {
        {event("a1", "level_start", 1), event("a2", "level_end", 1), event("a3", "level_start", 2),
         event("a4", "level_end", 2), event("a5", "level_start", 3)},
        {event("b1", "level_start", 1), event("b2", "app_open", 0)},
        {event("c1", "level_start", 1), event("c2", "level_end", 1), event("c3", "level_start", 2)},
    };
    for (const auto& history : histories) {
      auto client = clientFrom(server.port(), freshSource());
      Reply created = toReply(client->Post("/v1/players", "{}", "application/json"));
      ASSERT_EQ(created.status, 201);
      EXPECT_EQ(call(*client, created.body["token"], "POST", "/v1/events", {{"events", history}}).body["accepted"],
                int(history.size()));
    }
    EXPECT_EQ(server.stop(SIGINT), 0);  // SIGINT stops it as cleanly as SIGTERM
  }
  std::string report;
  ASSERT_EQ(runServerCommand({"report", "--data", data.path()}, report), 0);
  EXPECT_EQ(report,
            "level  started  finished  finish rate  stopped here\n"
            "    1        3         2        66.7%             1\n"
            "    2        2         1        50.0%             1\n"
            "    3        1         0         0.0%             1\n"
            "players who stopped before finishing a level they started: 3\n");
}

TEST(ApiProcess, ADatabaseDownIs503AndTheServerCarriesOnWhenItIsBack) {
  flumo_test::PgCluster pg;
  if (!pg.ok()) GTEST_SKIP() << pg.error();
  const std::string url = pg.createDatabase();
  ASSERT_FALSE(url.empty()) << pg.error();
  ServerProcess server({"--database", url, "--threads", "4"});
  ASSERT_TRUE(server.running()) << server.logTail();
  auto client = clientFrom(server.port(), freshSource());
  Reply created = toReply(client->Post("/v1/players", "{}", "application/json"));
  ASSERT_EQ(created.status, 201);
  const std::string token = created.body["token"];

  pg.kill9();
  for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{
           {"POST", "/v1/session"}, {"GET", "/v1/health"}, {"GET", "/v1/leaderboards/totallevels"}, {"GET", "/"}}) {
    Reply down = call(*client, token, method, path);
    EXPECT_EQ(down.status, 503) << path;
    EXPECT_EQ(down.body, (json{{"error", "storage unavailable"}})) << path;
  }
  // Bad input is still bad input, not an outage.
  EXPECT_EQ(call(*client, "", "POST", "/v1/session").status, 401);
  EXPECT_EQ(toReply(client->Post("/v1/players", "{", "application/json")).status, 400);

  ASSERT_TRUE(pg.restart()) << pg.error();
  EXPECT_EQ(call(*client, token, "POST", "/v1/session").status, 200);
  EXPECT_EQ(call(*client, token, "POST", "/v1/scores/totallevels", {{"value", 3}}).status, 200);
  client.reset();
  EXPECT_EQ(server.stop(SIGTERM), 0);
}

TEST(ApiProcess, RequestLogHasOneLinePerRequestAndNoSecrets) {
  TempDir data;
  ServerProcess server({"--data", data.path()});
  ASSERT_TRUE(server.running());
  auto client = clientFrom(server.port(), freshSource());
  Reply created = toReply(client->Post("/v1/players", "{}", "application/json"));
  ASSERT_EQ(created.status, 201);
  const std::string token = created.body["token"];
  Reply code = call(*client, token, "POST", "/v1/link-codes");
  ASSERT_EQ(code.status, 201);
  call(*client, token, "GET", "/v1/leaderboards/totallevels?top=3&secret=" + token);
  call(*client, token, "POST", "/v1/slots/default", {{"base_revision", 0}, {"data", "bXkgc2F2ZQ=="}});
  client.reset();
  ASSERT_EQ(server.stop(SIGTERM), 0);
  const std::string log = server.logTail(1 << 20);
  for (const char* line : {" POST /v1/players 201 ", " POST /v1/link-codes 201 ", " GET /v1/leaderboards/totallevels 200 ",
                           " POST /v1/slots/default 200 "})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
  EXPECT_EQ(log.find(token), std::string::npos);
  EXPECT_EQ(log.find(code.body["code"].get<std::string>()), std::string::npos);
  EXPECT_EQ(log.find("bXkgc2F2ZQ"), std::string::npos);
}

TEST(ApiProcess, BehindAProxyTheForwardedAddressIsLimited) {
  TempDir data;
  ServerProcess server({"--data", data.path(), "--behind-proxy"});
  ASSERT_TRUE(server.running());
  auto proxy = clientFrom(server.port(), "127.0.0.1");
  auto from = [&](const std::string& address) {
    return toReply(proxy->Get("/v1/health", {{"X-Forwarded-For", "203.0.113.9, " + address}})).status;
  };
  int limited = 0;
  for (int i = 0; i < 300; ++i) limited += from("198.51.100.7") == 429;
  EXPECT_GE(limited, 50);
  EXPECT_EQ(from("198.51.100.8"), 200);  // another client behind the same proxy
  proxy.reset();
  EXPECT_EQ(server.stop(SIGTERM), 0);
}

TEST(ApiProcess, MigrateAndTheCommandLine) {
  TempDir data;
  std::string out;
  EXPECT_EQ(runServerCommand({"migrate", "--data", data.path()}, out), 0);
  EXPECT_NE(out.find("sqlite"), std::string::npos);
  out.clear();
  EXPECT_EQ(runServerCommand({"report", "--data", data.path()}, out), 0);
  EXPECT_NE(out.find("no level events"), std::string::npos);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--listen", "127.0.0.1"}, {"--listen", "127.0.0.1:70000"}, {"--threads", "0"},
           {"--database", "mysql://x"}, {"--frobnicate"}, {"report", "--listen", "127.0.0.1:1"}}) {
    out.clear();
    EXPECT_EQ(runServerCommand(bad, out), 2) << bad[0];
  }
}

}  // namespace
}  // namespace apitest
