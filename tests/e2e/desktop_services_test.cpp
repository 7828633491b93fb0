// The desktop game, headless, plays two levels against a real flumo-server: afterwards the server
// has the player's values on both leaderboards (the ones the progress file gives) and the cloud
// slot holds that progress. The game services are off on a fresh install; the test switches them
// on as the menu's button does, with the settings key "disablePlayServices" = 0 written before
// the run in the game's own settings file.
#include <fstream>
#include <string>

#include "core/level_number.h"
#include "engine/base/base64.h"
#include "engine/io/kv_store.h"
#include "tests/e2e/services_e2e.h"
#include "tests/scenes/e2e_support.h"

namespace {

using namespace e2e_services;

// The game's stored account on that server: player id and token.
ApiPlayer storedAccount(const e2e::TempDir& dir, const std::string& url) {
  const json file = json::parse(e2e::readText(dir.file("services-account")), nullptr, false);
  if (!file.is_object() || !file.contains("accounts") || !file["accounts"].contains(url)) return {};
  const json& a = file["accounts"][url];
  return {a.value("player_id", ""), a.value("token", "")};
}


// The one entry of that player on the board ("me" of the answer), as the server keeps it.
json entryOf(const std::string& url, const ApiPlayer& p, const std::string& board) {
  const Answer a = request(url, "GET", "/v1/leaderboards/" + board + "?top=10&around=0", p.token);
  EXPECT_EQ(a.status, 200) << a.text;
  return a.status == 200 && a.body.contains("me") ? a.body["me"] : json();
}

TEST(ServicesEndToEnd, DesktopGamePlaysTwoLevelsAgainstTheServer) {
  Server server;
  ASSERT_TRUE(server.started()) << server.process.error();
  e2e::TempDir dir;
  {
    engine::KeyValueStore settings(dir.file(engine::KeyValueStore::kFileName));
    settings.setInteger("disablePlayServices", 0);
    ASSERT_TRUE(settings.flush());
  }
  int status = -1;
  const std::string out = e2e::runWithErrors("FLUMO_SERVICES_URL=" + server.url() + " " + e2e::kFlumo +
                                                 " --headless --autoplay 2 --clock " + e2e::kClock + " --data-dir " +
                                                 dir.path,
                                             &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("autoplay: done; 2 levels"), std::string::npos) << out;

  const ApiPlayer player = storedAccount(dir, server.url());
  ASSERT_FALSE(player.token.empty()) << "no account for " << server.url() << " in services-account: " << out;
  const std::string prefs = e2e::prefsJson(dir);
  ASSERT_EQ(e2e::jsonField(prefs, "valid"), "true") << prefs;
  const int levels = getLevelNumByPackSystemLevel(std::stoi(e2e::jsonField(prefs, "currentPack")),
                                                  std::stoi(e2e::jsonField(prefs, "currentSystem")),
                                                  std::stoi(e2e::jsonField(prefs, "currentLevel")));
  EXPECT_GE(levels, 2) << prefs;

  const json onLevels = entryOf(server.url(), player, "totallevels"), onScores = entryOf(server.url(), player, "totalscores");
  ASSERT_TRUE(onLevels.is_object()) << "no totallevels entry: " << server.log();
  ASSERT_TRUE(onScores.is_object()) << "no totalscores entry: " << server.log();
  EXPECT_EQ(onLevels.value("player_id", ""), player.id);
  EXPECT_EQ(onLevels.value("value", -1), levels) << prefs;
  EXPECT_EQ(onScores.value("value", -1), std::stoi(e2e::jsonField(prefs, "score"))) << prefs;

  // The cloud slot holds the progress record the game has on disk.
  const Answer slot = request(server.url(), "GET", "/v1/slots/default", player.token);
  ASSERT_EQ(slot.status, 200) << slot.text;
  EXPECT_GE(slot.body.value("revision", 0), 1);
  const auto bytes = engine::base64Decode(slot.body.value("data", ""));
  ASSERT_TRUE(bytes.has_value()) << slot.text;
  std::ofstream(dir.file("cloud.ext"), std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                               static_cast<std::streamsize>(bytes->size()));
  const std::string cloud = e2e::run(e2e::kTool + " prefs show " + dir.file("cloud.ext"));
  EXPECT_EQ(e2e::jsonField(cloud, "valid"), "true") << cloud;
  for (const char* field : {"score", "currentPack", "currentSystem", "currentLevel", "coins"})
    EXPECT_EQ(e2e::jsonField(cloud, field), e2e::jsonField(prefs, field)) << field;
}

}  // namespace
