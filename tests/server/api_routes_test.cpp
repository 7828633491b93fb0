// The main path of every route, against the real server on each storage backend.
#include <signal.h>

#include <set>

#include "server/store/store.h"

#include "tests/server/api_fixture.h"

namespace apitest {
namespace {

using nlohmann::json;

class ApiRoutes : public ApiTest {};

TEST_P(ApiRoutes, PlayersSignInWithTheirToken) {
  Player ann = newPlayer("Ann");
  ASSERT_FALSE(ann.token.empty());
  EXPECT_EQ(ann.token.size(), 64u);
  EXPECT_EQ(ann.token.find_first_not_of("0123456789abcdef"), std::string::npos);
  Reply r = ann.post("/v1/session", json::object());
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body["player_id"], ann.id);
  EXPECT_EQ(r.body["name"], "Ann");

  Player nameless = newPlayer();
  r = nameless.post("/v1/session", json::object());
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.body["name"].is_null());
  EXPECT_NE(nameless.id, ann.id);
  EXPECT_NE(nameless.token, ann.token);
}

TEST_P(ApiRoutes, AchievementUnlockIsASetInsert) {
  Player p = newPlayer();
  const std::int64_t before = std::time(nullptr);
  EXPECT_EQ(p.post("/v1/achievements/ach_first-house", json::object()).body, (json{{"id", "ach_first-house"}, {"newly", true}}));
  EXPECT_EQ(p.post("/v1/achievements/ach_first-house", json::object()).body["newly"], false);
  p.post("/v1/achievements/ach_2", json::object());
  Reply list = p.get("/v1/achievements");
  ASSERT_EQ(list.status, 200);
  std::set<std::string> ids;
  for (const json& a : list.body["achievements"]) {
    ids.insert(a["id"].get<std::string>());
    EXPECT_GE(a["unlocked_at"].get<std::int64_t>(), before - 1);
  }
  EXPECT_EQ(ids, (std::set<std::string>{"ach_first-house", "ach_2"}));
  EXPECT_EQ(list.body["achievements"].size(), 2u);
}

TEST_P(ApiRoutes, ScoresKeepTheBestAndRankWithSharedTies) {
  Player a = newPlayer("A"), b = newPlayer("B"), c = newPlayer(), d = newPlayer("D");
  EXPECT_EQ(a.post("/v1/scores/totallevels", {{"value", 10}}).body,
            (json{{"board", "totallevels"}, {"value", 10}, {"rank", 1}, {"improved", true}}));
  EXPECT_EQ(b.post("/v1/scores/totallevels", {{"value", 30}}).body["rank"], 1);
  EXPECT_EQ(c.post("/v1/scores/totallevels", {{"value", 10}}).body["rank"], 2);  // tied with A
  Reply lower = a.post("/v1/scores/totallevels", {{"value", 4}});
  EXPECT_EQ(lower.body["value"], 10);
  EXPECT_EQ(lower.body["improved"], false);
  EXPECT_EQ(lower.body["rank"], 2);

  Reply board = c.get("/v1/leaderboards/totallevels?top=10&around=1");
  ASSERT_EQ(board.status, 200) << board.text;
  const json& top = board.body["top"];
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0], (json{{"rank", 1}, {"player_id", b.id}, {"name", "B"}, {"value", 30}}));
  EXPECT_EQ(top[1]["player_id"], a.id);  // reached 10 before C did
  EXPECT_EQ(top[2], (json{{"rank", 2}, {"player_id", c.id}, {"name", nullptr}, {"value", 10}}));
  EXPECT_EQ(board.body["me"], top[2]);
  ASSERT_EQ(board.body["around"].size(), 2u);  // A above, C itself, nobody below
  EXPECT_EQ(board.body["around"][0]["player_id"], a.id);

  Reply anonymous = toReply(this->anonymous()->Get("/v1/leaderboards/totallevels?top=1"));
  EXPECT_EQ(anonymous.body["top"].size(), 1u);
  EXPECT_TRUE(anonymous.body["around"].empty());
  EXPECT_TRUE(anonymous.body["me"].is_null());
  EXPECT_TRUE(d.get("/v1/leaderboards/totallevels").body["me"].is_null());  // no score yet

  // A finished level adds at most 35: the score board is bounded by the player's level count.
  EXPECT_EQ(b.post("/v1/scores/totalscores", {{"value", 35 * 30}}).status, 200);
  EXPECT_EQ(b.post("/v1/scores/totalscores", {{"value", 35 * 30 + 1}}).status, 400);
  EXPECT_EQ(d.post("/v1/scores/totalscores", {{"value", 1}}).status, 400);
  EXPECT_EQ(d.post("/v1/scores/totalscores", {{"value", 0}}).status, 200);
  EXPECT_EQ(d.post("/v1/scores/totallevels", {{"value", 24940}}).status, 200);
}

