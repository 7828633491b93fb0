// The game-services client of a game pointed at a flumo-server (FLUMO_SERVICES_URL). Sign-in
// makes an anonymous player the first time and checks its token; achievements and scores go
// to an outbox on disk first (platform/online_outbox.h) and leave it when the server confirms
// them, retried while it does not answer; the cloud slot carries the revision it replaces, and
// a save refused because another device saved first loads the slot for the game's cloud rule.
// Like every client it answers on the main thread, on a later frame, and never waits.
//
// For the services overlay (platform/services_overlay.h): leaderboards and achievements as
// data, and link codes that move this player to another device ("Play on another device").
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_services_client.h"
#include "platform/online_outbox.h"
#include "platform/services_overlay.h"

namespace platform {

class OnlineSession;

using LeaderboardEntry = BoardEntry;

struct LeaderboardPage {
  std::string board;  // "totallevels", "totalscores"
  std::string title;  // as the game names the board
  std::vector<LeaderboardEntry> top;     // the best, rank 1 first
  std::vector<LeaderboardEntry> around;  // the entries above and below this player, with it
  std::optional<LeaderboardEntry> me;    // this player's entry; none before a first score
};

struct AchievementState {
  std::string id;
  std::string title;
  bool unlocked = false;
  std::int64_t unlockedAt = 0;  // epoch seconds; 0 while locked
};

class OnlineGameServices : public GameServicesClient {
 public:
  using LeaderboardDone = std::function<void(const LeaderboardPage& page, const std::string& error)>;
  using AchievementsDone = std::function<void(const std::vector<AchievementState>& list, const std::string& error)>;
  using LinkCodeDone = ServicesOverlayHooks::CodeDone;
  using RedeemDone = ServicesOverlayHooks::RedeemDone;

  explicit OnlineGameServices(std::shared_ptr<OnlineSession> session);
  OnlineGameServices(std::shared_ptr<OnlineSession> session, std::string outboxPath);
  ~OnlineGameServices() override;

  void init() override;
  void setListener(GameServicesListener* listener) override;
  void signIn(bool silent) override;
  bool isSignedIn() const override { return signedIn_; }
  std::string playerId() const override;
  void unlockAchievement(const std::string& name) override;
  void submitScore(const std::string& leaderboard, std::int64_t value) override;
  void showAllLeaderboards() override;
  void showAchievements() override;
  void saveGameData(const std::string& slot, const std::uint8_t* bytes, std::size_t length) override;
  void loadGameData(const std::string& slot) override;

  // --- For the overlay; each answer comes on a later frame, also when signed out (an error).
  // One board: the top entries (1..100) and those around this player (0..25 each side).
  void fetchLeaderboard(const std::string& board, int top, int around, LeaderboardDone done);
  // Every achievement the game defines, with this player's unlocked ones.
  void fetchAchievements(AchievementsDone done);
  // A new code for this player (an older one stops working).
  void requestLinkCode(LinkCodeDone done);
  // Becomes the player the code belongs to: the stored account is replaced and the client
  // signs in again; the connection status follows, and with it the game's cloud load, whose
  // cloud rule brings that player's progress here. LinkFailure::None once signed in as that
  // player. The code is taken as typed (case, spaces and dashes do not matter).
  void redeemLinkCode(const std::string& code, RedeemDone done);
  // The services overlay's hooks over the four above (showAllLeaderboards and showAchievements
  // open the overlay with them).
  ServicesOverlayHooks overlayHooks();

  // Sends the outbox and a waiting cloud save now (signed in only), without waiting for a retry.
  void sendPending();
  // Whether an outbox item or a cloud save is on its way.
  bool sending() const { return outboxSending_ || saving_; }
  // What the server has not confirmed yet.
  const OnlineOutbox& outbox() const { return outbox_; }
  OnlineSession& session() { return *session_; }

  // Game seconds before the outbox or a failed cloud save is tried again, doubling up to the
  // longest wait while the server does not answer.
  static constexpr float kRetryDelay = 2;
  static constexpr float kMaxRetryDelay = 60;

 private:
  void answer(std::function<void(GameServicesListener&)> f);
  void checkSession(bool madeNewPlayer);
  void finishSignIn(ConnectionStatus status);
  void sendOutbox();
  void outboxAnswered(const OnlineOutbox::Item& item, long status, const std::string& body);
  void sendSave();
  void saveAnswered(long status, const std::string& body, const std::string& error);
  void loadAfterConflict();
  void arm(float delay);
  void retryLater();

  std::shared_ptr<OnlineSession> session_;
  OnlineOutbox outbox_;
  GameServicesListener* listener_ = nullptr;
  std::shared_ptr<int> generation_;  // bumped when the listener changes; answers check it
  std::shared_ptr<char> alive_;      // network answers check it
  bool signedIn_ = false;
  bool signingIn_ = false;
  std::vector<std::function<void(bool)>> afterSignIn_;  // a redeemed code waits for its sign-in
  bool outboxSending_ = false;
  float retryDelay_ = kRetryDelay;
  // The cloud slot: the revision this device last saw, and the save in flight and the next one.
  std::int64_t slotRevision_ = 0;
  bool saving_ = false;
  std::optional<std::vector<std::uint8_t>> nextSave_;
  std::vector<std::uint8_t> inFlightSave_;
};

// The installed game-services client when it is the online one, else nullptr.
OnlineGameServices* onlineGameServices();

}  // namespace platform
