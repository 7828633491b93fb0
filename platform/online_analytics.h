// The analytics client of a game pointed at a flumo-server: every event goes first to the
// queue file (platform/online_event_queue.h) and from there to POST /v1/events in batches, a
// few seconds apart, and again later when the server does not answer. Screen views become
// "screen_view" events and user properties "user_property" events; the user id is the
// server's player, so it is not sent. It writes no "analytics.jsonl": the queue holds the same
// events a line each, and a second copy would double every write.
#pragma once
#include <memory>
#include <string>

#include "platform/analytics_client.h"
#include "platform/online_event_queue.h"

namespace platform {

class OnlineSession;

class OnlineAnalytics : public AnalyticsClient {
 public:
  explicit OnlineAnalytics(std::shared_ptr<OnlineSession> session);
  OnlineAnalytics(std::shared_ptr<OnlineSession> session, std::string queuePath);
  ~OnlineAnalytics() override;

  void init() override;
  void logEvent(const std::string& name, const AnalyticsParams& params) override;
  void setScreenName(const std::string& screenName, const std::string& screenClass) override;
  void setUserProperty(const std::string& name, const std::string& value) override;
  void setUserId(const std::string& id) override;

  // Sends the oldest batch now unless one is on its way (the timer calls this).
  void flush();
  bool sending() const { return sending_; }
  // Events the server counted as new, over this client's batches (a resent one counts 0).
  std::size_t acceptedTotal() const { return accepted_; }
  EventQueue& queue() { return queue_; }

  // Largest batch: the server's limit of events and a body under its 64 KiB.
  static constexpr std::size_t kBatchEvents = 500;
  static constexpr std::size_t kBatchBytes = 60000;
  // Game seconds from an event to its batch, and the longest wait between retries.
  static constexpr float kFlushDelay = 1;
  static constexpr float kMaxRetryDelay = 60;

 private:
  void arm(float delay);
  void sent(const std::vector<QueuedEvent>& batch, long status, const std::string& body, const std::string& error,
            int generation);

  std::shared_ptr<OnlineSession> session_;
  EventQueue queue_;
  bool sending_ = false;
  float retryDelay_ = kFlushDelay;
  std::size_t batchEvents_ = kBatchEvents;
  std::size_t accepted_ = 0;
  std::shared_ptr<char> alive_;
};

}  // namespace platform
