// flumo-load: simulated players against one or more flumo-server processes. Each player is a
// thread with one keep-alive connection: it creates a player, then plays rounds of what the game
// does (sign in, both leaderboard scores, an achievement, the cloud slot loaded and saved, a batch
// of analytics events, a leaderboard read) until the time or the request count runs out. Prints
// requests per second and p50/p99/max latency per route and overall, and the errors (any answer
// but 2xx, 409 and 429, and every failed connection). The players are made before the measured
// window opens: their creation has its own row, and the rates count only the window.
//
//   flumo-load --server http://127.0.0.1:8095 [--server URL]... [--players 32] [--duration 10]
//              [--requests N] [--events 10] [--json]
//
// With several --server, player i talks to server i mod count. The servers should run with
// --no-rate-limits: every player comes from 127.0.0.1, and one address's budget is far below a
// benchmark's.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

struct Options {
  std::vector<std::string> servers;
  int players = 32;
  double duration = 10;
  long requests = 0;  // 0: run for the duration
  int events = 10;    // per batch
  bool json = false;
};

const char* kUsage =
    "usage: flumo-load --server URL [--server URL]... [--players N] [--duration SECONDS]\n"
    "                  [--requests N] [--events N] [--json]\n";

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has = i + 1 < argc;
    try {
      if (a == "--server" && has) o.servers.push_back(argv[++i]);
      else if (a == "--players" && has) o.players = std::stoi(argv[++i]);
      else if (a == "--duration" && has) o.duration = std::stod(argv[++i]);
      else if (a == "--requests" && has) o.requests = std::stol(argv[++i]);
      else if (a == "--events" && has) o.events = std::stoi(argv[++i]);
      else if (a == "--json") o.json = true;
      else return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  return !o.servers.empty() && o.players > 0 && o.duration > 0 && o.events > 0 && o.events <= 500;
}

