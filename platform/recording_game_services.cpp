// Recording game-services double and the scoped installer.
#include "platform/recording_game_services.h"

#include <algorithm>

#include "platform/client_registry.h"

namespace platform {

// Turns each request into one line of text, which a test can match with count(). Requests leave
// the signed-in state as it was: signIn only adds its line, and deliverStatus later sets the state
// and calls the listener.
void RecordingGameServices::init() { calls.push_back("init"); }

void RecordingGameServices::setListener(GameServicesListener* listener) {
  // The listener is not owned. After null, deliverStatus still updates the signed-in state but
  // calls nobody.
  listener_ = listener;
  calls.push_back(listener ? "setListener" : "setListener null");
}

void RecordingGameServices::signIn(bool silent) {
  calls.push_back(silent ? "signIn silent" : "signIn interactive");
}

void RecordingGameServices::unlockAchievement(const std::string& name) {
  calls.push_back("unlockAchievement " + name);
}

void RecordingGameServices::submitScore(const std::string& leaderboard, std::int64_t value) {
  calls.push_back("submitScore " + leaderboard + " " + std::to_string(value));
}

void RecordingGameServices::showAllLeaderboards() { calls.push_back("showAllLeaderboards"); }

void RecordingGameServices::showAchievements() { calls.push_back("showAchievements"); }

void RecordingGameServices::saveGameData(const std::string& slot, const std::uint8_t* bytes,
                                         std::size_t length) {
  // Copies the bytes, so the caller may reuse its buffer, and drops those of the save before.
  // Three bytes for slot "default" are recorded as "saveGameData default 3".
  lastSaved.assign(bytes, bytes + length);
  calls.push_back("saveGameData " + slot + " " + std::to_string(length));
}

void RecordingGameServices::loadGameData(const std::string& slot) {
  calls.push_back("loadGameData " + slot);
}

int RecordingGameServices::count(const std::string& text) const {
  // Compares whole strings: "signIn" counts neither "signIn silent" nor "signIn interactive".
  return static_cast<int>(std::count(calls.begin(), calls.end(), text));
}

void RecordingGameServices::deliverStatus(ConnectionStatus status) {
  // Set before the callback, so a listener that asks isSignedIn() or playerId() from inside it
  // gets the new state.
  signedIn = status == ConnectionStatus::Connected;
  if (listener_) listener_->onConnectionStatusChanged(status);
}

// Saves the installed client before replacing it; the destructor needs that pointer to put it
// back.
ScopedGameServicesClient::ScopedGameServicesClient(GameServicesClient& client)
    : previous_(installedGameServicesClient()) {
  setGameServicesClient(&client);
}

ScopedGameServicesClient::~ScopedGameServicesClient() { setGameServicesClient(previous_); }

}  // namespace platform
