// The desktop game-services client. It keeps the player's achievements, best scores and saved
// games in files under "<data dir>/gameservices/", answers every request on a later frame through
// the main-thread queue, and shows leaderboards and achievements in an overlay over the running
// scene. FLUMO_SERVICES=fail makes every sign-in end in a connection error.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/game_services_client.h"

namespace platform {

// What an overlay lists: a title and rows of (label, value).
struct ServicesOverlayContent {
  std::string title;
  std::vector<std::pair<std::string, std::string>> rows;
};

class LocalGameServices : public GameServicesClient {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using Present = std::function<void(const ServicesOverlayContent&)>;

  // Reads FLUMO_SERVICES. post defers a callback to a later frame (default: the engine's
  // main-thread queue); present shows an overlay (default: over the running scene).
  LocalGameServices();
  LocalGameServices(Post post, Present present, bool failSignIn);
  ~LocalGameServices() override;

  void init() override;
  void setListener(GameServicesListener* listener) override;
  void signIn(bool silent) override;
  bool isSignedIn() const override { return signedIn_; }
  std::string playerId() const override { return signedIn_ ? player_ : std::string(); }
  void unlockAchievement(const std::string& name) override;
  void submitScore(const std::string& leaderboard, std::int64_t value) override;
  void showAllLeaderboards() override;
  void showAchievements() override;
  void saveGameData(const std::string& slot, const std::uint8_t* bytes, std::size_t length) override;
  void loadGameData(const std::string& slot) override;

  // "<data dir>/gameservices/".
  static std::string folder();
  // The overlay texts the two show operations would present now.
  ServicesOverlayContent leaderboardsContent() const;
  ServicesOverlayContent achievementsContent() const;

 private:
  void loadState();
  void saveAchievements() const;
  void saveScores() const;
  // Runs f on a later frame, unless this client is gone or the listener changed meanwhile.
  void answer(std::function<void(GameServicesListener&)> f);

  Post post_;
  Present present_;
  bool failSignIn_ = false;
  bool loaded_ = false;
  bool signedIn_ = false;
  bool signingIn_ = false;
  std::string player_;
  std::set<std::string> achievements_;
  std::map<std::string, std::int64_t> scores_;
  GameServicesListener* listener_ = nullptr;
  std::shared_ptr<int> generation_;  // bumped when the listener changes; answers check it
};

// The achievements and leaderboards this game defines on the services' side, with the titles
// the overlay shows.
struct ServicesDefinition {
  const char* id;
  const char* title;
};
const std::vector<ServicesDefinition>& achievementDefinitions();
const std::vector<ServicesDefinition>& leaderboardDefinitions();

}  // namespace platform
