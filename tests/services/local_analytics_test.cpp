// The desktop analytics client's log file: one valid JSON object per call, appended in order.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include <fstream>
#include <string>
#include <vector>

#include "platform/local_analytics.h"
#include "test_support.h"

namespace {

class LocalAnalyticsTest : public flumo_test::DataDirTest {
 protected:
  std::vector<std::string> lines() const {
    std::ifstream in(path("analytics.jsonl"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The text after the "time" field, which is the only part that depends on the clock.
  static std::string body(const std::string& line) { return line.substr(line.find(",\"kind\"")); }
};

TEST_F(LocalAnalyticsTest, EachCallAppendsOneLine) {
  platform::LocalAnalytics client;
  client.init();
  client.logEvent("level_start", {{"level_name", "1-1-1"}, {"level", "0"}});
  client.setScreenName("Menu", "MainMenu");
  client.setUserProperty("screen_resolution", "1080x2340");
  client.setUserId("local-00ff");
  client.logEvent("app_open", {});

  auto got = lines();
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0].rfind("{\"time\":", 0), 0u);
  EXPECT_EQ(body(got[0]), ",\"kind\":\"start\"}");
  EXPECT_EQ(body(got[1]), ",\"kind\":\"event\",\"name\":\"level_start\",\"params\":{\"level\":\"0\",\"level_name\":\"1-1-1\"}}");
  EXPECT_EQ(body(got[2]), ",\"kind\":\"screen\",\"name\":\"Menu\",\"class\":\"MainMenu\"}");
  EXPECT_EQ(body(got[3]), ",\"kind\":\"user_property\",\"name\":\"screen_resolution\",\"value\":\"1080x2340\"}");
  EXPECT_EQ(body(got[4]), ",\"kind\":\"user_id\",\"id\":\"local-00ff\"}");
  EXPECT_EQ(body(got[5]), ",\"kind\":\"event\",\"name\":\"app_open\",\"params\":{}}");

  // A second client (the next run) appends rather than replacing.
  platform::LocalAnalytics next;
  next.logEvent("app_open", {});
  EXPECT_EQ(lines().size(), 7u);
}

// A full disk, played by a file-size limit: the write of the next line stops after `room` bytes.
TEST_F(LocalAnalyticsTest, AnAppendThatFailsHalfWayLeavesTheFileAsItWas) {
  platform::LocalAnalytics client;
  client.init();
  const auto size = [&] { return std::filesystem::file_size(path("analytics.jsonl")); };
  const std::uintmax_t start = size();
  const std::string name(40, 'e');
  struct Case {
    std::uintmax_t room;
    bool lands;
  } cases[] = {{0, false}, {1, false}, {30, false}, {70, false}, {1000, true}};
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  std::uintmax_t expected = start;
  for (const Case& c : cases) {
    struct rlimit limit = old;
    limit.rlim_cur = static_cast<rlim_t>(expected + c.room);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    client.logEvent(name, {{"k", "v"}});
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    if (c.lands) expected = size();
    EXPECT_EQ(size(), expected) << "room " << c.room;
  }
  std::signal(SIGXFSZ, oldHandler);
  // The next session's first event starts a line of its own.
  platform::LocalAnalytics next;
  next.logEvent("app_open", {});
  auto got = lines();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(body(got[1]), ",\"kind\":\"event\",\"name\":\"" + name + "\",\"params\":{\"k\":\"v\"}}");
  EXPECT_EQ(body(got[2]), ",\"kind\":\"event\",\"name\":\"app_open\",\"params\":{}}");
}

TEST(JsonQuote, EscapesWhatJsonRequiresAndRepairsBadUtf8) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nbreak\t\x01", "\"line\\u000abreak\\u0009\\u0001\""},
      {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},
      {"bad\xFF", "\"bad\xEF\xBF\xBD\""},
      {"cut\xE2\x82", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"overlong\xC0\xAF", "\"overlong\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::jsonQuote(c.in), c.out) << c.in;
}

}  // namespace
