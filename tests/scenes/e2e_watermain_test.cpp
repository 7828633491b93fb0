// The water-main game through the built game, headless and scripted: a progress file with the game
// pending, the menu's Play opens it, the countdown runs out untouched, the finish tap opens the
// house map; the progress file then has nothing pending and the coin paid exactly when the game
// reported one. The back key in the intro keeps the game pending for the next Play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenes/e2e_support.h"

namespace {

using e2e::jsonField;
using e2e::TempDir;

// A text field of one line of the analytics log ({"kind":"screen","name":"Menu",...}).
std::string logField(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":\"";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size();
  return line.substr(from, line.find('"', from) - from);
}

// The analytics log's screens and events in order ("screen:Menu", "event:earn_virtual_currency").
std::vector<std::string> analyticsTrail(const TempDir& dir) {
  std::vector<std::string> trail;
  std::ifstream in(dir.file("analytics.jsonl"));
  for (std::string line; std::getline(in, line);) {
    const std::string kind = logField(line, "kind");
    if (kind == "screen" || kind == "event") trail.push_back(kind + ":" + logField(line, "name"));
  }
  return trail;
}

// A progress file with these fields, the game run with the script, the file's fields after.
std::string playFrom(const TempDir& dir, const std::string& fields, const std::string& script) {
  EXPECT_TRUE(std::filesystem::exists(e2e::kFlumo));
  e2e::writeProgress(dir, fields);
  e2e::runGame(dir, script);
  return e2e::prefsJson(dir);
}

TEST(EndToEnd, WaterMainFromTheMenuToTheHouseMap) {
  const std::string play = "tap " + e2e::point(e2e::playButtonPoint()) + "\n";
  TempDir dir;
  // Play, a 2 s transition, 45.5 s of game; the tap is taken at once after the end.
  const std::string json = playFrom(dir, "pendingBonus=1 coins=2",
                                    "wait 2\n" + play + "wait 49\nshot ended\ntap 180 100\nwait 2\nshot map\nquit\n");
  const std::vector<std::string> trail = analyticsTrail(dir);
  const std::vector<std::string> screens = [&] {
    std::vector<std::string> s;
    for (const auto& t : trail)
      if (t.rfind("screen:", 0) == 0) s.push_back(t);
    return s;
  }();
  EXPECT_EQ(screens, (std::vector<std::string>{"screen:Menu", "screen:DisasterWater", "screen:Pack"}));
  const bool paid = std::find(trail.begin(), trail.end(), "event:earn_virtual_currency") != trail.end();
  EXPECT_EQ(jsonField(json, "valid"), "true") << json;
  EXPECT_EQ(jsonField(json, "pendingBonus"), "0") << json;
  EXPECT_EQ(jsonField(json, "coins"), paid ? "3" : "2") << json;
  EXPECT_TRUE(std::filesystem::exists(dir.file("map.png")));
}

TEST(EndToEnd, WaterMainBackKeyKeepsItPendingForTheNextPlay) {
  const std::string play = "tap " + e2e::point(e2e::playButtonPoint()) + "\n";
  TempDir dir;
  const std::string json =
      playFrom(dir, "pendingBonus=1 coins=2", "wait 2\n" + play + "wait 8\nkey back\nwait 2\n" + play + "wait 4\nquit\n");
  const std::vector<std::string> trail = analyticsTrail(dir);
  EXPECT_EQ(std::count(trail.begin(), trail.end(), "screen:DisasterWater"), 2);
  EXPECT_EQ(jsonField(json, "pendingBonus"), "1") << json;
  EXPECT_EQ(jsonField(json, "coins"), "2") << json;
}

}  // namespace
