// The game services' overlay: a card over the running scene with the leaderboards or the
// achievements, and "Play on another device" (show a link code here, enter one from another
// device). It takes plain data and callbacks, so the local client and the online one show the
// same card: an online client fills in ServicesOverlayHooks, and its answers, whenever they come,
// change the open card in place (answers for a card already closed are dropped). It closes on a
// tap outside the card, its Close button and the back key; keys and gamepads reach every button.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/local_game_services.h"
#include "platform/services_overlay_rows.h"

namespace engine {
class Node;
namespace ui {
class EditBox;
}  // namespace ui
}  // namespace engine

namespace platform {

// A board's answer: its rows, or none when the service could not be reached.
struct BoardAnswer {
  bool ok = false;
  BoardScores scores;
};
// The player's unlocked achievements (their ids), or none when the service could not be reached.
struct AchievementsAnswer {
  bool ok = false;
  std::vector<std::string> unlocked;
};

// Why a link code could not be made or used.
enum class LinkFailure {
  None,
  NoConnection,  // the service did not answer
  UnknownCode,   // no such code, or it was used already
  ExpiredCode,
  Refused,       // any other refusal (too many tries, a signed-out client)
};
struct LinkCodeAnswer {
  LinkFailure failure = LinkFailure::None;
  std::string code;
  int validSeconds = 600;
};

// What the overlay asks of the client; every answer comes through the callback, on this or a
// later frame. A hook left empty is something the client cannot do: without loadBoard the
// leaderboards show what `content` holds, and without the two link hooks the card says that
// another device needs the online service.
struct ServicesOverlayHooks {
  using BoardDone = std::function<void(BoardAnswer)>;
  using AchievementsDone = std::function<void(AchievementsAnswer)>;
  using CodeDone = std::function<void(LinkCodeAnswer)>;
  using RedeemDone = std::function<void(LinkFailure)>;
  // One board ("totallevels", "totalscores"): the top `top` entries and `around` on each side of
  // the player's.
  std::function<void(const std::string& board, int top, int around, BoardDone)> loadBoard;
  std::function<void(AchievementsDone)> loadAchievements;
  std::function<void(CodeDone)> requestLinkCode;
  // Signs this device in as the code's player; LinkFailure::None when it did.
  std::function<void(const std::string& code, RedeemDone)> redeemLinkCode;
};

// Shows the card over the running scene (replacing one already open); nothing without a scene.
void showLeaderboardsOverlay(const ServicesOverlayHooks& hooks);
void showAchievementsOverlay(const ServicesOverlayHooks& hooks);
// The local client's card: its rows as they are ("unlocked"/"locked" values make the
// achievements card, other values one row per board with the player's value).
void showServicesOverlay(const ServicesOverlayContent& content);
// Whether a card is open over the running scene.
bool servicesOverlayOpen();
void closeServicesOverlay();

// What the open card shows, for tests and review pictures: its texts top to bottom, a button by
// its caption (null when there is none), the code box while "Enter a code" is open.
std::vector<std::string> servicesOverlayTexts();
engine::Node* servicesOverlayButton(const std::string& caption);
engine::ui::EditBox* servicesOverlayCodeBox();

}  // namespace platform