TEST_P(ApiRoutes, CloudSlotSavesOnTheRevisionItReplaces) {
  Player p = newPlayer();
  EXPECT_EQ(p.get("/v1/slots/default").body, (json{{"revision", 0}, {"data", ""}}));
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += char(i);
  const std::string encoded = base64(bytes);
  EXPECT_EQ(p.post("/v1/slots/default", {{"base_revision", 0}, {"data", encoded}}).body, (json{{"revision", 1}}));

  // A second device still on revision 0 loses and learns the current revision.
  Reply stale = p.post("/v1/slots/default", {{"base_revision", 0}, {"data", "AAAA"}});
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.body, (json{{"error", "conflict"}, {"revision", 1}}));
  EXPECT_EQ(p.get("/v1/slots/default").body, (json{{"revision", 1}, {"data", encoded}}));

  EXPECT_EQ(p.post("/v1/slots/default", {{"base_revision", 1}, {"data", "AAAA"}}).body["revision"], 2);
  EXPECT_EQ(p.get("/v1/slots/default").body["data"], "AAAA");
}

TEST_P(ApiRoutes, LinkCodeSignsAnotherDeviceInAsTheSamePlayer) {
  Player p = newPlayer("Traveller");
  ASSERT_EQ(p.post("/v1/slots/default", {{"base_revision", 0}, {"data", "cHJvZ3Jlc3M="}}).status, 200);
  Reply first = p.post("/v1/link-codes", json::object());
  EXPECT_EQ(first.status, 201);
  Reply second = p.post("/v1/link-codes", json::object());  // revokes the first
  ASSERT_EQ(second.status, 201);
  EXPECT_EQ(second.body["expires_in"], 600);
  const std::string code = second.body["code"];
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_not_of("ABCDEFGHJKMNPQRSTUVWXYZ23456789"), std::string::npos);

  auto device = anonymous();
  auto redeem = [&](const std::string& typed) {
    return toReply(device->Post("/v1/link-codes/redeem", json{{"code", typed}}.dump(), "application/json"));
  };
  if (first.body["code"] != code) {
    EXPECT_EQ(redeem(first.body["code"]).status, 404);
  }
  std::string lower = code;
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  Reply linked = redeem(lower);
  ASSERT_EQ(linked.status, 200) << linked.text;
  EXPECT_EQ(linked.body["player_id"], p.id);
  Player other{clientFrom(server->port(), freshSource()), p.id, linked.body["token"]};
  EXPECT_NE(other.token, p.token);
  EXPECT_EQ(other.post("/v1/session", json::object()).body["player_id"], p.id);
  EXPECT_EQ(other.get("/v1/slots/default").body, (json{{"revision", 1}, {"data", "cHJvZ3Jlc3M="}}));
  EXPECT_EQ(p.post("/v1/session", json::object()).status, 200);  // the first device stays signed in
  EXPECT_EQ(redeem(code).status, 404);                            // one use
}

