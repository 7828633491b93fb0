// The online clients' files, without a server: the outbox and the analytics queue across a
// killed run, the queue's batches and compaction, and the account file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/io/file_io.h"
#include "platform/online_event_queue.h"
#include "platform/online_json.h"
#include "platform/online_outbox.h"
#include "platform/online_session.h"
#include "test_support.h"

namespace {

using platform::EventQueue;
using platform::OnlineOutbox;
namespace oj = platform::online_json;

class OnlineFilesTest : public flumo_test::DataDirTest {
 protected:
  std::string read(const std::string& name) {
    auto bytes = engine::readWholeFile(path(name));
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
  }
  void appendRaw(const std::string& name, const std::string& text) {
    std::ofstream(path(name), std::ios::app | std::ios::binary) << text;
  }
};

TEST_F(OnlineFilesTest, OutboxKeepsTheBestScorePerBoardAndSurvivesARestart) {
  {
    OnlineOutbox box(path("outbox"));
    EXPECT_TRUE(box.addScore("totalscores", 40));
    EXPECT_TRUE(box.addScore("totallevels", 9));
    EXPECT_FALSE(box.addScore("totalscores", 30));  // not better: nothing changes
    EXPECT_TRUE(box.addAchievement("achMainLazyWorker"));
    EXPECT_FALSE(box.addAchievement("achMainLazyWorker"));
    EXPECT_FALSE(box.addAchievement("bad name"));
    // The process dies here: every change is already on disk.
  }
  OnlineOutbox box(path("outbox"));
  EXPECT_EQ(box.size(), 3u);
  EXPECT_EQ(box.scores().at("totalscores"), 40);
  // Achievements first, then the boards by name, so "totallevels" (which bounds the score the
  // server accepts) goes before "totalscores".
  std::vector<std::string> order;
  while (auto item = box.next()) {
    order.push_back(item->name);
    box.remove(*item);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"achMainLazyWorker", "totallevels", "totalscores"}));
  EXPECT_TRUE(OnlineOutbox(path("outbox")).empty());
}

TEST_F(OnlineFilesTest, AConfirmedScoreLeavesOnlyIfNoBetterOneCameMeanwhile) {
  OnlineOutbox box(path("outbox"));
  box.addScore("totalscores", 40);
  auto sent = box.next();
  ASSERT_TRUE(sent);
  box.addScore("totalscores", 55);  // earned while 40 was on its way
  box.remove(*sent);
  ASSERT_EQ(box.size(), 1u);
  EXPECT_EQ(OnlineOutbox(path("outbox")).scores().at("totalscores"), 55);
}

TEST_F(OnlineFilesTest, OutboxSkipsLinesItCannotRead) {
  appendRaw("outbox", "achievement achMainNOSB\nscore totallevels\nscore ../x 5\ngarbage\nscore totalscores 12\n");
  OnlineOutbox box(path("outbox"));
  EXPECT_EQ(box.achievements().size(), 1u);
  EXPECT_EQ(box.scores().size(), 1u);
  EXPECT_EQ(box.scores().at("totalscores"), 12);
}

TEST_F(OnlineFilesTest, QueueSurvivesATornLineAndNeverRepeatsAnIdAcrossRuns) {
  std::vector<std::string> ids;
  {
    EventQueue run1(path("q.jsonl"));
    ids.push_back(run1.append("level_start", {{"level", "0"}}, 100));
    ids.push_back(run1.append("level_end", {{"level", "0"}}, 101));
  }
  // A run killed in the middle of an append leaves half a line without its newline.
  appendRaw("q.jsonl", "{\"id\":\"dead-1\",\"name\":\"lev");
  EventQueue run2(path("q.jsonl"));
  ids.push_back(run2.append("level_start", {{"level", "1"}}, 102));

  std::vector<platform::QueuedEvent> all = run2.oldest(100, 1 << 20);
  std::vector<std::string> got;
  for (const auto& e : all) got.push_back(e.id);
  EXPECT_EQ(got, ids);
  EXPECT_NE(ids[0].substr(0, ids[0].find('-')), ids[2].substr(0, ids[2].find('-')));
  auto last = oj::parseObject(all.back().json);
  ASSERT_TRUE(last);
  EXPECT_EQ((*last)["name"], "level_start");
  EXPECT_EQ((*last)["params"]["level"], "1");
  EXPECT_EQ((*last)["time"], 102);
  // The compaction drops the torn line with the sent ones.
  EXPECT_TRUE(run2.drop({ids[0], ids[1]}));
  EXPECT_EQ(read("q.jsonl"), all.back().json + "\n");
}

