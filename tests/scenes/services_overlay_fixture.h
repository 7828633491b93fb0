// What the services overlay tests share: a stand-in for the online client that keeps every
// request until the test answers it, and a board like the service returns.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/services_overlay.h"

namespace overlaytest {

struct PendingService {
  std::vector<std::pair<std::string, platform::ServicesOverlayHooks::BoardDone>> boards;
  std::vector<platform::ServicesOverlayHooks::AchievementsDone> achievements;
  std::vector<platform::ServicesOverlayHooks::CodeDone> codes;
  std::vector<std::pair<std::string, platform::ServicesOverlayHooks::RedeemDone>> redeems;

  platform::ServicesOverlayHooks hooks() {
    platform::ServicesOverlayHooks h;
    h.loadBoard = [this](const std::string& board, int, int, platform::ServicesOverlayHooks::BoardDone done) {
      boards.emplace_back(board, std::move(done));
    };
    h.loadAchievements = [this](platform::ServicesOverlayHooks::AchievementsDone done) {
      achievements.push_back(std::move(done));
    };
    h.requestLinkCode = [this](platform::ServicesOverlayHooks::CodeDone done) { codes.push_back(std::move(done)); };
    h.redeemLinkCode = [this](const std::string& code, platform::ServicesOverlayHooks::RedeemDone done) {
      redeems.emplace_back(code, std::move(done));
    };
    return h;
  }
  // Answers every board request still open with the same scores.
  void answerBoards(const platform::BoardAnswer& answer) {
    auto open = std::move(boards);
    boards.clear();
    for (auto& [board, done] : open) done(answer);
  }
};

inline platform::BoardEntry entry(int rank, const std::string& id, const std::string& name, long long value) {
  return {rank, id, name, value};
}

// Ten at the top; the player 42nd with three on each side.
inline platform::BoardScores busyBoard() {
  platform::BoardScores s;
  const char* names[] = {"Mira", "", "Ola", "Tomasz", "", "Ines", "Bao", "", "Keld", "Ruth"};
  for (int i = 0; i < 10; ++i) s.top.push_back(entry(i + 1, "p" + std::to_string(i + 1) + "aa77ff", names[i], 24000 - 900 * i));
  for (int r = 39; r <= 45; ++r)
    s.around.push_back(entry(r, r == 42 ? "me42" : "p" + std::to_string(r) + "bb11", r == 44 ? "" : "Player" + std::to_string(r), 3000 - 20 * (r - 39)));
  s.me = s.around[3];
  return s;
}

}  // namespace overlaytest
