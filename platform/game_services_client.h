// The game-services client: sign-in, achievements, leaderboards and saved games.
// The game talks to whichever client is installed (the local desktop one by default, a
// recording double in tests); every answer reaches the listener on the main thread, on a
// later frame than the request.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class ConnectionStatus {
  Connecting,
  Connected,
  Disconnected,
  ConnectionError,
};
const char* connectionStatusName(ConnectionStatus status);

// The error of onGameDataSaved when another device saved the slot first: the client then
// delivers the slot's current data through onGameDataLoaded, and the game runs its cloud rule.
inline constexpr const char* kGameDataConflict = "conflict";

struct LeaderboardScore {
  std::string leaderboard;
  std::string playerId;
  std::int64_t value = 0;
  int rank = 0;
};

struct AchievementInfo {
  std::string id;
  bool unlocked = false;
  int steps = 0;
};

// Callbacks of the client, in the order the client declares them. Every one does nothing
// unless a listener overrides it.
class GameServicesListener {
 public:
  virtual ~GameServicesListener() = default;

  virtual void onConnectionStatusChanged(ConnectionStatus status) { (void)status; }
  virtual void onScoreSubmitted(const std::string& leaderboard, std::int64_t value, bool isBest) {
    (void)leaderboard, (void)value, (void)isBest;
  }
  virtual void onScore(const LeaderboardScore& score) { (void)score; }
  virtual void onScoreError(const std::string& leaderboard, const std::string& error) {
    (void)leaderboard, (void)error;
  }
  virtual void onPlayerCenteredScores(const std::string& leaderboard,
                                      const std::vector<LeaderboardScore>& scores) {
    (void)leaderboard, (void)scores;
  }
  virtual void onPlayerScores(const std::string& leaderboard,
                              const std::vector<LeaderboardScore>& scores) {
    (void)leaderboard, (void)scores;
  }
  virtual void onPlayerCenteredScoresError(const std::string& leaderboard, const std::string& error) {
    (void)leaderboard, (void)error;
  }
  virtual void onPlayerScoresError(const std::string& leaderboard, const std::string& error) {
    (void)leaderboard, (void)error;
  }
  virtual void onIncrementalAchievementUnlocked(const std::string& name, bool newly) {
    (void)name, (void)newly;
  }
  virtual void onIncrementalAchievementStep(const std::string& name, int steps) {
    (void)name, (void)steps;
  }
  virtual void onIncrementalAchievementStepError(const std::string& name, const std::string& error) {
    (void)name, (void)error;
  }
  virtual void onAchievementUnlocked(const std::string& name, bool newly) { (void)name, (void)newly; }
  virtual void onAchievementUnlockError(const std::string& name, const std::string& error) {
    (void)name, (void)error;
  }
  virtual void onAchievementsLoaded(const std::vector<AchievementInfo>& achievements) {
    (void)achievements;
  }
  virtual void onSetSteps(const std::string& name, int steps) { (void)name, (void)steps; }
  virtual void onSetStepsError(const std::string& name, const std::string& error) {
    (void)name, (void)error;
  }
  virtual void onReveal(const std::string& name) { (void)name; }
  virtual void onRevealError(const std::string& name, const std::string& error) {
    (void)name, (void)error;
  }
  virtual void onGameData(const std::string& slot, const std::vector<std::uint8_t>& data) {
    (void)slot, (void)data;
  }
  virtual void onGameDataSaved(bool success, const std::string& error) { (void)success, (void)error; }
  // data is empty when the slot holds nothing (or could not be read: see error).
  virtual void onGameDataLoaded(const std::vector<std::uint8_t>& data, const std::string& error) {
    (void)data, (void)error;
  }
  virtual void onGameDataNames(const std::vector<std::string>& slots) { (void)slots; }
  virtual void onIdentityVerificationSignature(const std::string& publicKeyUrl,
                                               const std::vector<std::uint8_t>& signature,
                                               const std::vector<std::uint8_t>& salt,
                                               std::uint64_t timestamp, const std::string& error) {
    (void)publicKeyUrl, (void)signature, (void)salt, (void)timestamp, (void)error;
  }
};

class GameServicesClient {
 public:
  virtual ~GameServicesClient() = default;

  virtual void init() = 0;
  // The one listener; nullptr detaches it (answers still in flight are dropped).
  virtual void setListener(GameServicesListener* listener) = 0;
  // Silent: no sign-in screen; the outcome arrives as a connection status.
  virtual void signIn(bool silent) = 0;
  virtual bool isSignedIn() const = 0;
  // Empty while signed out.
  virtual std::string playerId() const = 0;

  virtual void unlockAchievement(const std::string& name) = 0;
  virtual void submitScore(const std::string& leaderboard, std::int64_t value) = 0;
  virtual void showAllLeaderboards() = 0;
  virtual void showAchievements() = 0;

  virtual void saveGameData(const std::string& slot, const std::uint8_t* bytes, std::size_t length) = 0;
  virtual void loadGameData(const std::string& slot) = 0;
};

// The installed client; the local desktop client until a test installs another.
GameServicesClient& gameServicesClient();
// Installs a client the caller keeps alive (nullptr goes back to the local one).
void setGameServicesClient(GameServicesClient* client);

}  // namespace platform
