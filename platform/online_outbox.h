// What the player earned that the server has not confirmed yet: unlocked achievements and the
// best score per leaderboard. Every change is written at once to "services-outbox" in the data
// folder (replaced atomically), so neither a down server nor a killed game loses any of it; an
// item leaves only when the server has answered for it.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace platform {

class OnlineOutbox {
 public:
  struct Item {
    enum class Kind { Achievement, Score };
    Kind kind = Kind::Achievement;
    std::string name;  // the achievement or the leaderboard
    std::int64_t value = 0;
  };

  // Reads the file at path (a missing or unreadable file is an empty outbox).
  explicit OnlineOutbox(std::string path);

  // Both return whether the outbox changed; a score keeps only the best value per board.
  bool addAchievement(const std::string& id);
  bool addScore(const std::string& board, std::int64_t value);
  // The next item to send: achievements first, then scores by board name.
  std::optional<Item> next() const;
  // The server answered for the item: it goes, unless a better score for its board came since.
  void remove(const Item& item);

  bool empty() const { return achievements_.empty() && scores_.empty(); }
  std::size_t size() const { return achievements_.size() + scores_.size(); }
  const std::set<std::string>& achievements() const { return achievements_; }
  const std::map<std::string, std::int64_t>& scores() const { return scores_; }

  // "<data dir>/services-outbox".
  static std::string defaultPath();

 private:
  void save() const;

  std::string path_;
  std::set<std::string> achievements_;
  std::map<std::string, std::int64_t> scores_;
};

}  // namespace platform
