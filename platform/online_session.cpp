// The account file and the requests of the online clients. One player is made per server and
// installation; requests go through the engine's HTTP client, whose completions already arrive
// on the main thread on a later frame.
#include "platform/online_session.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/io/file_io.h"
#include "engine/net/http.h"
#include "platform/main_thread.h"
#include "platform/online_json.h"

namespace platform {
namespace {

namespace oj = online_json;

constexpr const char* kAccountFile = "services-account";
constexpr std::size_t kMaxAccountFileBytes = 64 * 1024;
constexpr unsigned kSecretFileMode = 0600;
// A file that lists this many servers drops the oldest other entry to make room.
constexpr std::size_t kMaxServers = 8;

bool validPlayerId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool validToken(const std::string& token) {
  if (token.size() != 64) return false;
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

oj::Json readAccountFile(const std::string& path) {
  engine::FileRead file = engine::readFile(path, kMaxAccountFileBytes);
  if (file.status != engine::ReadStatus::Ok) return oj::Json::object();
  auto j = oj::parseObject(std::string(file.bytes.begin(), file.bytes.end()));
  if (!j || !j->contains("accounts") || !(*j)["accounts"].is_object()) {
    FLUMO_LOGW("FLUMO services: the account file is unreadable; it is made again");
    return oj::Json::object();
  }
  return *j;
}

}  // namespace

std::string normaliseServicesUrl(const std::string& url) {
  std::string u = url;
  while (!u.empty() && u.back() == '/') u.pop_back();
  const bool http = u.rfind("http://", 0) == 0, https = u.rfind("https://", 0) == 0;
  const std::size_t hostAt = http ? 7 : https ? 8 : 0;
  if (hostAt == 0 || u.size() == hostAt) return "";
  // scheme://host[:port] only: a path, a query or credentials would be glued into every route.
  for (std::size_t i = hostAt; i < u.size(); ++i) {
    char c = u[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == ':' || c == '[' || c == ']';
    if (!ok) return "";
  }
  return u;
}

std::string servicesUrlFromEnvironment() {
  const char* env = std::getenv("FLUMO_SERVICES_URL");
  if (!env || !*env) return "";
  std::string url = normaliseServicesUrl(env);
  if (url.empty()) FLUMO_LOGW("FLUMO services: FLUMO_SERVICES_URL is not scheme://host[:port]; the local services stay");
  return url;
}

std::string OnlineSession::accountPath() { return engine::writablePath() + kAccountFile; }

OnlineSession::OnlineSession(std::string baseUrl) : OnlineSession(std::move(baseUrl), accountPath()) {}

OnlineSession::OnlineSession(std::string baseUrl, std::string accountFile)
    : baseUrl_(std::move(baseUrl)), accountFile_(std::move(accountFile)), alive_(std::make_shared<char>()) {}

OnlineSession::~OnlineSession() = default;

void OnlineSession::load() {
  if (loaded_) return;
  loaded_ = true;
  oj::Json file = readAccountFile(accountFile_);
  auto accounts = file.find("accounts");
  if (accounts == file.end()) return;
  auto entry = accounts->find(baseUrl_);
  if (entry == accounts->end() || !entry->is_object()) return;
  auto id = oj::getString(*entry, "player_id");
  auto token = oj::getString(*entry, "token");
  if (id && token && validPlayerId(*id) && validToken(*token)) {
    playerId_ = *id;
    token_ = *token;
  } else {
    FLUMO_LOGW("FLUMO services: the stored account for %s is malformed; a new player will be made", baseUrl_.c_str());
  }
}

bool OnlineSession::hasAccount() {
  load();
  return !token_.empty();
}

std::string OnlineSession::playerId() {
  load();
  return playerId_;
}

bool OnlineSession::store(const std::string& playerId, const std::string& token) {
  oj::Json file = readAccountFile(accountFile_);
  oj::Json& accounts = file["accounts"];
  if (!accounts.is_object()) accounts = oj::Json::object();
  if (playerId.empty()) {
    accounts.erase(baseUrl_);
  } else {
    if (!accounts.contains(baseUrl_) && accounts.size() >= kMaxServers) accounts.erase(accounts.begin());
    accounts[baseUrl_] = {{"player_id", playerId}, {"token", token}};
  }
  const std::string text = file.dump(1) + "\n";
  return engine::writeFileAtomically(accountFile_, text.data(), text.size(), nullptr, kSecretFileMode);
}

bool OnlineSession::replaceAccount(const std::string& playerId, const std::string& token) {
  load();
  if (!validPlayerId(playerId) || !validToken(token)) return false;
  if (!store(playerId, token)) return false;
  playerId_ = playerId;
  token_ = token;
  ++generation_;
  return true;
}

void OnlineSession::tokenRefused(int generation) {
  if (generation != generation_ || token_.empty()) return;
  FLUMO_LOGW("FLUMO services: %s does not know this player any more; a new one will be made", baseUrl_.c_str());
  playerId_.clear();
  token_.clear();
  ++generation_;
  store("", "");
}

void OnlineSession::ensureAccount(AccountDone done) {
  load();
  if (!token_.empty()) {
    std::weak_ptr<char> alive = alive_;
    postToMainThread([alive, done = std::move(done)] {
      if (alive.lock()) done(true, "");
    });
    return;
  }
  waiting_.push_back(std::move(done));
  if (creating_) return;
  creating_ = true;
  post("/v1/players", "{}", false, [this](const OnlineAnswer& a) {
    creating_ = false;
    std::string why;
    if (a.status == 201 || a.ok()) {
      auto j = oj::parseObject(a.body);
      auto id = j ? oj::getString(*j, "player_id") : std::nullopt;
      auto token = j ? oj::getString(*j, "token") : std::nullopt;
      if (!token_.empty()) {
        // An account arrived meanwhile (a redeemed link code): it stays, this player is unused.
      } else if (!id || !token || !validPlayerId(*id) || !validToken(*token)) {
        why = "the server's new player is malformed";
      } else if (!store(*id, *token)) {
        why = "cannot store the account";
      } else {
        playerId_ = *id;
        token_ = *token;
        ++generation_;
        FLUMO_LOGI("FLUMO services: new player %s on %s", playerId_.c_str(), baseUrl_.c_str());
      }
    } else {
      why = a.status == 0 ? a.error : oj::errorText(a.body, a.error);
    }
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& w : waiting) w(why.empty(), why);
  });
}

void OnlineSession::get(const std::string& path, bool withToken, Done done, double timeoutSeconds) {
  send(false, path, "", withToken, std::move(done), timeoutSeconds);
}

void OnlineSession::post(const std::string& path, std::string body, bool withToken, Done done,
                         double timeoutSeconds) {
  send(true, path, std::move(body), withToken, std::move(done), timeoutSeconds);
}

void OnlineSession::send(bool post, const std::string& path, std::string body, bool withToken, Done done,
                         double timeout) {
  load();
  engine::HttpRequest r;
  r.method = post ? engine::HttpRequest::Method::Post : engine::HttpRequest::Method::Get;
  r.url = baseUrl_ + path;
  r.timeoutSeconds = timeout;
  r.connectTimeoutSeconds = 5;
  if (post) {
    r.headers.push_back("Content-Type: application/json");
    r.body = std::move(body);
  }
  if (withToken && !token_.empty()) r.headers.push_back("Authorization: Bearer " + token_);
  std::weak_ptr<char> alive = alive_;
  engine::HttpClient::getInstance().send(std::move(r), [alive, done = std::move(done)](const engine::HttpResponse& h) {
    if (!alive.lock()) return;
    OnlineAnswer a;
    a.status = h.statusCode;
    a.body = h.body;
    a.error = h.error;
    done(a);
  });
}

std::shared_ptr<OnlineSession> defaultOnlineSession() {
  static const std::shared_ptr<OnlineSession> session = [] {
    std::string url = servicesUrlFromEnvironment();
    return url.empty() ? nullptr : std::make_shared<OnlineSession>(url);
  }();
  return session;
}

}  // namespace platform
