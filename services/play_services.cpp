// PlayServices: requests, the connection-status handling with its pending actions, and the
// cloud copy of the progress record.
#include "services/play_services.h"

#include <cstddef>

#include "core/level_number.h"
#include "core/prefs.h"
#include "engine/scene/director.h"
#include "engine/io/kv_store.h"
#include "engine/base/log.h"
#include "engine/scene/scheduler.h"
#include "model/board.h"
#include "platform/analytics_client.h"
#include "services/achievements.h"
#include "services/analytics.h"

// Turns requests from the game into calls on a game services client and handles the client's
// answers. A request made while signed in goes straight out; otherwise it sets a pending flag and
// starts a silent sign-in, which several requests skip once failed is set. The client's answer
// arrives in onConnectionStatusChanged, and a signed-in connection leads to onSignedIn, which
// replays the pending requests. Call init() first, because it registers the listener through which
// those answers come. Progress travels through the global prefsCrypted record, which saveGame
// uploads and onGameDataLoaded may replace with the cloud copy.
PlayServices* PlayServicesInstance = nullptr;

namespace {

constexpr const char* kDisableKey = "disablePlayServices";
constexpr const char* kSigninKey = "shedSignin";
constexpr const char* kSavedBoardKey = "prefs";

void storeOptOut(int value) {
  auto& kv = engine::KeyValueStore::instance();
  kv.setInteger(kDisableKey, value);
  kv.flush();
}

// A winning cloud copy comes with a position the saved board knows nothing about: mark that board
// solved so the puzzle scene generates the new position's level instead of resuming an old one.
void retireSavedBoard() {
  // The stored board is edited as raw bytes at the offsets of SavedBoard's fields, so changing
  // that struct's layout changes which bytes are written here.
  auto& kv = engine::KeyValueStore::instance();
  auto data = kv.getData(kSavedBoardKey);
  constexpr std::size_t kSolved = offsetof(SavedBoard, solved), kResultsShown = offsetof(SavedBoard, resultsShown);
  // An offset needs a blob longer than itself: with solved at offset 10, a 10-byte blob ends at
  // index 9 and is left alone. The second flag has its own check, so a blob that reaches only
  // solved is still retired.
  if (!data || data->size() <= kSolved) return;
  (*data)[kSolved] = 1;
  // Not a win waiting for its Next either: nothing of it may be paid at the new position.
  if (data->size() > kResultsShown) (*data)[kResultsShown] = 0;
  kv.setData(kSavedBoardKey, *data);
  kv.flush();
}

}  // namespace

PlayServices::PlayServices() : PlayServices(platform::gameServicesClient()) {}

// Keeps a reference and takes no ownership, so the client must outlive this object: the destructor
// may still call it.
PlayServices::PlayServices(platform::GameServicesClient& client) : client_(client) {}

PlayServices::~PlayServices() {
  // The scheduled sign-in captures this, so it must be cancelled before the object goes away.
  engine::Director::getInstance()->getScheduler()->unschedule(kSigninKey, this);
  // Detaches only if init() attached this object, which leaves another object's listener in place.
  // The global pointer below is guarded in the same way.
  if (listening_) client_.setListener(nullptr);
  if (PlayServicesInstance == this) PlayServicesInstance = nullptr;
}

void PlayServices::init() {
  failed = false;
  // The listener is set before the client starts, so a status reported during client_.init()
  // already reaches this object.
  client_.setListener(this);
  listening_ = true;
  client_.init();
  maySignin = true;
}

// While failed is set, achievement, leaderboard, load and save requests made signed out are
// dropped: they neither sign in nor set their pending flag. showScores() and showAchievements()
// don't look at it. The next ConnectionError will also store the opt-out instead of retrying.
void PlayServices::setFailedStatus() {
  failed = true;
  maySignin = false;
}

void PlayServices::resetFailedStatus() {
  failed = false;
  maySignin = true;
}

