// Token buckets keyed by a client address or a token digest. Memory stays bounded: past
// kMaxKeys buckets, the full ones (the same as no bucket) are dropped, then the least recently
// used half. Limits are per process; servers behind one balancer each keep their own.
#pragma once
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxKeys = 100000;

  RateLimiter(double perSecond, double burst) : rate_(perSecond), burst_(burst) {}

  // Takes one token for key; when there is none, false and the whole seconds until there is.
  bool take(const std::string& key, int& retryAfter, Clock::time_point now = Clock::now());
  std::size_t size() const;

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point last;
  };
  void shrink(Clock::time_point now);

  double rate_, burst_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
