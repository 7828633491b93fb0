// Test double of the game-services client: records every request in order, answers nothing by
// itself, and lets a test deliver any callback to the listener at any moment.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/game_services_client.h"

namespace platform {

class RecordingGameServices : public GameServicesClient {
 public:
  void init() override;
  void setListener(GameServicesListener* listener) override;
  void signIn(bool silent) override;
  bool isSignedIn() const override { return signedIn; }
  std::string playerId() const override { return signedIn ? player : std::string(); }
  void unlockAchievement(const std::string& name) override;
  void submitScore(const std::string& leaderboard, std::int64_t value) override;
  void showAllLeaderboards() override;
  void showAchievements() override;
  void saveGameData(const std::string& slot, const std::uint8_t* bytes, std::size_t length) override;
  void loadGameData(const std::string& slot) override;

  // Requests as text, e.g. "signIn silent", "submitScore totallevels 20", "loadGameData default".
  std::vector<std::string> calls;
  // How many recorded calls equal text.
  int count(const std::string& text) const;
  void clear() { calls.clear(); }

  bool signedIn = false;
  std::string player = "player-1";
  std::vector<std::uint8_t> lastSaved;  // bytes of the latest saveGameData

  GameServicesListener* listener() const { return listener_; }
  // Sets the signed-in state, then delivers the status (Connected signs in, the others out).
  void deliverStatus(ConnectionStatus status);

 private:
  GameServicesListener* listener_ = nullptr;
};

// Installs a client for the life of the object and puts the previous one back.
class ScopedGameServicesClient {
 public:
  explicit ScopedGameServicesClient(GameServicesClient& client);
  ~ScopedGameServicesClient();
  ScopedGameServicesClient(const ScopedGameServicesClient&) = delete;
  ScopedGameServicesClient& operator=(const ScopedGameServicesClient&) = delete;

 private:
  GameServicesClient* previous_;
};

}  // namespace platform
