// PlayServices against the recording client: the sign-in paths, the switch-off after two
// failures, pending requests replayed after a connection, achievements and the cloud copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "engine/io/file_io.h"
#include "engine/io/kv_store.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_harness.h"
#include "model/board.h"
#include "platform/recording_analytics.h"
#include "platform/recording_game_services.h"
#include "services/achievements.h"
#include "services/play_services.h"

namespace {

using platform::AnalyticsCall;
using platform::ConnectionStatus;

// Drives PlayServices through a recording client that never answers by itself: a test makes
// requests, hands back a status or callback, then compares the recorded calls, the global record
// prefsCrypted, the settings file and the captured log. Sign-ins go through the frame loop, so
// tests advance frames between a request and its effect. makeServices() has to come before
// menuSetUp(), which writes to the object it creates, and the opt-out key has to be stored before
// menuSetUp() reads it. The two AchievementTable tests at the end need no fixture and check the
// achievement rules on plain records.
engine::HarnessOptions harnessOptions() {
  engine::HarnessOptions o;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  return o;
}

class PlayServicesTest : public ::testing::Test {
 protected:
  // The scene runs first, since sign-ins and pauses are carried by the harness's frames. The log
  // buffer is emptied after capture starts, so logged() finds only lines written during the
  // current test.
  void SetUp() override {
    harness.run(engine::Scene::create());
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    engine::setLogCapture(true);
    engine::clearCapturedLog();
  }
  void TearDown() override {
    // The service object goes first, while the client it is registered with and the global record
    // still exist; its destructor detaches it from the client and clears PlayServicesInstance.
    services.reset();
    prefsCrypted.reset();
    engine::setLogCapture(false);
  }

  engine::KeyValueStore& kv() { return engine::KeyValueStore::instance(); }
  // What the settings file holds (not the store's memory): proves the value was flushed.
  int storedOptOut() {
    // A second store opened on the same path has to read the file. The default -1 marks a missing
    // key, which neither stored value, 0 or 1, can be mistaken for.
    engine::KeyValueStore onDisk(kv().path());
    return onDisk.getInteger("disablePlayServices", -1);
  }
  // The main menu's start-up reads of the opt-out, then its entry.
  void menuSetUp() {
    // The default of 1 makes an install without the key count as opted out. Tests that want the
    // services on therefore store 0 before calling this.
    services->disabled = kv().getInteger("disablePlayServices", 1) != 0;
    if (services->disabled) services->setFailedStatus();
  }
  void makeServices() {
    services = std::make_unique<PlayServices>(client);
    // The global is a plain pointer to an object the fixture owns; the destructor of PlayServices
    // resets it to null.
    PlayServicesInstance = services.get();
    services->init();
  }
  // An enabled install with a sign-in already done.
  void connected() {
    kv().setInteger("disablePlayServices", 0);
    makeServices();
    menuSetUp();
    // A new PlayServices starts with a cloud load pending. Dropping it here keeps the connection
    // from asking for the cloud copy.
    services->pendingLoadGame = false;
    client.deliverStatus(ConnectionStatus::Connected);
    // One frame lets work queued by the connection run before the recorded start-up calls are
    // dropped, so tests can compare client.calls as a whole list.
    harness.advance();
    client.clear();
  }
  // The added newline ties the match to the end of a line: "GAME SAVED" matches "x GAME SAVED" but
  // not "GAME SAVED twice". Text before it is allowed.
  bool logged(const std::string& line) { return engine::capturedLog().find(line + "\n") != std::string::npos; }
  // Gives the first user id reported to analytics, or an empty string when none was.
  std::string userId() {
    for (const auto& c : analytics.calls)
      if (c.kind == AnalyticsCall::Kind::UserId) return c.name;
    return "";
  }

