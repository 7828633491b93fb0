// The outbox file: one line per item, "achievement ID" or "score BOARD VALUE". Names are the
// game's own ids (no spaces); a line that does not read so is skipped.
#include "platform/online_outbox.h"

#include <sstream>

#include "engine/io/file_io.h"

namespace platform {
namespace {

constexpr std::size_t kMaxOutboxBytes = 1 << 20;

bool plainName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string OnlineOutbox::defaultPath() { return engine::writablePath() + "services-outbox"; }

OnlineOutbox::OnlineOutbox(std::string path) : path_(std::move(path)) {
  engine::FileRead file = engine::readFile(path_, kMaxOutboxBytes);
  if (file.status != engine::ReadStatus::Ok) return;
  std::istringstream lines(std::string(file.bytes.begin(), file.bytes.end()));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind, name;
    long long value = 0;
    if (!(fields >> kind >> name) || !plainName(name)) continue;
    if (kind == "achievement") {
      achievements_.insert(name);
    } else if (kind == "score" && fields >> value) {
      auto it = scores_.find(name);
      if (it == scores_.end() || value > it->second) scores_[name] = value;
    }
  }
}

void OnlineOutbox::save() const {
  std::string text;
  for (const auto& a : achievements_) text += "achievement " + a + "\n";
  for (const auto& [board, value] : scores_) text += "score " + board + " " + std::to_string(value) + "\n";
  engine::writeFileAtomically(path_, text.data(), text.size());
}

bool OnlineOutbox::addAchievement(const std::string& id) {
  if (!plainName(id) || !achievements_.insert(id).second) return false;
  save();
  return true;
}

bool OnlineOutbox::addScore(const std::string& board, std::int64_t value) {
  if (!plainName(board)) return false;
  auto it = scores_.find(board);
  if (it != scores_.end() && it->second >= value) return false;
  scores_[board] = value;
  save();
  return true;
}

std::optional<OnlineOutbox::Item> OnlineOutbox::next() const {
  if (!achievements_.empty()) return Item{Item::Kind::Achievement, *achievements_.begin(), 0};
  if (!scores_.empty()) return Item{Item::Kind::Score, scores_.begin()->first, scores_.begin()->second};
  return std::nullopt;
}

void OnlineOutbox::remove(const Item& item) {
  bool changed = false;
  if (item.kind == Item::Kind::Achievement) {
    changed = achievements_.erase(item.name) > 0;
  } else if (auto it = scores_.find(item.name); it != scores_.end() && it->second <= item.value) {
    scores_.erase(it);
    changed = true;
  }
  if (changed) save();
}

}  // namespace platform
