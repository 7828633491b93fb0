// One line per request: time, method, path without its query, status, milliseconds. Never a
// header, a body or a query string (a token or a code could be in any of them).
#pragma once
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace server {

class RequestLog {
 public:
  // path "": stderr. Returns false when the file cannot be opened (then stderr is used).
  bool open(const std::string& path);
  ~RequestLog();

  void request(const std::string& method, const std::string& path, int status, double ms);
  void note(const std::string& line);  // start, stop, storage failures

 private:
  void write(const std::string& line);
  std::mutex mutex_;
  std::FILE* file_ = stderr;
};

}  // namespace server