  // Members are destroyed in reverse order, so the declarations run from what is used to what uses
  // it: analytics before the object that installs it, client before services, which holds on to
  // it.
  engine::TestHarness harness{harnessOptions()};
  platform::RecordingGameServices client;
  platform::RecordingAnalytics analytics;
  platform::ScopedAnalyticsClient installAnalytics{analytics};
  std::unique_ptr<PlayServices> services;
};

TEST_F(PlayServicesTest, StartUpValues) {
  PlayServices s(client);
  EXPECT_FALSE(s.failed);
  EXPECT_FALSE(s.pendingCheckAchievements || s.pendingUpdateLeaderboards || s.pendingShowScores ||
               s.pendingShowAchievements || s.pendingSaveGame);
  EXPECT_TRUE(s.pendingLoadGame);
  EXPECT_FALSE(s.maySignin);
  EXPECT_FALSE(s.disabled);
  s.init();
  EXPECT_TRUE(s.maySignin);
  // Comparing the whole list also fixes the order: the listener is registered before the client is
  // initialised, so an answer during init already has a receiver.
  EXPECT_EQ(client.calls, (std::vector<std::string>{"setListener", "init"}));
  EXPECT_EQ(client.listener(), &s);
}

TEST_F(PlayServicesTest, FreshInstallIsOffAndStartsNoSignIn) {
  makeServices();
  menuSetUp();
  EXPECT_TRUE(services->disabled);
  EXPECT_TRUE(services->failed);
  services->trySignin();
  // A second is ten times the 0.1 s delay of a sign-in, so one that had been scheduled would show
  // up in the calls.
  harness.advanceSeconds(1);
  services->saveGame();
  services->updateLeaderboards();
  services->loadGame();
  services->checkAchievements(false);
  harness.advance();
  EXPECT_EQ(client.count("signIn silent"), 0);
  // Only the two start-up calls are left, so none of the four requests reached the client or tried
  // to sign in.
  EXPECT_EQ(client.calls, (std::vector<std::string>{"setListener", "init"}));
  EXPECT_FALSE(harness.director().isPaused());
}

TEST_F(PlayServicesTest, GameServicesButtonPausesSignsInAndLoadsTheCloudCopy) {
  makeServices();
  menuSetUp();
  client.clear();
  // The button: clear the opt-out, allow a sign-in, try it.
  services->disabled = false;
  services->resetFailedStatus();
  services->trySignin();

  harness.advance(5);  // 0.083 s
  EXPECT_EQ(client.count("signIn silent"), 0);
  harness.advance(2);  // past 0.1 s
  EXPECT_EQ(client.calls, std::vector<std::string>{"signIn silent"});
  harness.advance();  // the queued pause has run
  EXPECT_TRUE(harness.director().isPaused());

  client.deliverStatus(ConnectionStatus::Connected);
  EXPECT_EQ(storedOptOut(), 0);
  EXPECT_FALSE(services->disabled);
  EXPECT_FALSE(services->failed);
  EXPECT_EQ(userId(), "player-1");
  EXPECT_EQ(client.calls, (std::vector<std::string>{"signIn silent", "submitScore totallevels 0",
                                                    "submitScore totalscores 0", "loadGameData default"}));
  harness.advance();
  EXPECT_FALSE(harness.director().isPaused());

  // One attempt per run: the next menu entry starts nothing.
  services->trySignin();
  harness.advanceSeconds(0.5);
  EXPECT_EQ(client.count("signIn silent"), 1);
}

TEST_F(PlayServicesTest, AnAnswerBeforeTheQueuedPauseRanStillLeavesTheLoopRunning) {
  kv().setInteger("disablePlayServices", 0);
  makeServices();
  menuSetUp();
  services->trySignin();
  // Stops on the very frame that records the sign-in, which is what leaves the pause queued. The
  // 0.1 s delay takes about seven frames, so ten are enough.
  ASSERT_TRUE(harness.advanceUntil([&] { return client.count("signIn silent") == 1; }, 10));
  client.deliverStatus(ConnectionStatus::Connected);  // the pause is still waiting in the queue
  harness.advance(2);
  EXPECT_FALSE(harness.director().isPaused());
}

TEST_F(PlayServicesTest, OnlyTheRegisteredObjectDetachesFromTheClient) {
  makeServices();
  { PlayServices spare(client); }
  // The spare shares the client but never ran init(), so it was not the listener, and its
  // destructor must leave the registration of the other object alone.
  EXPECT_EQ(client.listener(), services.get());
  services.reset();
  EXPECT_EQ(client.listener(), nullptr);
  EXPECT_EQ(PlayServicesInstance, nullptr);
}

TEST_F(PlayServicesTest, TwoConnectionErrorsInARowSwitchTheServicesOff) {
  kv().setInteger("disablePlayServices", 0);
  makeServices();
  menuSetUp();
  services->trySignin();
  harness.advanceSeconds(0.2);
  ASSERT_TRUE(harness.director().isPaused());

  client.deliverStatus(ConnectionStatus::ConnectionError);
  EXPECT_TRUE(logged("FLUMO: onConnectionStatusChanged - CONNECTION_ERROR"));
  // The first error is answered with one interactive attempt. It sets failed but not disabled;
  // only a second error in a row stores the opt-out.
  EXPECT_EQ(client.count("signIn interactive"), 1);
  EXPECT_TRUE(services->failed);
  EXPECT_FALSE(services->disabled);
  harness.advance();
  EXPECT_FALSE(harness.director().isPaused());

  client.deliverStatus(ConnectionStatus::ConnectionError);
  EXPECT_TRUE(services->disabled);
  EXPECT_TRUE(services->failed);
  EXPECT_EQ(storedOptOut(), 1);
  // Still one: the second failure does not bring up another interactive sign-in.
  EXPECT_EQ(client.count("signIn interactive"), 1);

  // Off now: requests start nothing, the next menu entry neither.
  client.clear();
  services->saveGame();
  services->updateLeaderboards();
  services->trySignin();
  harness.advanceSeconds(0.5);
  EXPECT_TRUE(client.calls.empty());
}

TEST_F(PlayServicesTest, DisconnectionStopsSilentSignIns) {
  connected();
  client.deliverStatus(ConnectionStatus::Disconnected);
  EXPECT_TRUE(logged("FLUMO: onConnectionStatusChanged - DISCONNECTED"));
  EXPECT_TRUE(services->failed);
  // With failed set, a request made while signed out no longer starts a silent sign-in, so the
  // list emptied by connected() stays empty.
  services->saveGame();
  services->loadGame();
  EXPECT_TRUE(client.calls.empty());
  // Other statuses change nothing, and neither does "connected" without a signed-in client.
  services->failed = false;
  client.deliverStatus(ConnectionStatus::Connecting);
  // Calls the listener directly instead of through deliverStatus(), so the client itself is still
  // signed out when it hears "connected".
  client.listener()->onConnectionStatusChanged(ConnectionStatus::Connected);
  EXPECT_FALSE(services->failed);
  EXPECT_TRUE(client.calls.empty());
}

TEST_F(PlayServicesTest, RequestsWhileSignedOutRunInOrderAfterTheConnection) {
  kv().setInteger("disablePlayServices", 0);
  makeServices();
  menuSetUp();
  prefsCrypted->currentPack = 6;
  prefsCrypted->score = 321;
  client.clear();
  services->saveGame();
  services->showAchievements();
  services->updateLeaderboards();
  services->checkAchievements(false);
  services->showScores();
  // Each of the five requests tries a sign-in of its own, because the client gives no answer in
  // between, and each leaves its pending flag set.
  EXPECT_EQ(client.count("signIn silent"), 5);

  client.clear();
  client.deliverStatus(ConnectionStatus::Connected);
  // The replay has a fixed order, not the order of the requests: saveGame() was asked for first
  // but runs after the achievements, the scores and the load. The load is there because
  // pendingLoadGame starts out set.
  EXPECT_EQ(client.calls, (std::vector<std::string>{
                              "unlockAchievement achLevelFullHouse", "submitScore totallevels 147",
                              "submitScore totalscores 321", "loadGameData default", "saveGameData default 1316",
                              "showAllLeaderboards", "showAchievements"}));
  EXPECT_FALSE(services->pendingUpdateLeaderboards);
  // Bits are set only when the client confirms.
  EXPECT_EQ(prefsCrypted->achievedPacks, 0);
  // Deciphers the bytes the client was given, which shows that the saved copy is a readable record
  // and not merely one of the right length.
  auto cloud = loadCryptedSettings(client.lastSaved.data(), client.lastSaved.size());
  EXPECT_EQ(cloud->currentPack, 6);
  EXPECT_EQ(cloud->score, 321u);
}

// Levels finished while the services were off never set the pending mark: the connection
// itself must send the values, or the boards show nothing until the next finished level.
TEST_F(PlayServicesTest, EveryConnectionSendsTheCurrentLeaderboardValues) {
  makeServices();
  menuSetUp();  // a fresh install: off, so the level ends below send nothing
  prefsCrypted->currentPack = 1;
  prefsCrypted->currentSystem = 1;
  prefsCrypted->currentLevel = 2;
  prefsCrypted->score = 96;
  services->updateLeaderboards();
  EXPECT_FALSE(services->pendingUpdateLeaderboards);
  client.clear();

  services->disabled = false;
  services->resetFailedStatus();
  client.deliverStatus(ConnectionStatus::Connected);
  EXPECT_EQ(client.count("submitScore totallevels 16"), 1);
  EXPECT_EQ(client.count("submitScore totalscores 96"), 1);
  // And again on a later connection in the same run, with the values of that moment.
  prefsCrypted->score = 120;
  client.deliverStatus(ConnectionStatus::Disconnected);
  client.deliverStatus(ConnectionStatus::Connected);
  EXPECT_EQ(client.count("submitScore totalscores 120"), 1);
}

TEST_F(PlayServicesTest, ASaveRefusedForANewerCopySavesAgainOnlyWhenTheLocalRecordWins) {
  connected();
  for (int p = 0; p < 3; ++p) prefsCrypted->packOpen[p] = 1;
  prefsCrypted->currentPack = 2;
  prefsCryptedType behind = defaultPrefsRecord();
  prefsCryptedType ahead = *prefsCrypted;
  ahead.packOpen[3] = 1;
  ahead.currentPack = 3;
  std::size_t length = 0;
  const engine::Bytes behindBytes = saveCryptedSettings(behind, length);
  const engine::Bytes aheadBytes = saveCryptedSettings(ahead, length);

  // A plain load that loses saves nothing.
  client.listener()->onGameDataLoaded(behindBytes, "");
  EXPECT_TRUE(client.calls.empty());
  // Refused, then the other device's copy loses: this record goes up again.
  client.listener()->onGameDataSaved(false, platform::kGameDataConflict);
  client.listener()->onGameDataLoaded(behindBytes, "");
  EXPECT_EQ(client.calls, std::vector<std::string>{"saveGameData default 1316"});
  EXPECT_EQ(loadCryptedSettings(client.lastSaved.data(), client.lastSaved.size())->currentPack, 2);
  // Refused, and the other copy wins: it replaces this record and nothing is saved back.
  client.clear();
  client.listener()->onGameDataSaved(false, platform::kGameDataConflict);
  client.listener()->onGameDataLoaded({}, "no answer from the server");  // a failed load waits
  client.listener()->onGameDataLoaded(aheadBytes, "");
  EXPECT_TRUE(client.calls.empty());
  EXPECT_EQ(prefsCrypted->currentPack, 3);
}

TEST_F(PlayServicesTest, ScoresAskedForWhileSignedOutShowAfterEachLaterConnection) {
  makeServices();
  menuSetUp();  // opted out: failed is set, SCORE still signs in
  client.clear();
  services->showScores();
  EXPECT_EQ(client.calls, std::vector<std::string>{"signIn silent"});
  client.deliverStatus(ConnectionStatus::Connected);
  EXPECT_EQ(client.count("showAllLeaderboards"), 1);
  client.deliverStatus(ConnectionStatus::Disconnected);
  client.deliverStatus(ConnectionStatus::Connected);
  // The request stays pending after it has been served, so a second connection opens the
  // leaderboards again.
  EXPECT_EQ(client.count("showAllLeaderboards"), 2);
  // Signed in, SCORE opens them at once.
  services->showScores();
  EXPECT_EQ(client.count("showAllLeaderboards"), 3);
  EXPECT_EQ(client.count("signIn silent"), 1);
}

TEST_F(PlayServicesTest, UnlockConfirmationSetsTheBitSavesAndReportsEvenForUnknownNames) {
  connected();
  std::string file = engine::writablePath() + "prefs.ext";
  client.listener()->onAchievementUnlocked("achMainLazyWorker", true);
  // Bit 2 belongs to achMainLazyWorker. The next check reads the record back from disk, so the
  // confirmation must have been saved as well as applied.
  EXPECT_EQ(prefsCrypted->achievedMain, 1u << 2);
  EXPECT_EQ(loadCryptedSettings()->achievedMain, 1u << 2);

  // With the file from the first confirmation gone, finding it again below proves that the unknown
  // name caused a save of its own.
  std::remove(file.c_str());
  client.listener()->onAchievementUnlocked("achSomethingNew", true);
  EXPECT_EQ(prefsCrypted->achievedMain, 1u << 2);
  EXPECT_EQ(prefsCrypted->achievedPacks, 0);
  ASSERT_TRUE(engine::readWholeFile(file));
  EXPECT_EQ(engine::readWholeFile(file)->size(), kPrefsFileSize);

  auto events = analytics.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "unlock_achievement");
  EXPECT_EQ(events[0].params.at("achievement_id"), "achMainLazyWorker");
  EXPECT_EQ(events[1].params.at("achievement_id"), "achSomethingNew");
}

