// The API tests' fixture: a flumo-server of its own per test, on the backend the test is
// instantiated for (the clients talk from loopback addresses of their own), and a small client
// per player.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/server/api_server.h"

namespace apitest {

enum class Backend { Sqlite, Postgres };
std::string backendName(const testing::TestParamInfo<Backend>& info);

// Arguments that select backend's storage (a fresh SQLite folder, or a fresh database on the
// test cluster), or nothing with the reason in why.
std::optional<std::vector<std::string>> storageArgs(Backend backend, std::string& why);

// One player's client: the token goes into every request.
struct Player {
  std::unique_ptr<httplib::Client> http;
  std::string id, token;

  httplib::Headers auth() const { return {{"Authorization", "Bearer " + token}}; }
  Reply post(const std::string& path, const nlohmann::json& body) const;
  Reply postText(const std::string& path, const std::string& body, const std::string& type = "application/json") const;
  Reply get(const std::string& path) const;
};

class ApiTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override;
  void TearDown() override;  // SIGTERM must end the server cleanly (status 0, no sanitizer report)
  // A new player on the server, from a loopback address of its own.
  Player newPlayer(const std::optional<std::string>& name = std::nullopt);
  // A client with no token, from source (a fresh address by default).
  std::unique_ptr<httplib::Client> anonymous(const std::string& source = freshSource());

  std::unique_ptr<ServerProcess> server;  // started with --cors-origin https://play.example
  std::vector<std::string> storage;        // its --data DIR or --database URL
};

}  // namespace apitest