void PlayServices::trySignin() {
  if (disabled || !maySignin) return;
  // Cleared before the sign-in is scheduled, so calling this again on every menu visit does
  // nothing until init() or resetFailedStatus() allows it again.
  maySignin = false;
  auto* director = engine::Director::getInstance();
  director->getScheduler()->scheduleOnce(
      [this](float) {
        // The pause waits in the main-thread queue; the answer to the sign-in comes after it.
        engine::Director::getInstance()->runOnMainThread([] { engine::Director::getInstance()->pause(); });
        client_.signIn(true);
      },
      this, 0.1f, false, kSigninKey);
}

void PlayServices::signinSilently() { client_.signIn(true); }

void PlayServices::onConnectionStatusChanged(platform::ConnectionStatus status) {
  using platform::ConnectionStatus;
  switch (status) {
    case ConnectionStatus::ConnectionError:
      FLUMO_LOGI("FLUMO: onConnectionStatusChanged - CONNECTION_ERROR");
      // Two errors in a row end the attempts. The first finds failed false, retries with
      // signIn(false) and sets failed; the second finds it true and stores the opt-out. A
      // successful sign-in clears both flags and the stored value.
      if (failed) {
        disabled = true;
        storeOptOut(1);
      } else {
        client_.signIn(false);
      }
      failed = true;
      break;
    case ConnectionStatus::Disconnected:
      FLUMO_LOGI("FLUMO: onConnectionStatusChanged - DISCONNECTED");
      failed = true;
      break;
    case ConnectionStatus::Connected:
      // Being connected isn't enough: the pending requests run only if the client also reports a
      // signed-in player.
      if (client_.isSignedIn()) onSignedIn();
      break;
    // Other statuses change no state here, but they still reach the resume below.
    default:
      break;
  }
  // Resumes in queue order, so it always follows the pause the sign-in attempt queued.
  engine::Director::getInstance()->runOnMainThread([] { engine::Director::getInstance()->resume(); });
}

void PlayServices::onSignedIn() {
  failed = false;
  disabled = false;
  storeOptOut(0);
  platform::analyticsClient().setUserId(client_.playerId());
  if (pendingCheckAchievements) checkAchievements(true);
  // Every connection sends the current values: levels finished while the services were off
  // never set the pending mark, and the boards would show nothing until the next level.
  updateLeaderboards();
  if (pendingLoadGame) loadGame();
  if (pendingSaveGame) saveGame();
  if (pendingShowScores) {
    if (client_.isSignedIn()) {
      client_.showAllLeaderboards();
    } else {
      pendingShowScores = true;
      signinSilently();
    }
  }
  if (pendingShowAchievements) {
    if (client_.isSignedIn()) {
      client_.showAchievements();
    } else {
      pendingShowAchievements = true;
      signinSilently();
    }
  }
}

// With unlock set, the due achievements are sent without a sign-in check, so the caller must have
// made one, as onSignedIn() and the call below do. Without it, the method signs in only when
// something is due, then calls itself once with true.
void PlayServices::checkAchievements(bool unlock) {
  if (disabled || !prefsCrypted) return;
  std::vector<const char*> due = dueAchievements(*prefsCrypted);
  if (unlock) {
    for (const char* id : due) client_.unlockAchievement(id);
    return;
  }
  if (due.empty()) return;
  if (client_.isSignedIn()) {
    checkAchievements(true);
  } else if (!failed) {
    pendingCheckAchievements = true;
    signinSilently();
  }
}

void PlayServices::updateLeaderboards() {
  if (disabled) return;
  if (client_.isSignedIn()) {
    client_.submitScore(kLeaderboardLevels, getLevelNumByPackSystemLevel());
    // Without a progress record the score is sent as 0.
    client_.submitScore(kLeaderboardScores, prefsCrypted ? prefsCrypted->score : 0);
    // Cleared only after both scores are submitted, so a request that had to wait stays pending
    // until then.
    pendingUpdateLeaderboards = false;
  } else if (!failed) {
    pendingUpdateLeaderboards = true;
    signinSilently();
  }
}

