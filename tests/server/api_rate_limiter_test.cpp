// The token buckets on their own, on a clock the test moves: burst, refill, Retry-After, and
// memory that stays bounded however many addresses call.
#include <gtest/gtest.h>

#include "server/rate_limiter.h"

namespace {

using server::RateLimiter;
using namespace std::chrono_literals;

TEST(ApiRateLimiter, BurstThenRateWithRetryAfter) {
  RateLimiter limiter(2, 5);  // 2 a second, 5 at once
  const auto t0 = RateLimiter::Clock::now();
  int retry = 0;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.take("a", retry, t0)) << i;
  EXPECT_FALSE(limiter.take("a", retry, t0));
  EXPECT_EQ(retry, 1);
  EXPECT_TRUE(limiter.take("b", retry, t0));  // another key has its own bucket
  EXPECT_FALSE(limiter.take("a", retry, t0 + 400ms));
  EXPECT_TRUE(limiter.take("a", retry, t0 + 500ms));  // one token back after half a second
  EXPECT_FALSE(limiter.take("a", retry, t0 + 500ms));
  int granted = 0;
  for (int i = 0; i < 100; ++i) granted += limiter.take("a", retry, t0 + 10s);
  EXPECT_EQ(granted, 5);  // refilled to the burst, never beyond

  RateLimiter slow(1.0 / 30, 1);  // one every 30 s: Retry-After says how long
  EXPECT_TRUE(slow.take("x", retry, t0));
  EXPECT_FALSE(slow.take("x", retry, t0 + 1s));
  EXPECT_EQ(retry, 29);
}

TEST(ApiRateLimiter, ManyAddressesKeepMemoryBounded) {
  RateLimiter limiter(50, 200);
  const auto t0 = RateLimiter::Clock::now();
  int retry = 0;
  for (int i = 0; i < 200; ++i) limiter.take("flooder", retry, t0);
  EXPECT_FALSE(limiter.take("flooder", retry, t0));
  // A spread of addresses calling once each, over a tenth of a second.
  for (int i = 0; i < 3 * int(RateLimiter::kMaxKeys); ++i)
    limiter.take("10." + std::to_string(i), retry, t0 + std::chrono::microseconds(i / 3));
  EXPECT_LE(limiter.size(), RateLimiter::kMaxKeys);
  // The newest callers are kept: one that just spent its burst is still refused.
  for (int i = 0; i < 200; ++i) limiter.take("late", retry, t0 + 100ms);
  EXPECT_FALSE(limiter.take("late", retry, t0 + 100ms));
  EXPECT_LE(limiter.size(), RateLimiter::kMaxKeys);
}

}  // namespace