TEST_F(PlayServicesTest, CloudCopyWithTheSameOpenPacksInALaterHouseWinsDespiteAnEarlierLevel) {
  connected();
  for (int p = 0; p < 4; ++p) prefsCrypted->packOpen[p] = 1;
  prefsCrypted->currentPack = 2;
  prefsCrypted->currentSystem = 1;
  prefsCrypted->currentLevel = 0;
  // Copying the local record gives both sides the same open packs, 0 to 3. The cloud is then ahead
  // in currentPack (3 against 2) but behind in currentSystem (0 against 1), so the pack has to be
  // compared first. The 77 coins show which record was kept.
  prefsCryptedType cloud = *prefsCrypted;
  cloud.currentPack = 3;
  cloud.currentSystem = 0;
  cloud.currentLevel = 2;
  cloud.coins = 77;
  SavedBoard board = defaultSavedBoard();
  // A board has to be in the store beforehand, because taking the cloud record marks the stored
  // board as solved, and the last check reads that byte from disk.
  kv().setData("prefs", &board, sizeof board);

  std::size_t length = 0;
  engine::Bytes bytes = saveCryptedSettings(cloud, length);
  client.listener()->onGameDataLoaded(bytes, "");
  EXPECT_EQ(prefsCrypted->currentPack, 3);
  EXPECT_EQ(prefsCrypted->coins, 77u);
  EXPECT_EQ(loadCryptedSettings()->coins, 77u);
  engine::KeyValueStore onDisk(kv().path());
  auto saved = onDisk.getData("prefs");
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)[offsetof(SavedBoard, solved)], 1);
}