std::string base64(const std::string& bytes) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
  }
  if (i + 1 == bytes.size()) {
    const unsigned v = (unsigned char)bytes[i] << 16;
    out += {k[v >> 18], k[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
  }
  return out;
}

// The routes as the table names them; latencies in microseconds.
enum Route { kCreate, kSession, kScoreLevels, kScoreScores, kAchievement, kSlotLoad, kSlotSave, kEvents, kBoard, kRoutes };
const char* kRouteNames[kRoutes] = {"POST /v1/players",       "POST /v1/session",        "POST /v1/scores/totallevels",
                                    "POST /v1/scores/totalscores", "POST /v1/achievements/ID", "GET /v1/slots/default",
                                    "POST /v1/slots/default", "POST /v1/events",         "GET /v1/leaderboards/totallevels"};

struct Tally {
  std::vector<std::uint32_t> micros[kRoutes];
  long errors[kRoutes] = {};
  long limited = 0, conflicts = 0;
  std::map<std::string, long> errorKinds;  // "route: status" -> count, for the report
};

std::atomic<long> gRequestsLeft{0};
std::atomic<bool> gStop{false};

class Player {
 public:
  Player(const std::string& server, int index, const Options& o, Tally& tally)
      : client_(server), index_(index), options_(o), tally_(tally), random_(std::uint32_t(index) * 7919u + 17u) {
    client_.set_keep_alive(true);
    // A POST is written as headers then body: without this, Nagle's rule holds the body until the
    // server's delayed ACK (40 ms). The game's HTTP (libcurl) sets it too.
    client_.set_tcp_nodelay(true);
    client_.set_connection_timeout(5);
    client_.set_read_timeout(30);
    client_.set_write_timeout(30);
  }

  // Makes the player (its connection with it); false when the server would not.
  bool setUp() {
    json created;
    if (!call(kCreate, "POST", "/v1/players", json{{"name", "load " + std::to_string(index_)}}.dump(), &created) ||
        !created.contains("token"))
      return false;
    headers_ = {{"Authorization", "Bearer " + created["token"].get<std::string>()}};
    return true;
  }

  void run(Clock::time_point deadline) {
    std::string record(1316, '\0');
    for (char& c : record) c = char(random_());
    while (!gStop && Clock::now() < deadline) {
      ++round_;
      if (!call(kSession, "POST", "/v1/session", "")) continue;
      const long levels = std::min<long>(round_, 24940);
      call(kScoreLevels, "POST", "/v1/scores/totallevels", json{{"value", levels}}.dump());
      call(kScoreScores, "POST", "/v1/scores/totalscores", json{{"value", levels * 12 + long(random_() % 20)}}.dump());
      call(kAchievement, "POST", "/v1/achievements/ach_" + std::to_string(round_ % 24), "");
      json slot;
      if (call(kSlotLoad, "GET", "/v1/slots/default", "", &slot) && slot.contains("revision")) revision_ = slot["revision"];
      record[round_ % record.size()] = char(random_());
      json saved;
      if (call(kSlotSave, "POST", "/v1/slots/default", json{{"base_revision", revision_}, {"data", base64(record)}}.dump(),
               &saved) &&
          saved.contains("revision"))
        revision_ = saved["revision"];
      json batch = json::array();
      for (int e = 0; e < options_.events; ++e)
        batch.push_back({{"id", "p" + std::to_string(index_) + "-" + std::to_string(eventId_++)},
                         {"name", e % 2 ? "level_end" : "level_start"},
                         {"params", {{"level", std::to_string(levels)}}},
                         {"time", 1700000000 + round_}});
      call(kEvents, "POST", "/v1/events", json{{"events", batch}}.dump());
      call(kBoard, "GET", "/v1/leaderboards/totallevels?top=10&around=5", "");
    }
  }

 private:
  // One request, timed; true on a 2xx (with the body parsed into answer when asked).
  bool call(Route route, const char* method, const std::string& path, const std::string& body, json* answer = nullptr) {
    if (route != kCreate && options_.requests > 0 && gRequestsLeft.fetch_sub(1) <= 0) {
      gStop = true;
      return false;
    }
    const Clock::time_point t0 = Clock::now();
    httplib::Result res = method[0] == 'G' ? client_.Get(path.c_str(), headers_)
                                           : client_.Post(path.c_str(), headers_, body, "application/json");
    tally_.micros[route].push_back(
        std::uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count()));
    if (!res) {
      ++tally_.errors[route];
      ++tally_.errorKinds[std::string(kRouteNames[route]) + ": " + httplib::to_string(res.error())];
      return false;
    }
    const int status = res->status;
    if (status >= 200 && status < 300) {
      if (answer) *answer = json::parse(res->body, nullptr, false);
      return true;
    }
    if (status == 429) ++tally_.limited;
    else if (status == 409) ++tally_.conflicts;
    else {
      ++tally_.errors[route];
      ++tally_.errorKinds[std::string(kRouteNames[route]) + ": " + std::to_string(status)];
    }
    if (status == 409 && answer) *answer = json::parse(res->body, nullptr, false);
    return false;
  }

  httplib::Client client_;
  int index_;
  const Options& options_;
  Tally& tally_;
  std::minstd_rand random_;
  httplib::Headers headers_;
  long round_ = 0, eventId_ = 0;
  std::int64_t revision_ = 0;
};

struct Summary {
  long count = 0, errors = 0;
  double perSecond = 0, p50 = 0, p99 = 0, max = 0;  // latencies in ms
};

