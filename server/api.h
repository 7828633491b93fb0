// The routes of the versioned JSON API, the feedback form, the leaderboard page and the health
// check, over one Store. Every handler validates all it reads and answers bad input with a 4xx;
// only an unreachable store gives a 5xx (503).
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>  // store.h throws StoreUnavailable
#include <string>

#include "server/store/store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace server {

class RequestLog;

inline constexpr std::size_t kBodyLimit = 64 * 1024;
inline constexpr std::size_t kSlotBodyLimit = 4608 * 1024;  // 3 MiB of data in Base64, and room
inline constexpr std::size_t kSlotDataLimit = 3 * 1024 * 1024;
inline constexpr const char* kSlotPath = "/v1/slots/default";
inline constexpr std::int64_t kMaxTotalLevels = 24940;  // the largest overall level number
inline constexpr std::int64_t kMaxScorePerLevel = 35;   // a finished level adds at most this
inline constexpr std::int64_t kLinkCodeSeconds = 600;
inline constexpr std::size_t kMaxEventsPerBatch = 500;

class Api {
 public:
  // now: epoch seconds (the store's timestamps and link-code expiry).
  Api(Store& store, RequestLog& log, std::function<std::int64_t()> now);
  void install(httplib::Server& http);

 private:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  Handler guarded(Handler handler);
  Player authenticate(const httplib::Request& req);

  void createPlayer(const httplib::Request& req, httplib::Response& res);
  void session(const httplib::Request& req, httplib::Response& res);
  void unlockAchievement(const httplib::Request& req, httplib::Response& res);
  void listAchievements(const httplib::Request& req, httplib::Response& res);
  void submitScore(const httplib::Request& req, httplib::Response& res);
  void leaderboard(const httplib::Request& req, httplib::Response& res);
  void loadSlot(const httplib::Request& req, httplib::Response& res);
  void saveSlot(const httplib::Request& req, httplib::Response& res);
  void createLinkCode(const httplib::Request& req, httplib::Response& res);
  void redeemLinkCode(const httplib::Request& req, httplib::Response& res);
  void addEvents(const httplib::Request& req, httplib::Response& res);
  void feedback(const httplib::Request& req, httplib::Response& res);
  void page(const httplib::Request& req, httplib::Response& res);
  void health(const httplib::Request& req, httplib::Response& res);

  Store& store_;
  RequestLog& log_;
  std::function<std::int64_t()> now_;
};

}  // namespace server