TEST_P(ApiRoutes, EventBatchesCountOnlyNewIds) {
  Player p = newPlayer();
  json batch = {{"events",
                 {{{"id", "e1"}, {"name", "level_start"}, {"params", {{"level", "1"}}}, {"time", 1800000000}},
                  {{"id", "e2"}, {"name", "level_end"}, {"params", {{"level", "1"}, {"success", "1"}}}, {"time", 1800000060}},
                  {{"id", "e3"}, {"name", "app_open"}, {"params", json::object()}, {"time", 1800000100}}}}};
  EXPECT_EQ(p.post("/v1/events", batch).body, (json{{"accepted", 3}}));
  EXPECT_EQ(p.post("/v1/events", batch).body, (json{{"accepted", 0}}));  // a resent batch
  batch["events"].push_back({{"id", "e4"}, {"name", "app_open"}, {"params", json::object()}, {"time", 1800000200}});
  EXPECT_EQ(p.post("/v1/events", batch).body, (json{{"accepted", 1}}));
  // Ids are per player: another player's "e1" is new.
  EXPECT_EQ(newPlayer().post("/v1/events", batch).body, (json{{"accepted", 4}}));
}

TEST_P(ApiRoutes, FeedbackTakesTheGamesForm) {
  auto client = anonymous();
  // The body exactly as the game's feedback dialog builds it (comment "Nice game!" in Base64).
  const std::string form = "game=flumo&version=Mar%2013%202021&rate=4&resoluton=720x1280&level=12-4-6&text=TmljZSBnYW1lIQ%3D%3D";
  auto sent = client->Post("/feedback/index.php", form, "application/x-www-form-urlencoded");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->status, 200);
  EXPECT_EQ(sent->body, "ok");
  EXPECT_EQ(client->Post("/feedback/index.php", "game=flumo&version=Mar%2013%202021&rate=3&resoluton=1080x2340&level=0-0-0",
                         "application/x-www-form-urlencoded")->status, 200);  // no comment: no text field
  EXPECT_EQ(client->Post("/feedback/index.php", "game=flumo&version=%C3%A9t%C3%A9%20%F0%9F%8C%8A&rate=5&resoluton=720x1280&level=0-0-1",
                         "application/x-www-form-urlencoded")->status, 200);  // UTF-8 beyond ASCII is kept
  for (int i = 0; i < 2; ++i)  // a retried post with its request id is still "ok"
    EXPECT_EQ(client->Post("/feedback/index.php", form + "&request_id=fb-123", "application/x-www-form-urlencoded")->status, 200);
  Reply missing = toReply(client->Post("/feedback/index.php", "game=flumo&rate=4", "application/x-www-form-urlencoded"));
  EXPECT_EQ(missing.status, 400);
  EXPECT_TRUE(missing.body["error"].is_string());

  // It was stored: with the server stopped, the store itself knows the request id.
  client.reset();
  ASSERT_EQ(server->stop(SIGTERM), 0);
  auto store = storage[0] == "--data" ? server::openSqliteStore(storage[1]) : server::openPostgresStore(storage[1], 1);
  server::Feedback again;
  again.requestId = "fb-123";
  EXPECT_FALSE(store->addFeedback(again));
  again.requestId = "fb-never-sent";
  EXPECT_TRUE(store->addFeedback(again));
}

TEST_P(ApiRoutes, PageListsBothBoardsEscaped) {
  Player hacker = newPlayer("<script>alert(1)</script>"), plain = newPlayer();
  hacker.post("/v1/scores/totallevels", {{"value", 7}});
  plain.post("/v1/scores/totallevels", {{"value", 3}});
  plain.post("/v1/scores/totalscores", {{"value", 96}});
  auto page = anonymous()->Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page->body.find("<script"), std::string::npos);
  EXPECT_NE(page->body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page->body.find(plain.id), std::string::npos);  // no name: the id stands in
  EXPECT_NE(page->body.find(">96<"), std::string::npos);
  EXPECT_EQ(page->body.find(plain.token), std::string::npos);

  Reply health = toReply(anonymous()->Get("/v1/health"));
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, (json{{"ok", true}, {"storage", GetParam() == Backend::Sqlite ? "sqlite" : "postgresql"}}));
}

INSTANTIATE_TEST_SUITE_P(Storage, ApiRoutes, testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace apitest
