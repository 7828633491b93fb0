// The desktop game-services client: deferred answers, sign-in outcomes, what it keeps on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/file_io.h"
#include "platform/local_game_services.h"
#include "test_support.h"

namespace {

using platform::ConnectionStatus;

// Writes down every callback it gets.
struct Listener : platform::GameServicesListener {
  // One line of text per callback, in order of arrival. Comparing the whole list therefore also
  // catches extra, missing or reordered answers.
  std::vector<std::string> got;
  // Bytes of the latest load only; the text line holds just their count.
  std::vector<std::uint8_t> loaded;
  void onConnectionStatusChanged(ConnectionStatus s) override {
    got.push_back(std::string("status ") + platform::connectionStatusName(s));
  }
  void onAchievementUnlocked(const std::string& name, bool newly) override {
    got.push_back("unlocked " + name + (newly ? " new" : " again"));
  }
  void onAchievementUnlockError(const std::string& name, const std::string& error) override {
    got.push_back("unlockError " + name + ": " + error);
  }
  void onScoreSubmitted(const std::string& board, std::int64_t value, bool best) override {
    got.push_back("submitted " + board + " " + std::to_string(value) + (best ? " best" : ""));
  }
  void onScoreError(const std::string& board, const std::string& error) override {
    got.push_back("scoreError " + board + ": " + error);
  }
  void onGameDataSaved(bool ok, const std::string& error) override {
    got.push_back(std::string("saved ") + (ok ? "ok" : "failed: " + error));
  }
  void onGameDataLoaded(const std::vector<std::uint8_t>& data, const std::string& error) override {
    loaded = data;
    got.push_back("loaded " + std::to_string(data.size()) + (error.empty() ? "" : ": " + error));
  }
};

// Plays the part of the game's main loop. Clients post their answers to queue, runFrame delivers
// them to listener, and overlay contents land in shown. All clients made within one test use the
// same data folder, so a second client stands for the next run of the game.
class LocalGameServicesTest : public flumo_test::DataDirTest {
 protected:
  // A client on a hand-run queue: nothing is answered until runFrame().
  std::unique_ptr<platform::LocalGameServices> makeClient(bool failSignIn = false) {
    // Both callbacks capture the fixture, so a client must not outlive it; the tests hold their
    // clients in local variables.
    auto c = std::make_unique<platform::LocalGameServices>(
        [this](std::function<void()> f) { queue.push_back(std::move(f)); },
        [this](const platform::ServicesOverlayContent& content) { shown.push_back(content); }, failSignIn);
    c->setListener(&listener);
    c->init();
    return c;
  }
  void runFrame() {
    // Takes the whole queue before running it. An answer that posts another one then adds to the
    // next frame's queue instead of growing the vector being looped over. The clear() is there
    // because a moved-from vector has no guaranteed content.
    auto now = std::move(queue);
    queue.clear();
    for (auto& f : now) f();
  }
  // Drops the "status CONNECTED" line, so tests compare only the answers to their own requests.
  std::unique_ptr<platform::LocalGameServices> signedInClient() {
    auto c = makeClient();
    c->signIn(true);
    runFrame();
    listener.got.clear();
    return c;
  }

