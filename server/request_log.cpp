// The request log.
#include "server/request_log.h"

#include <ctime>

namespace server {

namespace {

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// A path is logged as far as it is printable ASCII, so a crafted path cannot forge log lines.
std::string printable(const std::string& path) {
  if (path.empty()) return "-";
  std::string out;
  for (char c : path.substr(0, 200)) out += (c > 0x20 && c < 0x7f) ? c : '?';
  return out;
}

}  // namespace

bool RequestLog::open(const std::string& path) {
  if (path.empty()) return true;
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  file_ = f;
  return true;
}

RequestLog::~RequestLog() {
  if (file_ != stderr) std::fclose(file_);
}

void RequestLog::request(const std::string& method, const std::string& path, int status, double ms) {
  char tail[48];
  std::snprintf(tail, sizeof tail, " %d %.1fms", status, ms);
  write(utcNow() + " " + printable(method) + " " + printable(path) + tail);
}

void RequestLog::note(const std::string& line) { write(utcNow() + " " + line); }

void RequestLog::write(const std::string& line) {
  std::lock_guard lock(mutex_);
  std::fputs((line + "\n").c_str(), file_);
  std::fflush(file_);
}

}  // namespace server
