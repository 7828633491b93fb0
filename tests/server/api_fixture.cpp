// The shared servers of the API tests.
#include "tests/server/api_fixture.h"

#include "tests/server/pg_cluster.h"

#include <signal.h>

#include <cstdio>
#include <memory>

namespace apitest {

namespace {

TempDir& sqliteFolders() {
  static TempDir root;
  return root;
}

}  // namespace

std::string backendName(const testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

std::optional<std::vector<std::string>> storageArgs(Backend backend, std::string& why) {
  if (backend == Backend::Sqlite) {
    static int n = 0;
    return std::vector<std::string>{"--data", sqliteFolders().path() + "/db" + std::to_string(n++)};
  }
  flumo_test::PgCluster* pg = flumo_test::PgCluster::shared();
  if (!pg->ok()) {
    why = pg->error();
    return std::nullopt;
  }
  const std::string url = pg->createDatabase();
  if (url.empty()) {
    why = pg->error();
    return std::nullopt;
  }
  return std::vector<std::string>{"--database", url};
}

Reply Player::post(const std::string& path, const nlohmann::json& body) const {
  return toReply(http->Post(path.c_str(), auth(), body.dump(), "application/json"));
}

Reply Player::postText(const std::string& path, const std::string& body, const std::string& type) const {
  return toReply(http->Post(path.c_str(), auth(), body, type.c_str()));
}

Reply Player::get(const std::string& path) const { return toReply(http->Get(path.c_str(), auth())); }

void ApiTest::SetUp() {
  std::string why;
  auto args = storageArgs(GetParam(), why);
  if (!args) GTEST_SKIP() << why;
  storage = *args;
  args->insert(args->end(), {"--cors-origin", "https://play.example", "--threads", "8"});
  server = std::make_unique<ServerProcess>(*args);
  ASSERT_TRUE(server->running()) << "flumo-server did not start: " << server->logTail();
}

void ApiTest::TearDown() {
  if (!server || !server->running()) return;
  EXPECT_EQ(server->stop(SIGTERM), 0);
  if (HasFailure()) std::fprintf(stderr, "flumo-server's log ends:\n%s\n", server->logTail().c_str());
}

Player ApiTest::newPlayer(const std::optional<std::string>& name) {
  Player p;
  p.http = clientFrom(server->port(), freshSource());
  nlohmann::json body = nlohmann::json::object();
  if (name) body["name"] = *name;
  const Reply r = toReply(p.http->Post("/v1/players", body.dump(), "application/json"));
  EXPECT_EQ(r.status, 201) << r.text;
  if (r.status == 201) {
    p.id = r.body.value("player_id", "");
    p.token = r.body.value("token", "");
  }
  return p;
}

std::unique_ptr<httplib::Client> ApiTest::anonymous(const std::string& source) {
  return clientFrom(server->port(), source);
}

}  // namespace apitest
