// The analytics events as the client receives them: names, parameters, text values.
#include <gtest/gtest.h>

#include <memory>

#include "core/prefs.h"
#include "platform/recording_analytics.h"
#include "services/analytics.h"

namespace {

using platform::AnalyticsCall;
using platform::AnalyticsParams;

// Gives every test a default record in the global prefsCrypted, which the fb functions read for
// the current level, and a recording client whose list of calls the test then inspects. Both are
// set up anew for each test, so no position or call carries over.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override { prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord()); }
  void TearDown() override { prefsCrypted.reset(); }
  // Takes zero-based indices, while the reported names count from one: at(6, 2, 3) is reported as
  // "7-3-4".
  void at(int pack, int system, int level) {
    prefsCrypted->currentPack = static_cast<std::uint16_t>(pack);
    prefsCrypted->currentSystem = static_cast<std::uint16_t>(system);
    prefsCrypted->currentLevel = static_cast<std::uint16_t>(level);
  }
  // Checks that exactly one call was made since the last clear, returns a copy and empties the
  // list, so it can be used again in a loop. With no call it returns a default AnalyticsCall,
  // because back() on an empty vector is undefined.
  AnalyticsCall only() {
    EXPECT_EQ(client.calls.size(), 1u);
    AnalyticsCall c = client.calls.empty() ? AnalyticsCall{} : client.calls.back();
    client.clear();
    return c;
  }

  platform::RecordingAnalytics client;
  // Declared after client because it is built from it; members are destroyed in reverse order, so
  // the installation ends while client still exists.
  platform::ScopedAnalyticsClient installed{client};
};

TEST_F(AnalyticsTest, FirstLevelBeginsTheTutorialThenStartsLevelOneOneOne) {
  fbTutorialBegin();
  fbLevelStart();
  auto events = client.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "tutorial_begin");
  EXPECT_TRUE(events[0].params.empty());
  EXPECT_EQ(events[1].name, "level_start");
  EXPECT_EQ(events[1].params, (AnalyticsParams{{"level_name", "1-1-1"}, {"level", "0"}}));
}

// The number counts all levels before the position. Pack index p has p + 1 systems up to a limit
// of 7, with 7 levels each. For {6, 2, 3}, packs 0 to 5 hold 21 systems, so (21 + 2) * 7 + 3 =
// 164. For pack 511 it is (21 + 505 * 7 + 6) * 7 + 6 = 24940.
TEST_F(AnalyticsTest, LevelStartNamesAndNumbersTheCurrentPosition) {
  struct Case {
    int pack, system, level;
    const char* name;
    const char* number;
  } cases[] = {
      {6, 2, 3, "7-3-4", "164"}, {1, 1, 6, "2-2-7", "20"}, {5, 5, 6, "6-6-7", "146"}, {511, 6, 6, "512-7-7", "24940"},
  };
  for (const auto& c : cases) {
    at(c.pack, c.system, c.level);
    fbLevelStart();
    auto call = only();
    EXPECT_EQ(call.name, "level_start");
    EXPECT_EQ(call.params, (AnalyticsParams{{"level_name", c.name}, {"level", c.number}})) << c.name;
  }
  // With no record at all the event must still go out, with placeholders for the name and level 0.
  prefsCrypted.reset();
  fbLevelStart();
  EXPECT_EQ(only().params, (AnalyticsParams{{"level_name", "?-?-?"}, {"level", "0"}}));
}

TEST_F(AnalyticsTest, LevelEndDescribesTheLevelJustFinishedNotTheNextOne) {
  // The flow has already moved the record on to level 7 of the system when it reports.
  at(2, 2, 7);
  // The position comes from the arguments: (3 + 2) * 7 + 6 = 41. Reading the record instead would
  // give "3-3-8" and 42.
  fbLevelEnd(2, 2, 6);
  auto call = only();
  EXPECT_EQ(call.name, "level_end");
  EXPECT_EQ(call.params, (AnalyticsParams{{"level_name", "3-3-7"}, {"success", "1"}, {"level", "41"}}));
}