TEST_F(PlayServicesTest, LosingEmptyOrUnreadableCloudDataLeavesTheRecordAlone) {
  connected();
  prefsCrypted->packOpen[1] = 1;
  prefsCrypted->currentPack = 1;
  prefsCrypted->coins = 5;
  prefsCryptedType behind = defaultPrefsRecord();
  behind.currentLevel = 6;  // further in its pack, but fewer packs open
  std::size_t length = 0;
  // Four ways to be turned down: a readable record that is behind, no data, noise of exactly the
  // record's length, and a piece far too short. The noise can only be refused by its contents.
  const std::vector<engine::Bytes> answers = {
      saveCryptedSettings(behind, length), {}, engine::Bytes(1316, 0xAB), engine::Bytes(3, 1)};
  for (const auto& data : answers) {
    client.listener()->onGameDataLoaded(data, "");
    EXPECT_EQ(prefsCrypted->currentPack, 1);
    EXPECT_EQ(prefsCrypted->coins, 5u);
  }
  // A refused copy must not trigger a save either, and nothing earlier in the test writes this
  // file.
  EXPECT_FALSE(engine::readWholeFile(engine::writablePath() + "prefs.ext"));
}

TEST_F(PlayServicesTest, CloudSaveSendsTheEncipheredRecordAndLogsTheAnswer) {
  connected();
  prefsCrypted->coins = 42;
  services->saveGame();
  ASSERT_EQ(client.calls, std::vector<std::string>{"saveGameData default 1316"});
  EXPECT_EQ(loadCryptedSettings(client.lastSaved.data(), client.lastSaved.size())->coins, 42u);
  client.listener()->onGameDataSaved(false, "offline");
  EXPECT_TRUE(logged("GAME SAVED"));
}