  std::vector<std::function<void()>> queue;
  std::vector<platform::ServicesOverlayContent> shown;
  Listener listener;
};

TEST_F(LocalGameServicesTest, SignInAnswersOnALaterFrameWithAStablePlayerId) {
  auto client = makeClient();
  client->signIn(true);
  // An answer given inside signIn() would already show here; callers may rely on it coming later.
  EXPECT_TRUE(listener.got.empty());
  EXPECT_FALSE(client->isSignedIn());
  runFrame();
  EXPECT_EQ(listener.got, std::vector<std::string>{"status CONNECTED"});
  ASSERT_TRUE(client->isSignedIn());
  std::string id = client->playerId();
  EXPECT_EQ(id.rfind("local-", 0), 0u);

  // A new client on the same folder must find the stored id rather than make up a new one.
  auto again = makeClient();
  again->signIn(false);
  runFrame();
  EXPECT_EQ(again->playerId(), id);
}

TEST_F(LocalGameServicesTest, FailingSignInReportsConnectionErrorAndStaysSignedOut) {
  auto client = makeClient(/*failSignIn=*/true);
  client->signIn(true);
  // Two calls before the frame give one status line, not two. Once that answer has been delivered,
  // the next signIn() starts a fresh attempt with its own answer.
  client->signIn(true);  // joins the attempt under way
  runFrame();
  EXPECT_EQ(listener.got, std::vector<std::string>{"status CONNECTION_ERROR"});
  client->signIn(false);
  runFrame();
  EXPECT_EQ(listener.got, (std::vector<std::string>{"status CONNECTION_ERROR", "status CONNECTION_ERROR"}));
  EXPECT_FALSE(client->isSignedIn());
  EXPECT_EQ(client->playerId(), "");
}

// Each refused request is answered through its own error callback, in call order and also on a
// later frame. Showing the leaderboards has no such callback, so there the only sign is that no
// overlay content arrives, and the refused save leaves no file.
TEST_F(LocalGameServicesTest, RequestsWhileSignedOutFail) {
  auto client = makeClient();
  std::uint8_t b = 1;
  client->unlockAchievement("achLevelFullHouse");
  client->submitScore("totalscores", 5);
  client->saveGameData("default", &b, 1);
  client->loadGameData("default");
  client->showAllLeaderboards();
  runFrame();
  EXPECT_EQ(listener.got, (std::vector<std::string>{"unlockError achLevelFullHouse: not signed in",
                                                    "scoreError totalscores: not signed in",
                                                    "saved failed: not signed in", "loaded 0: not signed in"}));
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(std::filesystem::exists(path("gameservices/slot-default.bin")));
}

TEST_F(LocalGameServicesTest, AchievementsAndBestScoresPersist) {
  {
    // The inner block destroys this client before the next one is made, so the values checked
    // after it can only come from disk.
    auto client = signedInClient();
    client->unlockAchievement("achMainLazyWorker");
    client->unlockAchievement("achMainLazyWorker");
    client->unlockAchievement("achNoSuchThing");
    client->submitScore("totalscores", 40);
    // 12 is below the stored 40, so it is acknowledged without "best" and must not replace it; the
    // overlay later still shows 40.
    client->submitScore("totalscores", 12);
    client->submitScore("totallevels", 20);
    client->submitScore("nosuchboard", 1);
    EXPECT_TRUE(listener.got.empty());
    runFrame();
    EXPECT_EQ(listener.got, (std::vector<std::string>{
                                "unlocked achMainLazyWorker new", "unlocked achMainLazyWorker again",
                                "unlockError achNoSuchThing: unknown achievement", "submitted totalscores 40 best",
                                "submitted totalscores 12", "submitted totallevels 20 best",
                                "scoreError nosuchboard: unknown leaderboard"}));
  }
  auto client = signedInClient();
  client->showAllLeaderboards();
  client->showAchievements();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, "Leaderboards");
  ASSERT_EQ(shown[0].rows.size(), 2u);
  // Rows do not follow the order of submission: totallevels with 20 comes first, though
  // totalscores was sent before it.
  EXPECT_EQ(shown[0].rows[0].second, "20");
  EXPECT_EQ(shown[0].rows[1].second, "40");
  EXPECT_EQ(shown[1].title, "Achievements");
  // Locked achievements are listed too, so there are 15 rows with a single one unlocked.
  ASSERT_EQ(shown[1].rows.size(), 15u);
  int unlocked = 0;
  // The comparison adds 1 or 0. A total of 1 shows that the repeated unlock was not counted twice
  // and the unknown name added nothing; the check on row 14 then shows which one it is.
  for (const auto& row : shown[1].rows) unlocked += row.second == "unlocked";
  EXPECT_EQ(unlocked, 1);
  EXPECT_EQ(shown[1].rows[14].second, "unlocked");
}

TEST_F(LocalGameServicesTest, SavedGameRoundTripsAndAnEmptySlotLoadsNothing) {
  auto client = signedInClient();
  client->loadGameData("default");
  runFrame();
  // A slot never written is a normal result with no bytes and no error text, unlike the refusals,
  // which also load 0 bytes but give a reason.
  EXPECT_EQ(listener.got, std::vector<std::string>{"loaded 0"});

  std::vector<std::uint8_t> blob(1316);
  // The cast wraps at 256, so i = 37 gives 259 - 256 = 3. As 7 is odd, the pattern runs through
  // all 256 byte values before it repeats, zero included, so text handling or shifted data would
  // show up.
  for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<std::uint8_t>(i * 7);
  client->saveGameData("default", blob.data(), blob.size());
  // Requested before the save has been answered, yet it must return the new bytes, and the two
  // answers must keep their order.
  client->loadGameData("default");
  runFrame();
  EXPECT_EQ(listener.got, (std::vector<std::string>{"loaded 0", "saved ok", "loaded 1316"}));
  EXPECT_EQ(listener.loaded, blob);
  // The file holds the bytes exactly as given, with no header or encoding around them.
  auto onDisk = engine::readWholeFile(path("gameservices/slot-default.bin"));
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(*onDisk, blob);
}

// Names with a path separator, an empty name and one with a leading dot are refused, for loading
// as well as saving. Each refusal still gets an answer, so a caller is not left waiting.
TEST_F(LocalGameServicesTest, SlotNamesCannotLeaveTheFolder) {
  auto client = signedInClient();
  std::uint8_t b = 1;
  for (const char* slot : {"../escape", "a/b", "", ".hidden"}) client->saveGameData(slot, &b, 1);
  client->loadGameData("../../etc/passwd");
  runFrame();
  EXPECT_EQ(listener.got, (std::vector<std::string>{"saved failed: bad slot name", "saved failed: bad slot name",
                                                    "saved failed: bad slot name", "saved failed: bad slot name",
                                                    "loaded 0: bad slot name"}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "escape"));
}

TEST_F(LocalGameServicesTest, AnswersInFlightAreDroppedWhenTheListenerGoesOrTheClientDies) {
  auto client = makeClient();
  client->signIn(true);
  // The answer is already queued at this point, so the listener has to be looked up when the
  // answer runs, not when it was posted.
  client->setListener(nullptr);
  runFrame();
  EXPECT_TRUE(listener.got.empty());

  client->setListener(&listener);
  client->signIn(true);
  // The queue belongs to the fixture and outlives the client. Anything still in it runs after the
  // client is gone, so it must notice that and neither touch the client nor call the listener.
  client.reset();
  runFrame();
  EXPECT_TRUE(listener.got.empty());
}

}  // namespace