TEST_F(OnlineFilesTest, BatchesStopAtTheCountOrTheSizeAndCompactionKeepsLaterEvents) {
  EventQueue q(path("q.jsonl"), "run");
  for (int i = 0; i < 12; ++i) q.append("level_start", {{"level", std::to_string(i)}}, 1);
  auto batch = q.oldest(5, 1 << 20);
  ASSERT_EQ(batch.size(), 5u);
  EXPECT_EQ(batch[0].id, "run-1");
  EXPECT_EQ(batch[4].id, "run-5");
  const std::size_t line = batch[0].json.size() + 1;
  EXPECT_EQ(q.oldest(100, 3 * line + 1).size(), 3u);
  EXPECT_EQ(q.oldest(100, 1).size(), 1u);  // one event always goes, whatever its size

  // Events logged while the batch was on its way stay after it is dropped.
  q.append("app_open", {}, 2);
  std::vector<std::string> sent;
  for (const auto& e : batch) sent.push_back(e.id);
  ASSERT_TRUE(q.drop(sent));
  auto rest = q.oldest(100, 1 << 20);
  ASSERT_EQ(rest.size(), 8u);
  EXPECT_EQ(rest.front().id, "run-6");
  EXPECT_EQ(rest.back().id, "run-13");

  // The body is the server's {"events": [...]}, byte for byte the lines.
  auto body = oj::parseObject(EventQueue::body(rest));
  ASSERT_TRUE(body);
  ASSERT_EQ((*body)["events"].size(), 8u);
  EXPECT_EQ((*body)["events"][7]["name"], "app_open");
}

TEST_F(OnlineFilesTest, EventsAreBroughtWithinTheServersLimits) {
  EventQueue q(path("q.jsonl"), "r");
  EXPECT_EQ(q.append("Level-Start", {}, 1), "");
  EXPECT_EQ(q.append(std::string(41, 'a'), {}, 1), "");
  platform::AnalyticsParams params;
  for (int i = 0; i < 30; ++i) params["k" + std::to_string(100 + i)] = "v";
  params[std::string(41, 'k')] = "too long a key";
  params["a_text"] = std::string(99, 'x') + "\xC3\xA9\xC3\xA9" + "tail";  // 99 + two 2-byte letters
  params["bad_bytes"] = "\xFF\xFE";
  ASSERT_EQ(q.append("spend_virtual_currency", params, 1), "r-1");
  auto j = oj::parseObject(q.oldest(1, 1 << 20).at(0).json);
  ASSERT_TRUE(j);
  const auto& p = (*j)["params"];
  EXPECT_EQ(p.size(), 25u);
  EXPECT_FALSE(p.contains(std::string(41, 'k')));
  EXPECT_EQ(p["a_text"], std::string(99, 'x') + "\xC3\xA9");
  EXPECT_EQ(p["bad_bytes"], "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(OnlineFilesTest, AccountFileIsPrivateAndKeepsOneEntryPerServer) {
  platform::OnlineSession a("http://127.0.0.1:9001");
  EXPECT_FALSE(a.hasAccount());
  const std::string tokenA(64, 'a'), tokenB(64, 'b');
  ASSERT_TRUE(a.replaceAccount("player-a", tokenA));
  EXPECT_FALSE(a.replaceAccount("bad id!", tokenA));
  EXPECT_FALSE(a.replaceAccount("player-a", "short"));
  struct stat st{};
  ASSERT_EQ(::stat(platform::OnlineSession::accountPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  platform::OnlineSession b("https://games.example:443");
  ASSERT_TRUE(b.replaceAccount("player-b", tokenB));
  // A later run reads both back, each for its own server only.
  platform::OnlineSession a2("http://127.0.0.1:9001"), b2("https://games.example:443"), c("http://127.0.0.1:9002");
  EXPECT_EQ(a2.playerId(), "player-a");
  EXPECT_EQ(b2.playerId(), "player-b");
  EXPECT_FALSE(c.hasAccount());
  // A refused token goes; the other server's stays.
  a2.tokenRefused(a2.accountGeneration());
  EXPECT_FALSE(platform::OnlineSession("http://127.0.0.1:9001").hasAccount());
  EXPECT_EQ(platform::OnlineSession("https://games.example:443").playerId(), "player-b");
  // The token is nowhere in the log.
  EXPECT_EQ(engine::capturedLog().find(tokenA), std::string::npos);
  EXPECT_EQ(engine::capturedLog().find(tokenB), std::string::npos);
}

TEST(OnlineServicesUrl, OnlySchemeHostAndPortAreTaken) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://127.0.0.1:8095", "http://127.0.0.1:8095"},
      {"https://games.example/", "https://games.example"},
      {"http://[::1]:8095", "http://[::1]:8095"},
      {"ftp://games.example", ""},
      {"games.example", ""},
      {"http://", ""},
      {"http://games.example/v1", ""},
      {"http://user:pw@games.example", ""},
      {"http://games.example?x=1", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(platform::normaliseServicesUrl(in), out) << in;
}

}  // namespace
