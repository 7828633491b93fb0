// Route handlers.
#include "server/api.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "server/auth.h"
#include "server/http_reply.h"
#include "server/leaderboard_page.h"
#include "server/request_log.h"
#include "server/validation.h"

namespace server {

using nlohmann::json;

namespace {

bool isBoard(const std::string& board) { return board == "totallevels" || board == "totalscores"; }

// The body as a JSON object; an empty body counts as {} where the route allows one.
json objectBody(const httplib::Request& req, bool emptyIsObject = false) {
  if (req.body.size() > kBodyLimit && req.path != kSlotPath) throw HttpError{413, "body too large"};
  if (req.body.empty() && emptyIsObject) return json::object();
  json body = json::parse(req.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded()) throw HttpError{400, "malformed JSON"};
  if (!body.is_object()) throw HttpError{400, "body must be a JSON object"};
  return body;
}

std::int64_t intField(const json& object, const char* key, std::int64_t low, std::int64_t high) {
  const auto it = object.find(key);
  if (it == object.end()) throw HttpError{400, std::string("missing field: ") + key};
  bool inRange = false;
  std::int64_t value = 0;
  if (it->is_number_unsigned()) {
    const std::uint64_t u = it->get<std::uint64_t>();
    inRange = u <= std::uint64_t(high);
    value = inRange ? std::int64_t(u) : 0;
    inRange = inRange && value >= low;
  } else if (it->is_number_integer()) {
    value = it->get<std::int64_t>();
    inRange = value >= low && value <= high;
  } else {
    throw HttpError{400, std::string(key) + " must be an integer"};
  }
  if (!inRange) throw HttpError{400, std::string(key) + " out of range"};
  return value;
}

const std::string& stringField(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) throw HttpError{400, std::string("missing field: ") + key};
  if (!it->is_string()) throw HttpError{400, std::string(key) + " must be a string"};
  return it->get_ref<const std::string&>();
}

json entryJson(const LeaderboardEntry& e) {
  return {{"rank", e.rank},
          {"player_id", e.publicId},
          {"name", e.name ? json(*e.name) : json(nullptr)},
          {"value", e.value}};
}

json nameJson(const Player& p) { return p.name ? json(*p.name) : json(nullptr); }

// A query parameter as a number in [low, high], or fallback when it is absent.
int queryInt(const httplib::Request& req, const char* key, int low, int high, int fallback) {
  if (!req.has_param(key)) return fallback;
  const auto value = parseDecimal(req.get_param_value(key), low, high);
  if (!value) throw HttpError{400, std::string(key) + " must be a number from " + std::to_string(low) + " to " +
                                       std::to_string(high)};
  return int(*value);
}

}  // namespace

Api::Api(Store& store, RequestLog& log, std::function<std::int64_t()> now)
    : store_(store), log_(log), now_(std::move(now)) {}

Api::Handler Api::guarded(Handler handler) {
  return [this, handler](const httplib::Request& req, httplib::Response& res) {
    if (EarlyAnswer& early = pendingAnswer(); early.status != 0) {
      answer(res, early);
      early = {};
      return;
    }
    try {
      handler(req, res);
    } catch (const HttpError& e) {
      replyError(res, e.status, e.message, e.extra);
    } catch (const StoreInvalid& e) {
      log_.note(std::string("refused by the store on ") + req.method + " " + req.path + ": " + e.what());
      replyError(res, 400, "invalid input");
    } catch (const StoreUnavailable& e) {
      log_.note(std::string("storage unavailable: ") + e.what());
      res.set_header("Retry-After", "5");
      replyError(res, 503, "storage unavailable");
    } catch (const json::exception&) {
      replyError(res, 400, "invalid JSON value");
    } catch (const std::exception& e) {
      log_.note(std::string("internal error on ") + req.method + " " + req.path + ": " + e.what());
      replyError(res, 500, "internal error");
    }
  };
}

