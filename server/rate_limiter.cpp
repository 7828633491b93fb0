// Token bucket rate limiter.
#include "server/rate_limiter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace server {

bool RateLimiter::take(const std::string& key, int& retryAfter, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(key);
  if (it == buckets_.end()) {
    if (buckets_.size() >= kMaxKeys) shrink(now);
    it = buckets_.emplace(key, Bucket{burst_, now}).first;
  }
  Bucket& bucket = it->second;
  const double elapsed = std::chrono::duration<double>(now - bucket.last).count();
  if (elapsed > 0) {
    bucket.tokens = std::min(burst_, bucket.tokens + elapsed * rate_);
    bucket.last = now;
  }
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return true;
  }
  retryAfter = std::max(1, int(std::ceil((1 - bucket.tokens) / rate_)));
  return false;
}

std::size_t RateLimiter::size() const {
  std::lock_guard lock(mutex_);
  return buckets_.size();
}

void RateLimiter::shrink(Clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double elapsed = std::chrono::duration<double>(now - it->second.last).count();
    if (it->second.tokens + elapsed * rate_ >= burst_)
      it = buckets_.erase(it);
    else
      ++it;
  }
  if (buckets_.size() < kMaxKeys / 2) return;
  std::vector<Clock::time_point> seen;
  seen.reserve(buckets_.size());
  for (const auto& [key, bucket] : buckets_) seen.push_back(bucket.last);
  auto middle = seen.begin() + std::ptrdiff_t(seen.size() / 2);
  std::nth_element(seen.begin(), middle, seen.end());
  const Clock::time_point cut = *middle;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    if (it->second.last <= cut)
      it = buckets_.erase(it);
    else
      ++it;
  }
}

}  // namespace server
