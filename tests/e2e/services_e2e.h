// What the end-to-end tests of the game service share: a flumo-server on SQLite in a scratch
// folder, a small API client for what a test sets up or checks, and headless Chromium found
// the way the browser tests find it.
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/scratch_folder.h"
#include "tests/support/server_process.h"

namespace e2e_services {

using nlohmann::json;

inline const std::string kWebUnavailable = FLUMO_BINARY_DIR "/web-unavailable";

// Chromium as scripts/web.sh installs it; "" when there is none.
inline std::string chromium() {
  for (const char* name : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (std::filesystem::exists(name)) return name;
  return "";
}

// A server on SQLite in its own scratch folder, started at once (check started()).
struct Server {
  explicit Server(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--data", data.path()};
    args.insert(args.end(), extra.begin(), extra.end());
    ok = process.start(args, data.file("server.log"));
  }
  bool started() const { return ok; }
  std::string url() const { return process.url(); }
  std::string log() const {
    std::ifstream in(data.file("server.log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  engine::ScratchFolder data{"flumo-e2e-server"};
  testing_server::ServerProcess process;
  bool ok = false;
};

// One request; the status and the parsed body (null when the body is not JSON).
struct Answer {
  int status = 0;
  json body;
  std::string text;
};

inline Answer request(const std::string& url, const char* method, const std::string& path, const std::string& token = "",
                      const std::string& body = "") {
  httplib::Client c(url);
  c.set_read_timeout(10);
  httplib::Headers h;
  if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
  httplib::Result r = method[0] == 'G' ? c.Get(path.c_str(), h) : c.Post(path.c_str(), h, body, "application/json");
  Answer a;
  if (!r) {
    a.text = httplib::to_string(r.error());
    return a;
  }
  a.status = r->status;
  a.text = r->body;
  a.body = json::parse(r->body, nullptr, false);
  return a;
}

struct ApiPlayer {
  std::string id, token;
};

inline ApiPlayer createPlayer(const std::string& url, const std::string& name) {
  const Answer a = request(url, "POST", "/v1/players", "", json{{"name", name}}.dump());
  EXPECT_EQ(a.status, 201) << a.text;
  if (a.status != 201) return {};
  return {a.body.value("player_id", ""), a.body.value("token", "")};
}

inline void submitScore(const std::string& url, const ApiPlayer& p, const std::string& board, long value) {
  const Answer a = request(url, "POST", "/v1/scores/" + board, p.token, json{{"value", value}}.dump());
  EXPECT_EQ(a.status, 200) << board << " " << value << ": " << a.text;
}

}  // namespace e2e_services