Player Api::authenticate(const httplib::Request& req) {
  if (!req.has_header("Authorization")) throw HttpError{401, "missing token"};
  const auto token = bearerToken(req.get_header_value("Authorization"));
  if (!token) throw HttpError{401, "invalid token"};
  auto player = store_.playerByToken(sha256(*token));
  if (!player) throw HttpError{401, "invalid token"};
  return *player;
}

void Api::install(httplib::Server& http) {
  auto bind = [this](void (Api::*method)(const httplib::Request&, httplib::Response&)) {
    return guarded([this, method](const httplib::Request& req, httplib::Response& res) { (this->*method)(req, res); });
  };
  http.Post("/v1/players", bind(&Api::createPlayer));
  http.Post("/v1/session", bind(&Api::session));
  http.Post("/v1/achievements/([^/]+)", bind(&Api::unlockAchievement));
  http.Get("/v1/achievements", bind(&Api::listAchievements));
  http.Post("/v1/scores/([^/]+)", bind(&Api::submitScore));
  http.Get("/v1/leaderboards/([^/]+)", bind(&Api::leaderboard));
  http.Get(kSlotPath, bind(&Api::loadSlot));
  http.Post(kSlotPath, bind(&Api::saveSlot));
  http.Post("/v1/link-codes", bind(&Api::createLinkCode));
  http.Post("/v1/link-codes/redeem", bind(&Api::redeemLinkCode));
  http.Post("/v1/events", bind(&Api::addEvents));
  http.Post("/feedback/index.php", bind(&Api::feedback));
  http.Get("/", bind(&Api::page));
  http.Get("/v1/health", bind(&Api::health));
}

void Api::createPlayer(const httplib::Request& req, httplib::Response& res) {
  const json body = objectBody(req, /*emptyIsObject=*/true);
  std::optional<std::string> name;
  if (const auto it = body.find("name"); it != body.end() && !it->is_null()) {
    if (!it->is_string()) throw HttpError{400, "name must be a string"};
    if (!isPrintableUtf8(it->get_ref<const std::string&>(), 32))
      throw HttpError{400, "name must be 1 to 32 printable characters"};
    name = it->get<std::string>();
  }
  const std::string token = newToken();
  const Player player = store_.createPlayer(sha256(token), name);
  replyJson(res, 201, {{"player_id", player.publicId}, {"token", token}});
}

void Api::session(const httplib::Request& req, httplib::Response& res) {
  const Player player = authenticate(req);
  replyJson(res, 200, {{"player_id", player.publicId}, {"name", nameJson(player)}});
}

void Api::unlockAchievement(const httplib::Request& req, httplib::Response& res) {
  const Player player = authenticate(req);
  const std::string id = req.matches[1];
  if (!isId(id)) throw HttpError{400, "invalid achievement id"};
  const bool newly = store_.unlockAchievement(player.id, id, now_());
  replyJson(res, 200, {{"id", id}, {"newly", newly}});
}

void Api::listAchievements(const httplib::Request& req, httplib::Response& res) {
  const Player player = authenticate(req);
  json list = json::array();
  for (const Achievement& a : store_.achievements(player.id)) list.push_back({{"id", a.id}, {"unlocked_at", a.unlockedAt}});
  replyJson(res, 200, {{"achievements", list}});
}

void Api::submitScore(const httplib::Request& req, httplib::Response& res) {
  const Player player = authenticate(req);
  const std::string board = req.matches[1];
  if (!isBoard(board)) throw HttpError{404, "unknown board"};
  const json body = objectBody(req);
  std::int64_t high = kMaxTotalLevels;
  if (board == "totalscores") high = kMaxScorePerLevel * store_.bestScore(player.id, "totallevels").value_or(0);
  const std::int64_t value = intField(body, "value", 0, high);
  const ScoreResult result = store_.submitScore(player.id, board, value, now_());
  replyJson(res, 200, {{"board", board}, {"value", result.best}, {"rank", result.rank}, {"improved", result.improved}});
}

