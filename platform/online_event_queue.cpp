// The queue file. Appends are one write(2) each with O_APPEND, so a killed game leaves at most
// one torn last line; the next append starts on a fresh line, and readers skip what does not
// parse. Limits follow the server's: names [a-z_]{1,40}, at most 25 parameters, keys up to 40
// and values up to 100 characters.
#include "platform/online_event_queue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"
#include "platform/local_analytics.h"
#include "platform/online_json.h"

namespace platform {
namespace {

constexpr std::size_t kMaxNameLength = 40;
constexpr std::size_t kMaxParams = 25;
constexpr std::size_t kMaxKeyLength = 40;
constexpr std::size_t kMaxValueChars = 100;

bool validName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  return true;
}

// At most n code points of UTF-8 text (bytes that are not UTF-8 count one each; jsonQuote
// replaces them later).
std::string firstChars(const std::string& s, std::size_t n) {
  std::size_t i = 0, chars = 0;
  while (i < s.size() && chars < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) len = 1;
    i += len;
    ++chars;
  }
  return s.substr(0, i);
}

std::string randomRunId() {
  std::random_device rd;
  std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

std::string EventQueue::defaultPath() { return engine::writablePath() + "analytics-queue.jsonl"; }

EventQueue::EventQueue(std::string path) : EventQueue(std::move(path), randomRunId()) {}

EventQueue::EventQueue(std::string path, std::string runId) : path_(std::move(path)), runId_(std::move(runId)) {}

std::string EventQueue::append(const std::string& name, const AnalyticsParams& params, std::int64_t time) {
  if (!validName(name)) {
    FLUMO_LOGW("FLUMO analytics: event name \"%s\" is not [a-z_]{1,40}; not sent", name.c_str());
    return "";
  }
  const std::string id = runId_ + "-" + std::to_string(++sequence_);
  std::string line = "{\"id\":" + jsonQuote(id) + ",\"name\":" + jsonQuote(name) + ",\"params\":{";
  std::size_t kept = 0;
  for (const auto& [key, value] : params) {
    if (kept == kMaxParams) break;
    if (key.empty() || key.size() > kMaxKeyLength) continue;
    line += (kept++ ? "," : "") + jsonQuote(key) + ":" + jsonQuote(firstChars(value, kMaxValueChars));
  }
  line += "},\"time\":" + std::to_string(time) + "}";
  return appendLine(line) ? id : "";
}

bool EventQueue::appendLine(const std::string& line) {
  if (engine::writesHeld(path_)) return false;
  std::string why;
  int fd = engine::openRegularFile(path_, O_RDWR | O_CREAT | O_APPEND, 0644, &why);
  if (fd < 0) {
    FLUMO_LOGW("FLUMO analytics: cannot open %s: %s", path_.c_str(), why.c_str());
    return false;
  }
  struct stat st;
  std::string data = line + '\n';
  // A torn line from a killed run must not swallow this one.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    char last = '\n';
    if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') data.insert(data.begin(), '\n');
  }
  const char* p = data.data();
  std::size_t left = data.size();
  bool ok = true;
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      FLUMO_LOGW("FLUMO analytics: cannot write %s: %s", path_.c_str(), std::strerror(errno));
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  const bool tooLarge = ::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) > kMaxQueueBytes;
  ::close(fd);
  engine::notifyFileChanged(path_);
  if (tooLarge) {
    // Keep the newer half.
    std::vector<QueuedEvent> all = readAll();
    std::vector<std::string> old;
    for (std::size_t i = 0; i < all.size() / 2; ++i) old.push_back(all[i].id);
    FLUMO_LOGW("FLUMO analytics: the queue passed %zu bytes; its %zu oldest events are dropped", kMaxQueueBytes,
               old.size());
    drop(old);
  }
  return ok;
}

std::vector<QueuedEvent> EventQueue::readAll() const {
  std::vector<QueuedEvent> out;
  engine::FileRead file = engine::readFile(path_, kMaxQueueBytes * 2);
  if (file.status != engine::ReadStatus::Ok) return out;
  const std::string text(file.bytes.begin(), file.bytes.end());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // A last line without its newline may still be being written: never send half of one.
    if (end == std::string::npos) break;
    std::string line = text.substr(at, end - at);
    at = end + 1;
    auto j = online_json::parseObject(line);
    auto id = j ? online_json::getString(*j, "id") : std::nullopt;
    if (id && !id->empty()) out.push_back({*id, std::move(line)});
  }
  return out;
}

std::vector<QueuedEvent> EventQueue::oldest(std::size_t maxEvents, std::size_t maxBytes) const {
  std::vector<QueuedEvent> all = readAll();
  std::vector<QueuedEvent> out;
  std::size_t bytes = 0;
  for (auto& e : all) {
    if (out.size() >= maxEvents) break;
    if (!out.empty() && bytes + e.json.size() + 1 > maxBytes) break;
    bytes += e.json.size() + 1;
    out.push_back(std::move(e));
  }
  return out;
}

bool EventQueue::drop(const std::vector<std::string>& ids) {
  if (ids.empty()) return true;
  const std::unordered_set<std::string> gone(ids.begin(), ids.end());
  std::string text;
  for (const auto& e : readAll())
    if (!gone.count(e.id)) text += e.json + '\n';
  return engine::writeFileAtomically(path_, text.data(), text.size());
}

std::size_t EventQueue::size() const { return readAll().size(); }

std::string EventQueue::body(const std::vector<QueuedEvent>& events) {
  std::string out = "{\"events\":[";
  for (std::size_t i = 0; i < events.size(); ++i) out += (i ? "," : "") + events[i].json;
  return out + "]}";
}

}  // namespace platform
