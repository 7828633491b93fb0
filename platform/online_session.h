// The game's link to a flumo-server, shared by the online game-services and analytics clients:
// the server's address (FLUMO_SERVICES_URL), this installation's anonymous player on it, and
// requests that carry the player's token. Every answer comes on the main thread, on a later
// frame than the request.
//
// The player's id and token live in "services-account" in the data folder, one entry per
// server, replaced atomically and readable by the owner only (0600): the token is the player's
// only credential, so it is never logged, never shown and never sent to another server.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// FLUMO_SERVICES_URL as "scheme://host[:port]" (http or https, no trailing '/'), or "" when it
// is unset, empty or not such a URL (one "FLUMO" line then).
std::string servicesUrlFromEnvironment();
// The same check for any text.
std::string normaliseServicesUrl(const std::string& url);

// One exchange with the server.
struct OnlineAnswer {
  long status = 0;    // 0: no answer (refused, timed out, unreachable)
  std::string body;   // the server's JSON (also with 4xx)
  std::string error;  // "" on 2xx; else a short reason for logs
  bool ok() const { return status >= 200 && status < 300; }
};

class OnlineSession {
 public:
  using Done = std::function<void(const OnlineAnswer&)>;
  using AccountDone = std::function<void(bool ok, const std::string& why)>;

  // accountFile: where the account lives (default accountPath()).
  explicit OnlineSession(std::string baseUrl);
  OnlineSession(std::string baseUrl, std::string accountFile);
  ~OnlineSession();
  OnlineSession(const OnlineSession&) = delete;
  OnlineSession& operator=(const OnlineSession&) = delete;

  const std::string& baseUrl() const { return baseUrl_; }

  // The stored account for this server (read from the file on first use).
  bool hasAccount();
  std::string playerId();
  // Bumped whenever the account changes (made, replaced, dropped).
  int accountGeneration() const { return generation_; }

  // done(true) once an account exists; the first time this makes an anonymous player on the
  // server (POST /v1/players). Calls made while one is being made share its outcome.
  void ensureAccount(AccountDone done);
  // The server does not know the token of that generation (401): forget it, so the next
  // ensureAccount makes a new player. A newer account is kept.
  void tokenRefused(int generation);
  // Takes over another player (a redeemed link code); false when it could not be stored.
  bool replaceAccount(const std::string& playerId, const std::string& token);

  // A request to baseUrl + path (a JSON body with Post), with the token when withToken and an
  // account exists. timeoutSeconds bounds the whole exchange.
  void get(const std::string& path, bool withToken, Done done, double timeoutSeconds = 15);
  void post(const std::string& path, std::string body, bool withToken, Done done, double timeoutSeconds = 15);

  // "<data dir>/services-account".
  static std::string accountPath();

 private:
  void load();
  bool store(const std::string& playerId, const std::string& token);
  void send(bool post, const std::string& path, std::string body, bool withToken, Done done, double timeout);

  std::string baseUrl_;
  std::string accountFile_;
  bool loaded_ = false;
  std::string playerId_;
  std::string token_;
  int generation_ = 0;
  bool creating_ = false;
  std::vector<AccountDone> waiting_;
  std::shared_ptr<char> alive_;  // answers check it: none runs once the session is gone
};

// The process's session for FLUMO_SERVICES_URL, made on first use; nullptr when it is unset.
std::shared_ptr<OnlineSession> defaultOnlineSession();

}  // namespace platform