void Api::leaderboard(const httplib::Request& req, httplib::Response& res) {
  const std::string board = req.matches[1];
  if (!isBoard(board)) throw HttpError{404, "unknown board"};
  const int top = queryInt(req, "top", 1, 100, 10);
  const int radius = queryInt(req, "around", 0, 25, 5);
  std::optional<Player> player;
  if (req.has_header("Authorization")) player = authenticate(req);
  json topList = json::array(), aroundList = json::array(), me = nullptr;
  for (const LeaderboardEntry& e : store_.top(board, top)) topList.push_back(entryJson(e));
  if (player) {
    for (const LeaderboardEntry& e : store_.around(board, player->id, radius)) {
      aroundList.push_back(entryJson(e));
      if (e.publicId == player->publicId) me = entryJson(e);
    }
  }
  replyJson(res, 200, {{"board", board}, {"top", topList}, {"around", aroundList}, {"me", me}});
}

void Api::loadSlot(const httplib::Request& req, httplib::Response& res) {
  const Player player = authenticate(req);
  const Slot slot = store_.loadSlot(player.id, "default");
  replyJson(res, 200, {{"revision", slot.revision}, {"data", base64Encode(slot.data)}});
}

void Api::saveSlot(const httplib::Request& req, httplib::Response& res) {
  const Player player = authenticate(req);
  if (req.body.size() > kSlotBodyLimit) throw HttpError{413, "body too large"};
  const json body = objectBody(req);
  const std::int64_t base = intField(body, "base_revision", 0, INT64_MAX - 1);
  const auto data = base64Decode(stringField(body, "data"));
  if (!data) throw HttpError{400, "data must be Base64"};
  if (data->size() > kSlotDataLimit) throw HttpError{413, "slot data over 3 MiB"};
  const SaveResult result = store_.saveSlot(player.id, "default", base, *data);
  if (result.outcome == SaveOutcome::Conflict)
    throw HttpError{409, "conflict", {{"revision", result.revision}}};
  replyJson(res, 200, {{"revision", result.revision}});
}

void Api::createLinkCode(const httplib::Request& req, httplib::Response& res) {
  const Player player = authenticate(req);
  // A code whose hash another player's live code already has is not stored: draw again, or the
  // device that redeems it would become that other player.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string code = newLinkCode();
    if (store_.createLinkCode(player.id, sha256(code), now_() + kLinkCodeSeconds)) {
      replyJson(res, 201, {{"code", code}, {"expires_in", kLinkCodeSeconds}});
      return;
    }
  }
  throw HttpError{503, "no free link code, try again"};
}

void Api::redeemLinkCode(const httplib::Request& req, httplib::Response& res) {
  const json body = objectBody(req);
  const auto code = normalizeLinkCode(stringField(body, "code"));
  if (!code) throw HttpError{404, "unknown code"};
  const RedeemResult result = store_.redeemLinkCode(sha256(*code), now_());
  if (result.outcome == RedeemOutcome::Unknown) throw HttpError{404, "unknown code"};
  if (result.outcome == RedeemOutcome::Expired) throw HttpError{410, "code expired"};
  const std::string token = newToken();
  const std::string digest = sha256(token);
  store_.addToken(result.playerId, digest);
  const auto player = store_.playerByToken(digest);
  if (!player) throw StoreUnavailable("the linked player is gone");
  replyJson(res, 200, {{"player_id", player->publicId}, {"token", token}});
}