TEST_F(PlayServicesTest, AchievementCheckSendsOnlyDueOnesAndWaitsForASignIn) {
  kv().setInteger("disablePlayServices", 0);
  makeServices();
  menuSetUp();
  client.clear();
  services->checkAchievements(false);  // nothing due on a fresh record
  EXPECT_TRUE(client.calls.empty());

  prefsCrypted->currentPack = 16;
  // Bit 0 holds back achLevelFullHouse although pack 16 is past its milestone at pack 6, so only
  // achLevelSmallVillage and achMainNOSB are left to send.
  prefsCrypted->achievedPacks = 1;  // full house already unlocked
  services->checkAchievements(false);
  EXPECT_EQ(client.calls, std::vector<std::string>{"signIn silent"});
  EXPECT_TRUE(services->pendingCheckAchievements);
  client.clear();
  client.deliverStatus(ConnectionStatus::Connected);
  EXPECT_EQ(client.count("unlockAchievement achLevelSmallVillage"), 1);
  EXPECT_EQ(client.count("unlockAchievement achLevelFullHouse"), 0);
  EXPECT_EQ(client.count("unlockAchievement achMainNOSB"), 1);

  // The client is still signed in here, so disabled alone has to stop both requests, even with
  // true passed to the check.
  services->disabled = true;
  client.clear();
  services->checkAchievements(true);
  services->updateLeaderboards();
  EXPECT_TRUE(client.calls.empty());
}

