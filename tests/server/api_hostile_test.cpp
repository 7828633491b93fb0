// Hostile input: missing and forged tokens, bodies that are malformed, mistyped, oversized or
// carry SQL, cross-origin callers, and a flood from one address. Every one gets its 4xx with a
// one-line JSON error, and the server keeps serving.
#include <chrono>

#include "tests/server/api_fixture.h"

namespace apitest {
namespace {

using nlohmann::json;

class ApiHostile : public ApiTest {
 protected:
  // Still answering, and still able to create and sign in a player.
  void expectHealthy() {
    Player p = newPlayer("after");
    EXPECT_EQ(p.post("/v1/session", json::object()).status, 200);
  }
};

void expectJsonError(const Reply& r, int status, const std::string& what) {
  EXPECT_EQ(r.status, status) << what << " -> " << r.text;
  EXPECT_TRUE(r.body.is_object() && r.body["error"].is_string()) << what << " -> " << r.text;
  EXPECT_EQ(r.text.find('\n'), std::string::npos) << what;
}

TEST_P(ApiHostile, PrivateRoutesWantTheirPlayersToken) {
  Player real = newPlayer();
  const std::string unknown(64, 'a');
  std::string upper = real.token;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<std::pair<std::string, httplib::Headers>> badAuth = {
      {"none", {}},
      {"short", {{"Authorization", "Bearer abc"}}},
      {"unknown", {{"Authorization", "Bearer " + unknown}}},
      {"upper-case", {{"Authorization", "Bearer " + upper}}},
      {"other scheme", {{"Authorization", "Basic " + real.token}}},
      {"two tokens", {{"Authorization", "Bearer " + real.token + " " + real.token}}},
      {"sql", {{"Authorization", "Bearer ' OR '1'='1"}}},
  };
  const std::vector<std::pair<std::string, std::string>> routes = {
      {"POST", "/v1/session"},   {"POST", "/v1/achievements/a1"}, {"GET", "/v1/achievements"},
      {"POST", "/v1/scores/totallevels"}, {"GET", "/v1/slots/default"}, {"POST", "/v1/slots/default"},
      {"POST", "/v1/link-codes"}, {"POST", "/v1/events"},          {"GET", "/v1/leaderboards/totallevels"},
  };
  auto client = anonymous();
  for (const auto& [what, headers] : badAuth) {
    for (const auto& [method, path] : routes) {
      if (what == "none" && path.find("leaderboards") != std::string::npos) continue;  // a token is optional there
      const std::string body = R"({"value":1,"base_revision":0,"data":"","events":[]})";
      Reply r = toReply(method == "GET" ? client->Get(path.c_str(), headers)
                                        : client->Post(path.c_str(), headers, body, "application/json"));
      expectJsonError(r, 401, what + " " + method + " " + path);
    }
  }
  EXPECT_EQ(real.post("/v1/session", json::object()).status, 200);
}

TEST_P(ApiHostile, AnotherPlayersSlotIsOutOfReach) {
  Player a = newPlayer(), b = newPlayer();
  ASSERT_EQ(a.post("/v1/slots/default", {{"base_revision", 0}, {"data", "c2VjcmV0"}}).status, 200);
  EXPECT_EQ(b.get("/v1/slots/default").body, (json{{"revision", 0}, {"data", ""}}));
  EXPECT_EQ(b.post("/v1/slots/default", {{"base_revision", 0}, {"data", "Yg=="}}).body["revision"], 1);
  EXPECT_EQ(b.post("/v1/slots/default", {{"base_revision", 0}, {"data", "Yg=="}}).body["revision"], 1);  // b's own
  EXPECT_EQ(a.get("/v1/slots/default").body, (json{{"revision", 1}, {"data", "c2VjcmV0"}}));
  for (const char* path : {"/v1/slots/" "other", "/v1/slots/default/../other", "/v1/slots/default?player=1"}) {
    Reply r = a.get(path);
    if (r.status == 200) {
      EXPECT_EQ(r.body["data"], "c2VjcmV0") << path;
    } else {
      EXPECT_EQ(r.status, 404) << path;
    }
  }
}

TEST_P(ApiHostile, MalformedAndMistypedBodiesGet400) {
  Player p = newPlayer();
  p.post("/v1/scores/totallevels", {{"value", 2}});
  const std::string deep = std::string(20000, '[') + std::string(20000, ']');
  const std::string longName(33, 'n');
  const std::string manyEvents = [] {
    json events = json::array();
    for (int i = 0; i < 501; ++i) events.push_back({{"id", "e" + std::to_string(i)}, {"name", "app_open"}, {"time", 1}});
    return json{{"events", events}}.dump();
  }();
  const std::string manyParams = [] {
    json params = json::object();
    for (int i = 0; i < 26; ++i) params["k" + std::to_string(i)] = "v";
    return json{{"events", {{{"id", "e"}, {"name", "x"}, {"params", params}, {"time", 1}}}}}.dump();
  }();
  auto event = [](const std::string& fields) { return R"({"events":[{)" + fields + "}]}"; };
  struct Case {
    std::string path, body;
    int status;
  };
  const std::vector<Case> cases = {
      {"/v1/players", "{", 400},
      {"/v1/players", "[]", 400},
      {"/v1/players", R"("name")", 400},
      {"/v1/players", R"({"name":5})", 400},
      {"/v1/players", R"({"name":""})", 400},
      {"/v1/players", R"({"name":")" + longName + R"("})", 400},
      {"/v1/players", R"({"name":"a\u0000b"})", 400},
      {"/v1/players", R"({"name":"two\nlines"})", 400},
      {"/v1/players", "{\"name\":\"\xff\xfe\"}", 400},
      {"/v1/players", deep, 400},
      {"/v1/scores/totallevels", R"({"value":"5"})", 400},
      {"/v1/scores/totallevels", R"({"value":5.5})", 400},
      {"/v1/scores/totallevels", R"({"value":-1})", 400},
      {"/v1/scores/totallevels", R"({"value":24941})", 400},
      {"/v1/scores/totallevels", R"({"value":1e400})", 400},
      {"/v1/scores/totallevels", R"({"value":18446744073709551615})", 400},
      {"/v1/scores/totallevels", R"({"value":-9223372036854775808})", 400},
      {"/v1/scores/totallevels", R"({"value":123456789012345678901234567890})", 400},
      {"/v1/scores/totallevels", R"({"value":null})", 400},
      {"/v1/scores/totallevels", R"({"value":[1]})", 400},
      {"/v1/scores/totallevels", R"({})", 400},
      {"/v1/scores/totallevels", "", 400},
      {"/v1/scores/totalscores", R"({"value":71})", 400},
      {"/v1/scores/nosuchboard", R"({"value":1})", 404},
      {"/v1/achievements/a.b", "{}", 400},
      {"/v1/achievements/" + std::string(65, 'a'), "{}", 400},
      {"/v1/achievements/x%27%3B--", "{}", 400},
      {"/v1/slots/default", R"({"base_revision":0,"data":"***"})", 400},
      {"/v1/slots/default", R"({"base_revision":0,"data":"QQ="})", 400},
      {"/v1/slots/default", R"({"base_revision":-1,"data":""})", 400},
      {"/v1/slots/default", R"({"base_revision":"0","data":""})", 400},
      {"/v1/slots/default", R"({"base_revision":0,"data":7})", 400},
      {"/v1/slots/default", R"({"base_revision":0})", 400},
      {"/v1/events", R"({"events":{}})", 400},
      {"/v1/events", manyEvents, 400},
      {"/v1/events", manyParams, 400},
      {"/v1/events", event(R"("id":"e","name":"Level_Start","time":1)"), 400},
      {"/v1/events", event(R"("id":"e 1","name":"x","time":1)"), 400},
      {"/v1/events", event(R"("id":"e","name":"x","time":-1)"), 400},
      {"/v1/events", event(R"("id":"e","name":"x","time":"now")"), 400},
      {"/v1/events", event(R"("id":"e","name":"x","time":1,"params":{"level":1})"), 400},
      {"/v1/events", event(R"("id":"e","name":"x","time":1,"params":{"level":")" + std::string(101, 'v') + R"("})"), 400},
      {"/v1/events", event(R"("id":"e","name":"x","time":1,"params":[])"), 400},
      {"/v1/events", R"({"events":[7]})", 400},
      {"/v1/link-codes/redeem", R"({"code":123456})", 400},
      {"/v1/link-codes/redeem", R"({})", 400},
      {"/v1/link-codes/redeem", R"({"code":"0OIL11"})", 404},
      {"/v1/link-codes/redeem", R"({"code":"' OR 1=1 --"})", 404},
  };
  for (const Case& c : cases) {
    // Sign-up routes allow ten at once per address: those cases come from addresses of their own.
    const bool signUp = c.path == "/v1/players" || c.path == "/v1/link-codes/redeem";
    Reply r = signUp ? toReply(anonymous()->Post(c.path.c_str(), c.body, "application/json")) : p.postText(c.path, c.body);
    expectJsonError(r, c.status, c.path + " " + c.body.substr(0, 80));
  }

  for (const char* query : {"top=0", "top=101", "top=abc", "top=-1", "top=1e2", "around=26", "top=99999999999999999999"}) {
    expectJsonError(p.get(std::string("/v1/leaderboards/totallevels?") + query), 400, query);
  }
  expectJsonError(p.get("/v1/leaderboards/%27%3B%20DROP%20TABLE%20scores"), 404, "board with SQL");
  expectJsonError(p.get("/v1/no/such/route"), 404, "unknown route");
  const std::vector<std::string> badForms = {
      "game=flumo&version=1&rate=9&resoluton=720x1280&level=0-0-0",
      "game=flumo&version=1&rate=4&resoluton=720by1280&level=0-0-0",
      "game=flumo&version=1&rate=4&resoluton=720x1280&level=0-0",
      "game=flumo&version=1&rate=4&resoluton=720x1280&level=0-0-0&text=not%20base64",
      "game=flumo%00&version=1&rate=4&resoluton=720x1280&level=0-0-0",
      "game=flumo&version=1&rate=4&resoluton=720x1280&level=0-0-0&request_id=a%20b",
      // Not UTF-8 (PostgreSQL would refuse to store it): overlong, a surrogate, past U+10FFFF, cut short.
      "game=%C0%AF&version=1&rate=4&resoluton=720x1280&level=0-0-0",
      "game=flumo&version=%ED%A0%80&rate=4&resoluton=720x1280&level=0-0-0",
      "game=%F4%90%80%80&version=1&rate=4&resoluton=720x1280&level=0-0-0",
      "game=ab%E2%82&version=1&rate=4&resoluton=720x1280&level=0-0-0",
  };
  for (const std::string& form : badForms)
    expectJsonError(p.postText("/feedback/index.php", form, "application/x-www-form-urlencoded"), 400, form);
  expectHealthy();
}

TEST_P(ApiHostile, SqlInEveryStringFieldStaysInert) {
  const std::vector<std::string> attacks = {"'; DROP TABLE players; --", "\" OR 1=1 --", "x'); DELETE FROM scores; --",
                                            "1; SELECT pg_sleep(5)"};
  for (const std::string& sql : attacks) {
    Player p = newPlayer(sql);
    ASSERT_EQ(p.post("/v1/session", json::object()).body["name"], sql);
    ASSERT_EQ(p.post("/v1/scores/totallevels", {{"value", 5}}).status, 200);
    json batch = {{"events", {{{"id", "e1"}, {"name", "level_start"}, {"params", {{"level", sql}, {sql.substr(0, 20), sql}}}, {"time", 1}}}}};
    EXPECT_EQ(p.post("/v1/events", batch).body["accepted"], 1) << sql;
    const std::string form = "game=" + percentEncode(sql) + "&version=" + percentEncode(sql) +
                             "&rate=5&resoluton=720x1280&level=1-2-3&text=" + percentEncode(base64(sql));
    Reply fb = p.postText("/feedback/index.php", form, "application/x-www-form-urlencoded");
    EXPECT_EQ(fb.status, 200) << form << " " << fb.text;
    expectJsonError(toReply(anonymous()->Post("/v1/link-codes/redeem", json{{"code", sql}}.dump(), "application/json")), 404,
                    sql);
  }
  Reply board = toReply(anonymous()->Get("/v1/leaderboards/totallevels?top=100"));
  ASSERT_EQ(board.body["top"].size(), attacks.size());
  for (const json& e : board.body["top"]) EXPECT_EQ(e["value"], 5);
  expectHealthy();
}

TEST_P(ApiHostile, BodiesOverTheLimitGet413) {
  Player p = newPlayer();
  const std::string big = R"({"events":[],"pad":")" + std::string(64 * 1024, 'x') + R"("})";
  expectJsonError(p.postText("/v1/events", big), 413, "events body over 64 KiB");
  expectJsonError(p.postText("/v1/players", big), 413, "player body over 64 KiB");
  const std::string overSlot(4608 * 1024 + 1, ' ');
  expectJsonError(p.postText("/v1/slots/default", overSlot), 413, "slot body over 4.5 MiB");
  const std::string threeMiB(3 * 1024 * 1024, '\x5a');
  expectJsonError(p.post("/v1/slots/default", {{"base_revision", 0}, {"data", base64(threeMiB + "abc")}}), 413,
                  "slot data over 3 MiB");
  Reply full = p.post("/v1/slots/default", {{"base_revision", 0}, {"data", base64(threeMiB)}});
  EXPECT_EQ(full.status, 200) << full.text;
  Reply back = p.get("/v1/slots/default");
  EXPECT_EQ(back.body["data"].get<std::string>().size(), base64(threeMiB).size());
  // The same keep-alive connection carries on after a refused body.
  EXPECT_EQ(p.post("/v1/session", json::object()).status, 200);
  expectHealthy();
}

TEST_P(ApiHostile, CorsOnlyForTheConfiguredOrigin) {
  auto client = anonymous();
  const httplib::Headers allowed = {{"Origin", "https://play.example"}}, other = {{"Origin", "https://evil.example"}};
  auto got = client->Get("/v1/health", allowed);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
  got = client->Get("/v1/health", other);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_FALSE(got->has_header("Access-Control-Allow-Origin"));

  httplib::Headers preflight = allowed;
  preflight.emplace("Access-Control-Request-Method", "POST");
  preflight.emplace("Access-Control-Request-Headers", "authorization, content-type");
  auto ok = client->Options("/v1/scores/totallevels", preflight);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 204);
  EXPECT_EQ(ok->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
  EXPECT_EQ(ok->get_header_value_count("Access-Control-Allow-Origin"), 1u) << "browsers refuse a second copy";
  EXPECT_NE(ok->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
  EXPECT_NE(ok->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
  auto refused = client->Options("/v1/scores/totallevels", other);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  EXPECT_FALSE(refused->has_header("Access-Control-Allow-Origin"));
}

INSTANTIATE_TEST_SUITE_P(Storage, ApiHostile, testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

// Rate limits are the same on either store: SQLite only.
class ApiFlood : public ApiTest {};

TEST_P(ApiFlood, TenThousandRequestsFromOneAddressAreLimitedAndOthersAreServed) {
  const std::string flooder = freshSource();
  auto client = anonymous(flooder);
  int served = 0, created = 0, limited = 0, other = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10000; ++i) {
    const bool signUp = i % 2 == 0;
    auto r = signUp ? client->Post("/v1/players", "{}", "application/json") : client->Get("/v1/health");
    if (!r) {
      ++other;
    } else if (r->status == 200 || r->status == 201) {
      ++(signUp ? created : served);
    } else if (r->status == 429) {
      ++limited;
      if (limited == 1) {
        EXPECT_GE(std::atoi(r->get_header_value("Retry-After").c_str()), 1);
      }
    } else {
      ++other;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(other, 0);
  // 200 at once, then 50 a second, for all requests of the address; player creation also has a
  // tighter limit of its own (10 at once, then 1 a second).
  EXPECT_GE(served + created, 100);
  EXPECT_LE(served + created, 200 + 50 * seconds + 10);
  EXPECT_GE(created, 10);
  EXPECT_LE(created, 10 + seconds + 1);
  EXPECT_EQ(served + created + limited, 10000);
  EXPECT_LT(seconds, 20);

  // The flooder stays limited (its bucket refills at 50 a second, so a few calls may get through on a
  // slow machine) while everyone else is served.
  int stillServed = 0, stillLimited = 0;
  const auto againStart = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) {
    const Reply r = toReply(client->Get("/v1/health"));
    stillServed += r.status == 200;
    if (r.status == 429 && stillLimited++ == 0) expectJsonError(r, 429, "the flooder is still limited");
  }
  const double againSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - againStart).count();
  EXPECT_EQ(stillServed + stillLimited, 100);
  EXPECT_LE(stillServed, 50 * againSeconds + 2) << againSeconds << " s";
  Player bystander = newPlayer();
  EXPECT_EQ(bystander.post("/v1/session", json::object()).status, 200);

  // One token used from two addresses: the token's own bucket (100 at once) is what limits it.
  Player shared = newPlayer();
  Player second{clientFrom(server->port(), freshSource()), shared.id, shared.token};
  int tokenLimited = 0;
  const auto tokenStart = std::chrono::steady_clock::now();
  for (int i = 0; i < 80; ++i) {
    tokenLimited += shared.post("/v1/session", json::object()).status == 429;
    tokenLimited += second.post("/v1/session", json::object()).status == 429;
  }
  // 100 at once, then 20 a second: on a busy machine the calls take longer and more get through.
  const double tokenSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tokenStart).count();
  EXPECT_GE(tokenLimited, 160 - (100 + 20 * tokenSeconds) - 2) << tokenSeconds << " s";
  EXPECT_EQ(newPlayer().post("/v1/session", json::object()).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Storage, ApiFlood, testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace apitest
