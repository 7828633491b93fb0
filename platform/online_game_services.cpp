// The online client: sign-in and the session check, the outbox sent one item at a time, the
// cloud slot with its revision, and the overlay's fetches. Network answers already arrive on
// the main thread on a later frame; answers made without the network are posted there.
#include "platform/online_game_services.h"

#include <algorithm>
#include <cctype>

#include "engine/base/base64.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"
#include "platform/local_game_services.h"
#include "platform/main_thread.h"
#include "platform/online_json.h"
#include "platform/online_session.h"

namespace platform {
namespace {

namespace oj = online_json;

constexpr const char* kRetryKey = "onlineServicesRetry";
constexpr const char* kNotSignedIn = "not signed in";
constexpr const char* kNoAnswer = "no answer from the server";
constexpr std::size_t kMaxSavedGameBytes = std::size_t{3} << 20;
constexpr double kSlotTimeoutSeconds = 60;
constexpr const char* kCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

bool isDefined(const std::vector<ServicesDefinition>& defs, const std::string& id) {
  return std::any_of(defs.begin(), defs.end(), [&](const ServicesDefinition& d) { return id == d.id; });
}

std::string titleOf(const std::vector<ServicesDefinition>& defs, const std::string& id) {
  for (const auto& d : defs)
    if (id == d.id) return d.title;
  return id;
}

bool validSlotName(const std::string& slot) {
  if (slot.empty() || slot.size() > 64) return false;
  return std::all_of(slot.begin(), slot.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// Why a request failed, for the listener and the overlay.
std::string reasonOf(const OnlineAnswer& a) {
  if (a.status == 0) return kNoAnswer;
  return oj::errorText(a.body, a.error.empty() ? "HTTP status " + std::to_string(a.status) : a.error);
}

// A 4xx other than 401, 408 and 429 will not change by sending the same request again.
bool refusedForGood(long status) { return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429; }

LinkFailure linkFailureOf(const OnlineAnswer& a) {
  if (a.status == 0) return LinkFailure::NoConnection;
  if (a.status == 404) return LinkFailure::UnknownCode;
  if (a.status == 410) return LinkFailure::ExpiredCode;
  return LinkFailure::Refused;
}

std::optional<LeaderboardEntry> entryOf(const oj::Json& j) {
  if (!j.is_object()) return std::nullopt;
  auto rank = oj::getInt(j, "rank");
  auto id = oj::getString(j, "player_id");
  auto value = oj::getInt(j, "value");
  if (!rank || !id || !value) return std::nullopt;
  LeaderboardEntry e;
  e.rank = static_cast<int>(*rank);
  e.playerId = *id;
  e.name = oj::getString(j, "name").value_or("");
  e.value = *value;
  return e;
}

std::vector<LeaderboardEntry> entriesOf(const oj::Json& page, const char* key) {
  std::vector<LeaderboardEntry> out;
  auto it = page.find(key);
  if (it == page.end() || !it->is_array()) return out;
  for (const auto& j : *it)
    if (auto e = entryOf(j)) out.push_back(*e);
  return out;
}

}  // namespace

OnlineGameServices* onlineGameServices() { return dynamic_cast<OnlineGameServices*>(&gameServicesClient()); }

OnlineGameServices::OnlineGameServices(std::shared_ptr<OnlineSession> session)
    : OnlineGameServices(std::move(session), OnlineOutbox::defaultPath()) {}

OnlineGameServices::OnlineGameServices(std::shared_ptr<OnlineSession> session, std::string outboxPath)
    : session_(std::move(session)),
      outbox_(std::move(outboxPath)),
      generation_(std::make_shared<int>(0)),
      alive_(std::make_shared<char>()) {}

OnlineGameServices::~OnlineGameServices() {
  engine::Director::getInstance()->getScheduler()->unschedule(kRetryKey, this);
}

void OnlineGameServices::init() {}

void OnlineGameServices::setListener(GameServicesListener* listener) {
  listener_ = listener;
  ++*generation_;
}

std::string OnlineGameServices::playerId() const { return signedIn_ ? session_->playerId() : std::string(); }

void OnlineGameServices::answer(std::function<void(GameServicesListener&)> f) {
  std::weak_ptr<int> alive = generation_;
  int generation = *generation_;
  postToMainThread([this, alive, generation, f = std::move(f)] {
    auto g = alive.lock();
    if (!g || *g != generation || !listener_) return;
    f(*listener_);
  });
}

// --- Sign-in -----------------------------------------------------------------------------------

void OnlineGameServices::signIn(bool silent) {
  if (signingIn_) return;  // shares the outcome of the attempt under way
  signingIn_ = true;
  FLUMO_LOGI("FLUMO services: %s sign-in to %s", silent ? "silent" : "interactive", session_->baseUrl().c_str());
  std::weak_ptr<char> alive = alive_;
  session_->ensureAccount([this, alive](bool ok, const std::string& why) {
    if (!alive.lock()) return;
    if (!ok) {
      FLUMO_LOGW("FLUMO services: no player on %s: %s", session_->baseUrl().c_str(), why.c_str());
      finishSignIn(ConnectionStatus::ConnectionError);
      return;
    }
    checkSession(false);
  });
}

void OnlineGameServices::checkSession(bool madeNewPlayer) {
  const int generation = session_->accountGeneration();
  std::weak_ptr<char> alive = alive_;
  session_->post("/v1/session", "{}", true, [this, alive, generation, madeNewPlayer](const OnlineAnswer& a) {
    if (!alive.lock()) return;
    if (generation != session_->accountGeneration()) {
      checkSession(madeNewPlayer);  // the account changed meanwhile (a redeemed code): check that one
      return;
    }
    if (a.ok()) {
      finishSignIn(ConnectionStatus::Connected);
    } else if (a.status == 401 && !madeNewPlayer) {
      // The server has forgotten this player (a new database): start over as a new one.
      session_->tokenRefused(generation);
      session_->ensureAccount([this, alive](bool ok, const std::string&) {
        if (!alive.lock()) return;
        if (ok) {
          checkSession(true);
        } else {
          finishSignIn(ConnectionStatus::ConnectionError);
        }
      });
    } else {
      FLUMO_LOGW("FLUMO services: sign-in to %s failed: %s", session_->baseUrl().c_str(), reasonOf(a).c_str());
      finishSignIn(ConnectionStatus::ConnectionError);
    }
  });
}

void OnlineGameServices::finishSignIn(ConnectionStatus status) {
  signingIn_ = false;
  signedIn_ = status == ConnectionStatus::Connected;
  if (signedIn_) retryDelay_ = kRetryDelay;
  auto waiting = std::move(afterSignIn_);
  afterSignIn_.clear();
  if (listener_) listener_->onConnectionStatusChanged(status);
  for (auto& w : waiting) w(signedIn_);
  if (signedIn_) {
    sendOutbox();
    sendSave();
  }
}

// --- Achievements and scores: the outbox ---------------------------------------------------------

void OnlineGameServices::unlockAchievement(const std::string& name) {
  if (!isDefined(achievementDefinitions(), name)) {
    answer([name](GameServicesListener& l) { l.onAchievementUnlockError(name, "unknown achievement"); });
    return;
  }
  outbox_.addAchievement(name);
  sendOutbox();
}

void OnlineGameServices::submitScore(const std::string& leaderboard, std::int64_t value) {
  if (!isDefined(leaderboardDefinitions(), leaderboard)) {
    answer([leaderboard](GameServicesListener& l) { l.onScoreError(leaderboard, "unknown leaderboard"); });
    return;
  }
  outbox_.addScore(leaderboard, value);
  sendOutbox();
}

void OnlineGameServices::sendOutbox() {
  if (outboxSending_ || !signedIn_) return;
  std::optional<OnlineOutbox::Item> item = outbox_.next();
  if (!item) return;
  outboxSending_ = true;
  const bool achievement = item->kind == OnlineOutbox::Item::Kind::Achievement;
  const std::string path = (achievement ? "/v1/achievements/" : "/v1/scores/") + item->name;
  const std::string body = achievement ? "{}" : "{\"value\":" + std::to_string(item->value) + "}";
  std::weak_ptr<char> alive = alive_;
  session_->post(path, body, true, [this, alive, item = *item](const OnlineAnswer& a) {
    if (alive.lock()) outboxAnswered(item, a.status, a.body);
  });
}

void OnlineGameServices::outboxAnswered(const OnlineOutbox::Item& item, long status, const std::string& body) {
  outboxSending_ = false;
  const bool achievement = item.kind == OnlineOutbox::Item::Kind::Achievement;
  if (status >= 200 && status < 300) {
    outbox_.remove(item);
    retryDelay_ = kRetryDelay;
    auto j = oj::parseObject(body);
    if (achievement) {
      const bool newly = j ? oj::getBool(*j, "newly").value_or(false) : false;
      if (listener_) listener_->onAchievementUnlocked(item.name, newly);
    } else {
      const bool improved = j ? oj::getBool(*j, "improved").value_or(false) : false;
      if (listener_) listener_->onScoreSubmitted(item.name, item.value, improved);
    }
    sendOutbox();
    return;
  }
  if (refusedForGood(status)) {
    const std::string why = oj::errorText(body, "HTTP status " + std::to_string(status));
    FLUMO_LOGW("FLUMO services: the server refused %s %s: %s", achievement ? "achievement" : "score",
               item.name.c_str(), why.c_str());
    outbox_.remove(item);
    if (listener_) {
      if (achievement) {
        listener_->onAchievementUnlockError(item.name, why);
      } else {
        listener_->onScoreError(item.name, why);
      }
    }
    sendOutbox();
    return;
  }
  if (status == 401) {
    session_->tokenRefused(session_->accountGeneration());
    signedIn_ = false;
    if (listener_) listener_->onConnectionStatusChanged(ConnectionStatus::Disconnected);
    return;
  }
  retryLater();
}

void OnlineGameServices::arm(float delay) {
  auto* scheduler = engine::Director::getInstance()->getScheduler();
  if (scheduler->isScheduled(kRetryKey, this)) return;
  scheduler->scheduleOnce(
      [this](float) { sendPending(); },
      this, delay, false, kRetryKey);
}

void OnlineGameServices::sendPending() {
  sendOutbox();
  sendSave();
}

void OnlineGameServices::retryLater() {
  arm(retryDelay_);
  retryDelay_ = std::min(retryDelay_ * 2, kMaxRetryDelay);
}

// --- The cloud slot ----------------------------------------------------------------------------

void OnlineGameServices::saveGameData(const std::string& slot, const std::uint8_t* bytes, std::size_t length) {
  std::string error;
  if (!signedIn_) {
    error = kNotSignedIn;
  } else if (!validSlotName(slot) || slot != "default") {
    error = "bad slot name";
  } else if (length > kMaxSavedGameBytes) {
    error = "saved game too large";
  }
  if (!error.empty()) {
    answer([error](GameServicesListener& l) { l.onGameDataSaved(false, error); });
    return;
  }
  // Saves go one at a time; a newer one waiting replaces an older one that has not left yet.
  nextSave_ = std::vector<std::uint8_t>(bytes, bytes + length);
  sendSave();
}

void OnlineGameServices::sendSave() {
  if (saving_ || !nextSave_ || !signedIn_) return;
  inFlightSave_ = std::move(*nextSave_);
  nextSave_.reset();
  saving_ = true;
  const std::string body = "{\"base_revision\":" + std::to_string(slotRevision_) + ",\"data\":\"" +
                           engine::base64Encode(inFlightSave_.data(), inFlightSave_.size()) + "\"}";
  std::weak_ptr<char> alive = alive_;
  const int generation = session_->accountGeneration();
  session_->post(
      "/v1/slots/default", body, true,
      [this, alive, generation](const OnlineAnswer& a) {
        if (!alive.lock()) return;
        if (generation != session_->accountGeneration()) {
          saving_ = false;  // another player's slot now: this save belonged to the old one
          return;
        }
        saveAnswered(a.status, a.body, reasonOf(a));
      },
      kSlotTimeoutSeconds);
}

void OnlineGameServices::saveAnswered(long status, const std::string& body, const std::string& error) {
  saving_ = false;
  if (status >= 200 && status < 300) {
    auto j = oj::parseObject(body);
    if (auto r = j ? oj::getInt(*j, "revision") : std::nullopt) slotRevision_ = *r;
    if (listener_) listener_->onGameDataSaved(true, "");
    sendSave();
    return;
  }
  if (status == 409) {
    // Another device saved first. Whatever waits was made on the same stale revision: the game
    // decides again once it has seen the slot, and saves again if its record wins.
    nextSave_.reset();
    FLUMO_LOGI("FLUMO services: the cloud copy changed on another device; loading it");
    if (listener_) listener_->onGameDataSaved(false, kGameDataConflict);
    loadAfterConflict();
    return;
  }
  if (status == 401) {
    session_->tokenRefused(session_->accountGeneration());
    signedIn_ = false;
    if (listener_) listener_->onGameDataSaved(false, error);
    if (listener_) listener_->onConnectionStatusChanged(ConnectionStatus::Disconnected);
    return;
  }
  if (!refusedForGood(status)) {
    if (!nextSave_) nextSave_ = std::move(inFlightSave_);
    retryLater();
  }
  if (listener_) listener_->onGameDataSaved(false, error);
}

void OnlineGameServices::loadAfterConflict() { loadGameData("default"); }

void OnlineGameServices::loadGameData(const std::string& slot) {
  std::string error;
  if (!signedIn_) {
    error = kNotSignedIn;
  } else if (!validSlotName(slot) || slot != "default") {
    error = "bad slot name";
  }
  if (!error.empty()) {
    answer([error](GameServicesListener& l) { l.onGameDataLoaded({}, error); });
    return;
  }
  std::weak_ptr<char> alive = alive_;
  const int generation = session_->accountGeneration();
  session_->get(
      "/v1/slots/default", true,
      [this, alive, generation](const OnlineAnswer& a) {
        if (!alive.lock()) return;
        std::vector<std::uint8_t> data;
        std::string error;
        if (!a.ok()) {
          error = reasonOf(a);
        } else if (auto j = oj::parseObject(a.body); !j) {
          error = "malformed answer";
        } else {
          const std::string text = oj::getString(*j, "data").value_or("");
          auto bytes = text.empty() ? std::optional<engine::Bytes>(engine::Bytes{}) : engine::base64Decode(text);
          auto revision = oj::getInt(*j, "revision");
          if (!bytes || !revision) {
            error = "malformed answer";
          } else {
            data = std::move(*bytes);
            // The game sees this copy now: a save on its revision is one made knowing it.
            if (generation == session_->accountGeneration()) slotRevision_ = std::max(slotRevision_, *revision);
          }
        }
        if (generation != session_->accountGeneration()) return;
        if (listener_) listener_->onGameDataLoaded(data, error);
      },
      kSlotTimeoutSeconds);
}

// --- Display and the overlay's fetches -----------------------------------------------------------

void OnlineGameServices::showAllLeaderboards() {
  if (!signedIn_) {
    FLUMO_LOGW("FLUMO services: leaderboards asked for while signed out");
    return;
  }
  showLeaderboardsOverlay(overlayHooks());
}

void OnlineGameServices::showAchievements() {
  if (!signedIn_) {
    FLUMO_LOGW("FLUMO services: achievements asked for while signed out");
    return;
  }
  showAchievementsOverlay(overlayHooks());
}

ServicesOverlayHooks OnlineGameServices::overlayHooks() {
  // The overlay may outlive this client (tests make and drop clients): then nothing answers.
  std::weak_ptr<char> alive = alive_;
  ServicesOverlayHooks h;
  h.loadBoard = [this, alive](const std::string& board, int top, int around, ServicesOverlayHooks::BoardDone done) {
    if (!alive.lock()) return;
    fetchLeaderboard(board, top, around, [done = std::move(done)](const LeaderboardPage& page, const std::string& error) {
      BoardAnswer answer;
      answer.ok = error.empty();
      answer.scores.top = page.top;
      answer.scores.around = page.around;
      answer.scores.me = page.me;
      done(std::move(answer));
    });
  };
  h.loadAchievements = [this, alive](ServicesOverlayHooks::AchievementsDone done) {
    if (!alive.lock()) return;
    fetchAchievements([done = std::move(done)](const std::vector<AchievementState>& list, const std::string& error) {
      AchievementsAnswer answer;
      answer.ok = error.empty();
      for (const auto& a : list)
        if (a.unlocked) answer.unlocked.push_back(a.id);
      done(std::move(answer));
    });
  };
  h.requestLinkCode = [this, alive](ServicesOverlayHooks::CodeDone done) {
    if (alive.lock()) requestLinkCode(std::move(done));
  };
  h.redeemLinkCode = [this, alive](const std::string& code, ServicesOverlayHooks::RedeemDone done) {
    if (alive.lock()) redeemLinkCode(code, std::move(done));
  };
  return h;
}

void OnlineGameServices::fetchLeaderboard(const std::string& board, int top, int around, LeaderboardDone done) {
  LeaderboardPage page;
  page.board = board;
  page.title = titleOf(leaderboardDefinitions(), board);
  if (!isDefined(leaderboardDefinitions(), board)) {
    postToMainThread([page, done = std::move(done)] { done(page, "unknown leaderboard"); });
    return;
  }
  top = std::clamp(top, 1, 100);
  around = std::clamp(around, 0, 25);
  const std::string path =
      "/v1/leaderboards/" + board + "?top=" + std::to_string(top) + "&around=" + std::to_string(around);
  session_->get(path, true, [page, done = std::move(done)](const OnlineAnswer& a) mutable {
    if (!a.ok()) {
      done(page, reasonOf(a));
      return;
    }
    auto j = oj::parseObject(a.body);
    if (!j) {
      done(page, "malformed answer");
      return;
    }
    page.top = entriesOf(*j, "top");
    page.around = entriesOf(*j, "around");
    if (auto me = j->find("me"); me != j->end()) page.me = entryOf(*me);
    done(page, "");
  });
}

void OnlineGameServices::fetchAchievements(AchievementsDone done) {
  std::vector<AchievementState> list;
  for (const auto& d : achievementDefinitions()) list.push_back({d.id, d.title, false, 0});
  if (!session_->hasAccount()) {
    postToMainThread([list, done = std::move(done)] { done(list, kNotSignedIn); });
    return;
  }
  session_->get("/v1/achievements", true, [list, done = std::move(done)](const OnlineAnswer& a) mutable {
    if (!a.ok()) {
      done(list, reasonOf(a));
      return;
    }
    auto j = oj::parseObject(a.body);
    if (!j || !j->contains("achievements") || !(*j)["achievements"].is_array()) {
      done(list, "malformed answer");
      return;
    }
    for (const auto& entry : (*j)["achievements"]) {
      if (!entry.is_object()) continue;
      auto id = oj::getString(entry, "id");
      for (auto& s : list) {
        if (!id || s.id != *id) continue;
        s.unlocked = true;
        s.unlockedAt = oj::getInt(entry, "unlocked_at").value_or(0);
      }
    }
    done(list, "");
  });
}

void OnlineGameServices::requestLinkCode(LinkCodeDone done) {
  if (!signedIn_) {
    postToMainThread([done = std::move(done)] { done(LinkCodeAnswer{LinkFailure::Refused, "", 0}); });
    return;
  }
  session_->post("/v1/link-codes", "{}", true, [done = std::move(done)](const OnlineAnswer& a) {
    auto j = a.ok() ? oj::parseObject(a.body) : std::nullopt;
    auto code = j ? oj::getString(*j, "code") : std::nullopt;
    LinkCodeAnswer answer;
    if (!a.ok() || !code) {
      answer.failure = a.ok() ? LinkFailure::Refused : linkFailureOf(a);
    } else {
      answer.code = *code;
      answer.validSeconds = static_cast<int>(oj::getInt(*j, "expires_in").value_or(600));
    }
    done(std::move(answer));
  });
}

void OnlineGameServices::redeemLinkCode(const std::string& typed, RedeemDone done) {
  std::string code;
  for (char c : typed)
    if (!std::isspace(static_cast<unsigned char>(c)) && c != '-')
      code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool wellFormed = code.size() == 6 && code.find_first_not_of(kCodeAlphabet) == std::string::npos;
  if (!wellFormed) {
    // No code the server makes looks like this one: no need to ask it.
    postToMainThread([done = std::move(done)] { done(LinkFailure::UnknownCode); });
    return;
  }
  std::weak_ptr<char> alive = alive_;
  session_->post("/v1/link-codes/redeem", "{\"code\":\"" + code + "\"}", false,
                 [this, alive, done = std::move(done)](const OnlineAnswer& a) mutable {
                   if (!alive.lock()) return;
                   if (!a.ok()) {
                     done(linkFailureOf(a));
                     return;
                   }
                   auto j = oj::parseObject(a.body);
                   auto id = j ? oj::getString(*j, "player_id") : std::nullopt;
                   auto token = j ? oj::getString(*j, "token") : std::nullopt;
                   if (!id || !token || !session_->replaceAccount(*id, *token)) {
                     FLUMO_LOGW("FLUMO services: the linked player could not be stored");
                     done(LinkFailure::Refused);
                     return;
                   }
                   FLUMO_LOGI("FLUMO services: this device now plays as %s", id->c_str());
                   // The old player's slot and its revision mean nothing to the new one.
                   signedIn_ = false;
                   slotRevision_ = 0;
                   nextSave_.reset();
                   afterSignIn_.push_back([done = std::move(done)](bool ok) {
                     done(ok ? LinkFailure::None : LinkFailure::NoConnection);
                   });
                   signIn(true);
                 });
}

}  // namespace platform