void Api::addEvents(const httplib::Request& req, httplib::Response& res) {
  const Player player = authenticate(req);
  const json body = objectBody(req);
  const auto list = body.find("events");
  if (list == body.end() || !list->is_array()) throw HttpError{400, "events must be an array"};
  if (list->size() > kMaxEventsPerBatch) throw HttpError{400, "at most 500 events per batch"};
  std::vector<Event> events;
  events.reserve(list->size());
  for (const json& item : *list) {
    if (!item.is_object()) throw HttpError{400, "an event must be an object"};
    Event event;
    event.clientId = stringField(item, "id");
    if (!isId(event.clientId)) throw HttpError{400, "invalid event id"};
    event.name = stringField(item, "name");
    if (!isEventName(event.name)) throw HttpError{400, "invalid event name"};
    event.time = intField(item, "time", 0, 4102444800);  // up to the year 2100
    json params = json::object();
    if (const auto it = item.find("params"); it != item.end()) {
      if (!it->is_object()) throw HttpError{400, "params must be an object"};
      if (it->size() > 25) throw HttpError{400, "at most 25 params per event"};
      for (auto p = it->begin(); p != it->end(); ++p) {
        if (!isPrintableUtf8(p.key(), 40)) throw HttpError{400, "invalid param name"};
        if (!p->is_string() || !isPrintableUtf8(p->get_ref<const std::string&>(), 100, true))
          throw HttpError{400, "a param value must be a string of at most 100 characters"};
      }
      params = *it;
    }
    event.paramsJson = params.dump();
    events.push_back(std::move(event));
  }
  const int accepted = events.empty() ? 0 : store_.addEvents(player.id, events);
  replyJson(res, 200, {{"accepted", accepted}});
}

void Api::feedback(const httplib::Request& req, httplib::Response& res) {
  if (req.body.size() > kBodyLimit) throw HttpError{413, "body too large"};
  httplib::Params form;
  httplib::detail::parse_query_text(req.body, form);
  auto field = [&](const char* key, bool required) -> std::string {
    const auto it = form.find(key);
    if (it == form.end()) {
      if (required) throw HttpError{400, std::string("missing field: ") + key};
      return {};
    }
    return it->second;
  };
  Feedback f;
  f.game = field("game", true);
  f.version = field("version", true);
  f.rate = field("rate", true);
  f.resolution = field("resoluton", true);
  f.level = field("level", true);
  f.text = field("text", false);
  f.requestId = field("request_id", false);
  if (!isPrintableUtf8(f.game, 64)) throw HttpError{400, "invalid game"};
  if (!isPrintableUtf8(f.version, 64)) throw HttpError{400, "invalid version"};
  if (!parseDecimal(f.rate, 1, 5)) throw HttpError{400, "rate must be 1 to 5"};
  const auto x = f.resolution.find('x');
  if (x == std::string::npos || !parseDecimal(f.resolution.substr(0, x), 1, 99999) ||
      !parseDecimal(f.resolution.substr(x + 1), 1, 99999))
    throw HttpError{400, "invalid resoluton"};
  const auto dash1 = f.level.find('-');
  const auto dash2 = dash1 == std::string::npos ? dash1 : f.level.find('-', dash1 + 1);
  if (dash2 == std::string::npos || !parseDecimal(f.level.substr(0, dash1), 0, 9999) ||
      !parseDecimal(f.level.substr(dash1 + 1, dash2 - dash1 - 1), 0, 9999) ||
      !parseDecimal(f.level.substr(dash2 + 1), 0, 9999))
    throw HttpError{400, "invalid level"};
  if (!base64Decode(f.text)) throw HttpError{400, "text must be Base64"};
  if (!f.requestId.empty() && !isId(f.requestId)) throw HttpError{400, "invalid request_id"};
  f.receivedAt = now_();
  store_.addFeedback(f);
  res.status = 200;
  res.set_content("ok", "text/plain");
}

void Api::page(const httplib::Request&, httplib::Response& res) {
  std::vector<BoardTable> boards = {{"Levels finished", store_.top("totallevels", 100)},
                                    {"Total score", store_.top("totalscores", 100)}};
  res.status = 200;
  res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
  res.set_header("Cache-Control", "no-store");
  res.set_content(leaderboardPage(boards), "text/html; charset=utf-8");
}

void Api::health(const httplib::Request&, httplib::Response& res) {
  store_.top("totallevels", 1);  // a real query: 503 while the database is down
  replyJson(res, 200, {{"ok", true}, {"storage", store_.kind()}});
}

}  // namespace server