TEST_F(AnalyticsTest, CurrencyEventsCarryTheirAmountEvenWhenZero) {
  fbEarnCurrency(0);
  EXPECT_EQ(only().params, (AnalyticsParams{{"virtual_currency_name", "STAR"}, {"value", "0"}}));
  fbEarnCurrency(5);
  auto earn = only();
  EXPECT_EQ(earn.name, "earn_virtual_currency");
  EXPECT_EQ(earn.params.at("value"), "5");

  struct Case {
    // Kinds on either side of 0 to 2 still send the event with its amount; only the item name
    // falls back to "Unknown".
    int kind, amount;
    const char* item;
  } spends[] = {{0, 1, "Hint"}, {1, 3, "HL"}, {2, 120, "Unlock pack"}, {3, 7, "Unknown"}, {-1, 2, "Unknown"}};
  for (const auto& s : spends) {
    fbSpendCurrency(s.kind, s.amount);
    auto call = only();
    EXPECT_EQ(call.name, "spend_virtual_currency");
    EXPECT_EQ(call.params, (AnalyticsParams{{"virtual_currency_name", "STAR"},
                                            {"value", std::to_string(s.amount)},
                                            {"item_name", s.item}}));
  }
}

// Code 3 is a gap inside the table, so a plain range check on the code would not be enough. For
// screen calls the recorder keeps the class in value.
TEST_F(AnalyticsTest, ScreenViewsFollowTheTableAndUnknownCodesSayUnknown) {
  struct Case {
    int code;
    const char* name;
    const char* cls;
  } cases[] = {
      {0, "Menu", "MainMenu"},           {1, "Pack", "MainPack"},           {2, "Level", "MainGame"},
      {3, "unknown", "unknown"},         {4, "DisasterWater", "Disasters"}, {5, "DisasterBoiler", "Disasters"},
      {6, "DisasterTree", "Disasters"},  {7, "unknown", "unknown"},         {-1, "unknown", "unknown"},
      {1000, "unknown", "unknown"},
  };
  for (const auto& c : cases) {
    fbScreenView(c.code);
    auto call = only();
    EXPECT_EQ(call.kind, AnalyticsCall::Kind::Screen);
    EXPECT_EQ(call.name, c.name) << c.code;
    EXPECT_EQ(call.value, c.cls) << c.code;
  }
  fbRateApp(5);
  auto rate = only();
  EXPECT_EQ(rate.kind, AnalyticsCall::Kind::Screen);
  EXPECT_EQ(rate.name, "Rate5");
  EXPECT_EQ(rate.value, "Rate");
}

TEST_F(AnalyticsTest, StartSetsTheScreenResolution) {
  fbInit(1080, 2340);
  // Looks at the calls directly because only() accepts just one; the order matters too, with Init
  // before the property.
  ASSERT_EQ(client.calls.size(), 2u);
  EXPECT_EQ(client.calls[0].kind, AnalyticsCall::Kind::Init);
  EXPECT_EQ(client.calls[1].kind, AnalyticsCall::Kind::UserProperty);
  EXPECT_EQ(client.calls[1].name, "screen_resolution");
  EXPECT_EQ(client.calls[1].value, "1080x2340");
}

TEST_F(AnalyticsTest, ParameterlessEventsAndAchievements) {
  fbAppOpen();
  fbTutorialComplete();
  fbUnlockAchievement("achMainFirstDiff");
  auto events = client.events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "app_open");
  EXPECT_TRUE(events[0].params.empty());
  EXPECT_EQ(events[1].name, "tutorial_complete");
  EXPECT_EQ(events[2].name, "unlock_achievement");
  EXPECT_EQ(events[2].params, (AnalyticsParams{{"achievement_id", "achMainFirstDiff"}}));
}

// Indices are zero-based, and pack 2 has three systems of seven levels, so (2, 2, 6) is its very
// last level. The refused positions include the level before it, the same level number in an
// earlier system, and the first level after it.
TEST(TutorialComplete, OnlyTheLastLevelOfTheThirdHouseCompletesIt) {
  EXPECT_TRUE(completesTutorial(2, 2, 6));
  for (auto [p, s, l] : {std::tuple{2, 2, 5}, {2, 1, 6}, {3, 0, 0}, {1, 1, 6}, {3, 2, 6}, {0, 0, 0}})
    EXPECT_FALSE(completesTutorial(p, s, l)) << p << "-" << s << "-" << l;
}

}  // namespace
