// The game's side of the game services: silent and interactive sign-in, achievements, the two
// leaderboards and the cloud copy of the progress record. One object, PlayServicesInstance,
// listens to the installed client; requests made while signed out wait for the next connection,
// and every connection sends the current leaderboard values.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/game_services_client.h"

class PlayServices : public platform::GameServicesListener {
 public:
  // Talks to the client installed at construction.
  PlayServices();
  explicit PlayServices(platform::GameServicesClient& client);
  ~PlayServices() override;
  PlayServices(const PlayServices&) = delete;
  PlayServices& operator=(const PlayServices&) = delete;

  // Registers as the client's listener and starts the client; sign-in is allowed from then on.
  void init();
  // From the main menu: at most one scheduled silent sign-in per run (see resetFailedStatus),
  // which pauses the main loop until the next connection status.
  void trySignin();
  // unlock = false only looks for due achievements and asks for them to be sent.
  void checkAchievements(bool unlock);
  void updateLeaderboards();
  void loadGame();
  void saveGame();
  void showScores();
  void showAchievements();
  void setFailedStatus();
  void resetFailedStatus();

  // Client callbacks.
  void onConnectionStatusChanged(platform::ConnectionStatus status) override;
  void onScoreSubmitted(const std::string& leaderboard, std::int64_t value, bool isBest) override;
  void onScore(const platform::LeaderboardScore& score) override;
  void onScoreError(const std::string& leaderboard, const std::string& error) override;
  void onPlayerCenteredScores(const std::string& leaderboard,
                              const std::vector<platform::LeaderboardScore>& scores) override;
  void onPlayerCenteredScoresError(const std::string& leaderboard, const std::string& error) override;
  void onIncrementalAchievementUnlocked(const std::string& name, bool newly) override;
  void onIncrementalAchievementStep(const std::string& name, int steps) override;
  void onIncrementalAchievementStepError(const std::string& name, const std::string& error) override;
  void onAchievementUnlocked(const std::string& name, bool newly) override;
  void onAchievementUnlockError(const std::string& name, const std::string& error) override;
  void onAchievementsLoaded(const std::vector<platform::AchievementInfo>& achievements) override;
  void onSetSteps(const std::string& name, int steps) override;
  void onSetStepsError(const std::string& name, const std::string& error) override;
  void onReveal(const std::string& name) override;
  void onRevealError(const std::string& name, const std::string& error) override;
  void onGameData(const std::string& slot, const std::vector<std::uint8_t>& data) override;
  void onGameDataSaved(bool success, const std::string& error) override;
  void onGameDataLoaded(const std::vector<std::uint8_t>& data, const std::string& error) override;
  void onGameDataNames(const std::vector<std::string>& slots) override;

  // State, in the order the game has always kept it; start-up values as given.
  bool failed = false;                     // blocks the silent sign-ins requests would start
  bool pendingCheckAchievements = false;   // after the next connection: checkAchievements(true)
  bool pendingUpdateLeaderboards = false;  // ... updateLeaderboards()
  bool pendingShowScores = false;          // ... show the leaderboards
  bool pendingShowAchievements = false;    // ... show the achievements
  bool pendingSaveGame = false;            // ... saveGame()
  bool pendingLoadGame = true;             // ... loadGame()
  bool maySignin = false;                  // trySignin() may start a sign-in; set by init()
  bool disabled = false;                   // the player's opt-out ("disablePlayServices")

 private:
  void signinSilently();
  void onSignedIn();

  platform::GameServicesClient& client_;
  bool listening_ = false;
  bool resaveAfterLoad_ = false;  // a cloud save was refused for a newer copy: see onGameDataSaved
};

// Made at launch, lives for the whole process.
extern PlayServices* PlayServicesInstance;

// The cloud slot and the leaderboards the game uses.
inline constexpr const char* kCloudSlot = "default";
inline constexpr const char* kLeaderboardLevels = "totallevels";
inline constexpr const char* kLeaderboardScores = "totalscores";