Summary summarise(std::vector<std::uint32_t>& micros, long errors, double seconds) {
  Summary s;
  s.count = long(micros.size());
  s.errors = errors;
  s.perSecond = seconds > 0 ? s.count / seconds : 0;
  if (micros.empty()) return s;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[std::min(micros.size() - 1, std::size_t(q * double(micros.size())))] / 1000.0; };
  s.p50 = at(0.50);
  s.p99 = at(0.99);
  s.max = micros.back() / 1000.0;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<Tally> tallies(std::size_t(o.players));
  std::vector<std::thread> threads;
  // Every player is made and connected first; the measured window starts when all are.
  std::mutex mutex;
  std::condition_variable cv;
  int ready = 0;
  bool go = false;
  Clock::time_point start, deadline;
  for (int i = 0; i < o.players; ++i)
    threads.emplace_back([&, i] {
      Player p(o.servers[std::size_t(i) % o.servers.size()], i, o, tallies[std::size_t(i)]);
      const bool made = p.setUp();
      std::unique_lock<std::mutex> lock(mutex);
      ++ready;
      cv.notify_all();
      cv.wait(lock, [&] { return go; });
      lock.unlock();
      if (made) p.run(deadline);
    });
  {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return ready == o.players; });
    gRequestsLeft = o.requests > 0 ? o.requests : 0;
    start = Clock::now();
    deadline = o.requests > 0 ? Clock::time_point::max()
                              : start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.duration));
    go = true;
    cv.notify_all();
  }
  for (std::thread& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  Tally all;
  std::vector<std::uint32_t> overall;
  for (Tally& t : tallies) {
    for (int r = 0; r < kRoutes; ++r) {
      all.micros[r].insert(all.micros[r].end(), t.micros[r].begin(), t.micros[r].end());
      all.errors[r] += t.errors[r];
    }
    all.limited += t.limited;
    all.conflicts += t.conflicts;
    for (const auto& [kind, n] : t.errorKinds) all.errorKinds[kind] += n;
  }
  long errors = all.errors[kCreate];
  for (int r = kCreate + 1; r < kRoutes; ++r) {
    overall.insert(overall.end(), all.micros[r].begin(), all.micros[r].end());
    errors += all.errors[r];
  }
  Summary routes[kRoutes];
  for (int r = 0; r < kRoutes; ++r) routes[r] = summarise(all.micros[r], all.errors[r], r == kCreate ? 0 : seconds);
  const Summary total = summarise(overall, errors - all.errors[kCreate], seconds);

  if (o.json) {
    json out = {{"seconds", seconds}, {"players", o.players}, {"servers", o.servers.size()},
                {"limited", all.limited}, {"conflicts", all.conflicts}, {"routes", json::object()}};
    auto put = [](const Summary& s) {
      return json{{"requests", s.count}, {"errors", s.errors}, {"per_second", s.perSecond},
                  {"p50_ms", s.p50}, {"p99_ms", s.p99}, {"max_ms", s.max}};
    };
    for (int r = 0; r < kRoutes; ++r) out["routes"][kRouteNames[r]] = put(routes[r]);
    out["overall"] = put(total);
    out["error_kinds"] = all.errorKinds;
    std::printf("%s\n", out.dump().c_str());
  } else {
    std::printf("%d players on %zu server(s), %.1f s\n", o.players, o.servers.size(), seconds);
    std::printf("%-34s %9s %9s %8s %8s %8s %7s\n", "route", "requests", "req/s", "p50 ms", "p99 ms", "max ms", "errors");
    for (int r = 0; r < kRoutes; ++r)
      std::printf("%-34s %9ld %9.0f %8.2f %8.2f %8.1f %7ld\n", kRouteNames[r], routes[r].count, routes[r].perSecond,
                  routes[r].p50, routes[r].p99, routes[r].max, routes[r].errors);
    std::printf("%-34s %9ld %9.0f %8.2f %8.2f %8.1f %7ld\n", "all but POST /v1/players", total.count, total.perSecond, total.p50, total.p99,
                total.max, total.errors);
    std::printf("429 answers: %ld, 409 answers: %ld\n", all.limited, all.conflicts);
    for (const auto& [kind, n] : all.errorKinds) std::printf("error %s: %ld\n", kind.c_str(), n);
  }
  return errors == 0 ? 0 : 1;
}