// pendingLoadGame starts as true, so the first signed-in connection loads the cloud copy even if
// nobody asked for it. The data comes back through onGameDataLoaded().
void PlayServices::loadGame() {
  if (client_.isSignedIn()) {
    client_.loadGameData(kCloudSlot);
  } else if (!failed) {
    pendingLoadGame = true;
    signinSilently();
  }
}

void PlayServices::saveGame() {
  if (client_.isSignedIn()) {
    if (!prefsCrypted) return;
    std::size_t length = 0;
    engine::Bytes data = saveCryptedSettings(*prefsCrypted, length);
    // An upload needs at least one byte and a length that stays within the buffer, so an empty
    // result never replaces the cloud copy.
    if (length >= 1 && length <= data.size()) client_.saveGameData(kCloudSlot, data.data(), length);
  } else if (!failed) {
    pendingSaveGame = true;
    signinSilently();
  }
}

// Unlike the load and save requests, this one signs in even after a failure.
void PlayServices::showScores() {
  if (client_.isSignedIn()) {
    client_.showAllLeaderboards();
  } else {
    pendingShowScores = true;
    signinSilently();
  }
}

void PlayServices::showAchievements() {
  if (client_.isSignedIn()) {
    client_.showAchievements();
  } else {
    pendingShowAchievements = true;
    signinSilently();
  }
}

// The record is marked and saved here, when the client reports the unlock, and not in
// checkAchievements(), which only sends it.
void PlayServices::onAchievementUnlocked(const std::string& name, bool newly) {
  (void)newly;
  if (prefsCrypted) {
    markAchievementUnlocked(*prefsCrypted, name);
    saveCryptedSettings(*prefsCrypted);
  }
  fbUnlockAchievement(name);
}

void PlayServices::onGameDataSaved(bool success, const std::string& error) {
  // Refused because another device saved first: the client loads that copy next, and if this
  // record still wins it must be saved again, on the copy's revision.
  if (!success && error == platform::kGameDataConflict) resaveAfterLoad_ = true;
  FLUMO_LOGI("GAME SAVED");
}

void PlayServices::onGameDataLoaded(const std::vector<std::uint8_t>& data, const std::string& error) {
  if (!error.empty() && data.empty()) return;
  const bool resave = resaveAfterLoad_;
  resaveAfterLoad_ = false;
  if (!data.empty() && adoptCloudCopy(loadCryptedSettings(data.data(), data.size()))) {
    retireSavedBoard();
  } else if (resave) {
    saveGame();
  }
}

// The client's other answers need nothing from the game.
void PlayServices::onScoreSubmitted(const std::string&, std::int64_t, bool) {}
void PlayServices::onScore(const platform::LeaderboardScore&) {}
void PlayServices::onScoreError(const std::string&, const std::string&) {}
void PlayServices::onPlayerCenteredScores(const std::string&, const std::vector<platform::LeaderboardScore>&) {}
void PlayServices::onPlayerCenteredScoresError(const std::string&, const std::string&) {}
void PlayServices::onIncrementalAchievementUnlocked(const std::string&, bool) {}
void PlayServices::onIncrementalAchievementStep(const std::string&, int) {}
void PlayServices::onIncrementalAchievementStepError(const std::string&, const std::string&) {}
void PlayServices::onAchievementUnlockError(const std::string&, const std::string&) {}
void PlayServices::onAchievementsLoaded(const std::vector<platform::AchievementInfo>&) {}
void PlayServices::onSetSteps(const std::string&, int) {}
void PlayServices::onSetStepsError(const std::string&, const std::string&) {}
void PlayServices::onReveal(const std::string&) {}
void PlayServices::onRevealError(const std::string&, const std::string&) {}
void PlayServices::onGameData(const std::string&, const std::vector<std::uint8_t>&) {}
void PlayServices::onGameDataNames(const std::vector<std::string>&) {}
