// The overlay's leaderboards and achievements pages: what they hold (loading, failed, rows) and
// how they are laid out on the card, shrunk until they fit the screen's height.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "platform/local_game_services.h"
#include "platform/services_overlay_rows.h"

namespace engine {
class Node;
}  // namespace engine

namespace platform::overlay {

enum class Page { Leaderboards, Achievements, Device };

struct BoardState {
  std::string id, title;
  bool loading = true, failed = false;
  BoardScores scores;
};

struct PageData {
  std::vector<BoardState> boards;
  bool achievementsLoading = false, achievementsFailed = false;
  std::vector<std::string> unlocked;  // ids, as the service gives them
  // The local client's list as it is (title, unlocked), when it gave one.
  bool achievementsFixed = false;
  std::vector<std::pair<std::string, bool>> fixedAchievements;
};

struct PageActions {
  std::function<void()> close, retry;
  std::function<void()> anotherDevice;  // empty: the card says another device needs the service
};

struct BuiltPage {
  engine::Ref<engine::Node> node;  // its top-left corner at 0, 0
  float height = 0;
  std::vector<engine::Node*> focusOrder;
};

// Both boards of the game, loading.
std::vector<BoardState> initialBoards();
// The local client's rows: its achievements, or one board row each with the player's value.
PageData pageDataOf(const ServicesOverlayContent& content);
// The page at the largest size that keeps it within maxHeight.
BuiltPage buildFittingPage(Page page, const PageData& data, const PageActions& actions, float width,
                           float maxHeight);

}  // namespace platform::overlay
