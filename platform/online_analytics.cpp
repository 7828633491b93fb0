// Queue first, network later: logEvent returns once the line is in the file. Batches go one at
// a time; a batch the server refuses as invalid is halved until the one bad event is found and
// dropped, so one bad event never holds the rest back.
#include "platform/online_analytics.h"

#include <algorithm>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"
#include "platform/online_json.h"
#include "platform/online_session.h"

namespace platform {
namespace {

constexpr const char* kFlushKey = "onlineAnalyticsFlush";

}  // namespace

OnlineAnalytics::OnlineAnalytics(std::shared_ptr<OnlineSession> session)
    : OnlineAnalytics(std::move(session), EventQueue::defaultPath()) {}

OnlineAnalytics::OnlineAnalytics(std::shared_ptr<OnlineSession> session, std::string queuePath)
    : session_(std::move(session)), queue_(std::move(queuePath)), alive_(std::make_shared<char>()) {}

OnlineAnalytics::~OnlineAnalytics() { engine::Director::getInstance()->getScheduler()->unschedule(kFlushKey, this); }

void OnlineAnalytics::init() { arm(1); }

void OnlineAnalytics::logEvent(const std::string& name, const AnalyticsParams& params) {
  if (!queue_.append(name, params, engine::wallClockSeconds()).empty()) arm(kFlushDelay);
}

void OnlineAnalytics::setScreenName(const std::string& screenName, const std::string& screenClass) {
  logEvent("screen_view", {{"screen_name", screenName}, {"screen_class", screenClass}});
}

void OnlineAnalytics::setUserProperty(const std::string& name, const std::string& value) {
  logEvent("user_property", {{"name", name}, {"value", value}});
}

void OnlineAnalytics::setUserId(const std::string&) {}

void OnlineAnalytics::arm(float delay) {
  auto* scheduler = engine::Director::getInstance()->getScheduler();
  if (scheduler->isScheduled(kFlushKey, this)) return;
  scheduler->scheduleOnce([this](float) { flush(); }, this, delay, false, kFlushKey);
}

void OnlineAnalytics::flush() {
  if (sending_) return;
  std::vector<QueuedEvent> batch = queue_.oldest(batchEvents_, kBatchBytes);
  if (batch.empty()) return;
  sending_ = true;
  std::weak_ptr<char> alive = alive_;
  session_->ensureAccount([this, alive, batch = std::move(batch)](bool ok, const std::string& why) {
    if (!alive.lock()) return;
    if (!ok) {
      sent(batch, 0, "", why, -1);
      return;
    }
    const int generation = session_->accountGeneration();
    session_->post("/v1/events", EventQueue::body(batch), true,
                   [this, alive, batch, generation](const OnlineAnswer& a) {
                     if (alive.lock()) sent(batch, a.status, a.body, a.error, generation);
                   });
  });
}

void OnlineAnalytics::sent(const std::vector<QueuedEvent>& batch, long status, const std::string& body,
                           const std::string& error, int generation) {
  sending_ = false;
  std::vector<std::string> ids;
  for (const auto& e : batch) ids.push_back(e.id);
  if (status >= 200 && status < 300) {
    if (auto j = online_json::parseObject(body))
      accepted_ += static_cast<std::size_t>(std::max<std::int64_t>(0, online_json::getInt(*j, "accepted").value_or(0)));
    queue_.drop(ids);
    retryDelay_ = kFlushDelay;
    batchEvents_ = kBatchEvents;
    flush();
    return;
  }
  if (status == 400 || status == 413) {
    if (batch.size() > 1) {
      batchEvents_ = batch.size() / 2;
    } else {
      FLUMO_LOGW("FLUMO analytics: the server refused an event (%s); it is dropped",
                 online_json::errorText(body, error).c_str());
      queue_.drop(ids);
    }
    flush();
    return;
  }
  if (status == 401) session_->tokenRefused(generation);
  retryDelay_ = std::min(retryDelay_ * 2, kMaxRetryDelay);
  arm(retryDelay_);
}

}  // namespace platform