TEST(AchievementTable, DueRowsStopAtTheFirstPackNotReached) {
  // Each row gives a record's values and the ids expected in table order. achMainNOSB needs
  // currentPack more than 10 above lastUndoPack: 11 against 0 is due, 11 against 1 is not. In the
  // last row 0x2D has bits 0, 2, 3 and 5 set, so the holes at bits 1 and 4 come back as
  // achLevelSmallVillage and achLevelTown.
  struct Case {
    int pack, lastUndoPack, nightmares, lazy;
    std::uint16_t packBits, mainBits;
    std::vector<std::string> due;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, {}},
      {6, 0, 0, 0, 0, 0, {"achLevelFullHouse"}},
      {10, 0, 0, 0, 0, 0, {"achLevelFullHouse"}},
      {11, 0, 0, 0, 1, 0, {"achMainNOSB"}},
      {11, 1, 0, 0, 1, 0, {}},
      {40, 39, 1, 1, 0x3, 0, {"achLevelVillage", "achMainFirstDiff", "achMainLazyWorker"}},
      {40, 39, 1, 1, 0x7, 0x5, {}},
      {500, 500, 0, 0, 0x7FF, 0, {"achLevelWorld"}},
      // A hole in the bits is filled in; the milestones above the current pack are not.
      {75, 80, 0, 0, 0x2D, 0, {"achLevelSmallVillage", "achLevelTown"}},
  };
  for (const auto& c : cases) {
    prefsCryptedType r = defaultPrefsRecord();
    r.currentPack = static_cast<std::uint16_t>(c.pack);
    r.lastUndoPack = static_cast<std::uint16_t>(c.lastUndoPack);
    r.nightmareDone = static_cast<std::uint16_t>(c.nightmares);
    r.lazyWorker = static_cast<std::uint8_t>(c.lazy);
    r.achievedPacks = c.packBits;
    r.achievedMain = c.mainBits;
    std::vector<std::string> got;
    // The ids are copied into strings so that the comparison looks at their text and not at
    // pointers.
    for (const char* id : dueAchievements(r)) got.push_back(id);
    EXPECT_EQ(got, c.due) << "pack " << c.pack;
  }
}

TEST(AchievementTable, ConfirmationsSetTheirOwnBits) {
  prefsCryptedType r = defaultPrefsRecord();
  EXPECT_TRUE(markAchievementUnlocked(r, "achLevelWorld"));
  EXPECT_TRUE(markAchievementUnlocked(r, "achMainNOSB"));
  EXPECT_TRUE(markAchievementUnlocked(r, "achMainFirstDiff"));
  // Ids are matched with regard to case: the small w makes this one unknown, so the call returns
  // false and the exact bit values below stay unaffected.
  EXPECT_FALSE(markAchievementUnlocked(r, "achLevelworld"));
  EXPECT_EQ(r.achievedPacks, 1u << 11);
  EXPECT_EQ(r.achievedMain, (1u << 3) | 1u);
}

}  // namespace
