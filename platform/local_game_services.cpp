// Local game services: state in small text files, saved games as raw bytes, every answer
// deferred to a later frame the way a networked client answers.
#include "platform/local_game_services.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "core/texts.h"
#include "engine/io/file_io.h"
#include "engine/base/log.h"
#include "platform/main_thread.h"
#include "platform/services_overlay.h"

namespace platform {
namespace {

// Achievements and scores are kept in memory, read from text files at init or at the first
// sign-in, and written back in full when one changes. Requests do their work at once and hand the
// outcome to answer(), which posts it for the listener; sign-in alone settles its outcome inside
// the posted step. Unlocks, scores, saved games and the overlays need a completed sign-in: without
// it the overlays log a warning and the others answer with an error. Changing the listener or
// destroying the client drops the answers still waiting.
constexpr const char* kPlayerFile = "player";
constexpr const char* kAchievementsFile = "achievements";
constexpr const char* kScoresFile = "leaderboards";
constexpr const char* kNotSignedIn = "not signed in";

// Unset, empty and "ok" all mean a working sign-in; an unknown value counts as "ok" after a
// warning. The null test must come first, as getenv returns null for an unset variable.
bool failFromEnvironment() {
  const char* mode = std::getenv("FLUMO_SERVICES");
  if (!mode || !*mode || std::strcmp(mode, "ok") == 0) return false;
  if (std::strcmp(mode, "fail") == 0) return true;
  FLUMO_LOGW("FLUMO services: unknown FLUMO_SERVICES value \"%s\", using \"ok\"", mode);
  return false;
}

// Slot names become file names: only plain names, so no name can reach outside the folder.
bool validSlotName(const std::string& slot) {
  if (slot.empty() || slot.size() > 64) return false;
  for (char c : slot) {
    // Dots and slashes are left out, so "../x" fails; so does an accented letter, whose UTF-8
    // bytes lie outside these ranges.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

// The platform's own limit for one saved game.
constexpr std::size_t kMaxSavedGameBytes = std::size_t{3} << 20;

// The slot goes into the path unchanged, so callers check validSlotName first. The prefix keeps a
// slot called "player" apart from the player file.
std::string slotPath(const std::string& slot) { return LocalGameServices::folder() + "slot-" + slot + ".bin"; }

// A read that yields nothing becomes empty text, so callers handle it just like an empty file.
std::string readText(const std::string& name) {
  auto bytes = engine::readWholeFile(LocalGameServices::folder() + name, engine::kMaxTextBytes);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The folder is made before each write, so the first save needs no earlier setup.
bool writeText(const std::string& name, const std::string& text) {
  if (!engine::makeDirectories(LocalGameServices::folder())) return false;
  return engine::writeFileAtomically(LocalGameServices::folder() + name, text.data(), text.size());
}

std::string newPlayerId() {
  std::random_device rd;
  // Two 32-bit draws fill the upper and lower halves. Padding to 16 hex digits gives every id the
  // same length, 22 characters with the prefix.
  std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  char buf[32];
  std::snprintf(buf, sizeof buf, "local-%016llx", static_cast<unsigned long long>(v));
  return buf;
}

bool isDefined(const std::vector<ServicesDefinition>& defs, const std::string& id) {
  for (const auto& d : defs)
    if (id == d.id) return true;
  return false;
}

}  // namespace

const std::vector<ServicesDefinition>& achievementDefinitions() {
  static const std::vector<ServicesDefinition> defs = {
      {"achLevelFullHouse", textKey("Full house: reach house 7")},
      {"achLevelSmallVillage", textKey("Small village: reach house 16")},
      {"achLevelVillage", textKey("Village: reach house 31")},
      {"achLevelSmallTown", textKey("Small town: reach house 51")},
      {"achLevelTown", textKey("Town: reach house 76")},
      {"achLevelSmallCity", textKey("Small city: reach house 101")},
      {"achLevelCity", textKey("City: reach house 126")},
      {"achLevelCapital", textKey("Capital: reach house 151")},
      {"achLevelArea", textKey("Area: reach house 201")},
      {"achLevelCountry", textKey("Country: reach house 251")},
      {"achLevelContinent", textKey("Continent: reach house 301")},
      {"achLevelWorld", textKey("World: reach house 501")},
      {"achMainNOSB", textKey("No step back: 10 houses, no undo")},
      {"achMainFirstDiff", textKey("Nightmare: finish a nightmare level")},
      {"achMainLazyWorker", textKey("Lazy worker: a level with no move")},
  };
  return defs;
}

const std::vector<ServicesDefinition>& leaderboardDefinitions() {
  static const std::vector<ServicesDefinition> defs = {
      {"totallevels", textKey("Levels restored")},
      {"totalscores", textKey("Total score")},
  };
  return defs;
}

// The default wiring; the other constructor lets a caller supply its own posting, display and
// sign-in result.
LocalGameServices::LocalGameServices()
    : LocalGameServices(postToMainThread, showServicesOverlay, failFromEnvironment()) {}

LocalGameServices::LocalGameServices(Post post, Present present, bool failSignIn)
    : post_(std::move(post)),
      present_(std::move(present)),
      failSignIn_(failSignIn),
      generation_(std::make_shared<int>(0)) {}

LocalGameServices::~LocalGameServices() = default;

std::string LocalGameServices::folder() { return engine::writablePath() + "gameservices/"; }

void LocalGameServices::init() { loadState(); }

// Clearing first makes a repeated init take the files' content instead of merging it with what is
// in memory.
void LocalGameServices::loadState() {
  loaded_ = true;
  achievements_.clear();
  scores_.clear();
  std::istringstream ach(readText(kAchievementsFile));
  for (std::string line; std::getline(ach, line);)
    if (isDefined(achievementDefinitions(), line)) achievements_.insert(line);
  std::istringstream sc(readText(kScoresFile));
  for (std::string line; std::getline(sc, line);) {
    std::istringstream fields(line);
    std::string name;
    long long value = 0;
    // A line such as "totalscores 1200" is taken; one without a number or with an unknown name is
    // skipped. If a name repeats, the last line wins.
    if (fields >> name >> value && isDefined(leaderboardDefinitions(), name)) scores_[name] = value;
  }
}

void LocalGameServices::saveAchievements() const {
  std::string text;
  for (const auto& a : achievements_) text += a + '\n';
  writeText(kAchievementsFile, text);
}

void LocalGameServices::saveScores() const {
  std::string text;
  for (const auto& [name, value] : scores_) text += name + ' ' + std::to_string(value) + '\n';
  writeText(kScoresFile, text);
}

// The new generation cancels answers posted for the previous listener. signingIn_ must be reset
// with it: a cancelled sign-in answer never runs to clear the flag, and later signIn calls would
// return at once.
void LocalGameServices::setListener(GameServicesListener* listener) {
  listener_ = listener;
  signingIn_ = false;
  ++*generation_;
}

// An answer posted at generation 0 is dropped once setListener has raised the counter to 1. The
// weak pointer is tested before any member is touched, since it expires with the client and this
// would then dangle.
void LocalGameServices::answer(std::function<void(GameServicesListener&)> f) {
  std::weak_ptr<int> alive = generation_;
  int generation = *generation_;
  post_([this, alive, generation, f = std::move(f)] {
    auto g = alive.lock();
    if (!g || *g != generation || !listener_) return;
    f(*listener_);
  });
}

// silent changes only the log line; both kinds of sign-in take the same path.
void LocalGameServices::signIn(bool silent) {
  if (!loaded_) loadState();
  // One attempt at a time: a request made while one is under way shares its outcome.
  if (signingIn_) return;
  signingIn_ = true;
  FLUMO_LOGI("FLUMO services: %s sign-in", silent ? "silent" : "interactive");
  answer([this](GameServicesListener& l) {
    // Cleared before the callback, so the listener can start another attempt from inside it.
    signingIn_ = false;
    if (failSignIn_) {
      signedIn_ = false;
      l.onConnectionStatusChanged(ConnectionStatus::ConnectionError);
      return;
    }
    if (player_.empty()) {
      player_ = readText(kPlayerFile);
      // Any line break, even a trailing one, makes the stored id unusable. The replacement is
      // saved so that the next session finds the same player.
      if (player_.empty() || player_.find_first_of("\n\r") != std::string::npos) {
        player_ = newPlayerId();
        writeText(kPlayerFile, player_);
      }
    }
    // Set before the callback, so requests the listener makes from it already pass the signed-in
    // checks.
    signedIn_ = true;
    l.onConnectionStatusChanged(ConnectionStatus::Connected);
  });
}

void LocalGameServices::unlockAchievement(const std::string& name) {
  if (!signedIn_) {
    answer([name](GameServicesListener& l) { l.onAchievementUnlockError(name, kNotSignedIn); });
    return;
  }
  if (!isDefined(achievementDefinitions(), name)) {
    answer([name](GameServicesListener& l) { l.onAchievementUnlockError(name, "unknown achievement"); });
    return;
  }
  // insert reports true only for an id not yet held. A repeated unlock still answers as a success,
  // with newly false, and skips the file write.
  bool newly = achievements_.insert(name).second;
  if (newly) saveAchievements();
  answer([name, newly](GameServicesListener& l) { l.onAchievementUnlocked(name, newly); });
}

void LocalGameServices::submitScore(const std::string& leaderboard, std::int64_t value) {
  if (!signedIn_) {
    answer([leaderboard](GameServicesListener& l) { l.onScoreError(leaderboard, kNotSignedIn); });
    return;
  }
  if (!isDefined(leaderboardDefinitions(), leaderboard)) {
    answer([leaderboard](GameServicesListener& l) { l.onScoreError(leaderboard, "unknown leaderboard"); });
    return;
  }
  auto it = scores_.find(leaderboard);
  // A first score counts as best whatever its value, even 0 or below. After that only a higher one
  // does: with 500 stored, 500 is not best and 501 is.
  bool best = it == scores_.end() || value > it->second;
  if (best) {
    scores_[leaderboard] = value;
    saveScores();
  }
  answer([leaderboard, value, best](GameServicesListener& l) { l.onScoreSubmitted(leaderboard, value, best); });
}

// Walks the definitions rather than the scores, so a board without a score still gets its row,
// showing "-".
ServicesOverlayContent LocalGameServices::leaderboardsContent() const {
  ServicesOverlayContent c{"Leaderboards", {}};
  for (const auto& d : leaderboardDefinitions()) {
    auto it = scores_.find(d.id);
    c.rows.emplace_back(d.title, it == scores_.end() ? "-" : std::to_string(it->second));
  }
  return c;
}

ServicesOverlayContent LocalGameServices::achievementsContent() const {
  ServicesOverlayContent c{"Achievements", {}};
  for (const auto& d : achievementDefinitions())
    c.rows.emplace_back(d.title, achievements_.count(d.id) ? "unlocked" : "locked");
  return c;
}

// Being signed out is only logged here; the listener gets no answer.
void LocalGameServices::showAllLeaderboards() {
  if (!signedIn_) {
    FLUMO_LOGW("FLUMO services: leaderboards asked for while signed out");
    return;
  }
  present_(leaderboardsContent());
}

void LocalGameServices::showAchievements() {
  if (!signedIn_) {
    FLUMO_LOGW("FLUMO services: achievements asked for while signed out");
    return;
  }
  present_(achievementsContent());
}

// The checks run in order and stop at the first failure, so no path is built from a bad slot name.
// An empty error at the end means success. The answer captures only that text, not bytes.
void LocalGameServices::saveGameData(const std::string& slot, const std::uint8_t* bytes, std::size_t length) {
  std::string error;
  if (!signedIn_) {
    error = kNotSignedIn;
  } else if (!validSlotName(slot)) {
    error = "bad slot name";
  } else if (!engine::makeDirectories(folder()) || !engine::writeFileAtomically(slotPath(slot), bytes, length)) {
    error = "cannot write the saved game";
  }
  answer([error](GameServicesListener& l) { l.onGameDataSaved(error.empty(), error); });
}

void LocalGameServices::loadGameData(const std::string& slot) {
  std::vector<std::uint8_t> data;
  std::string error;
  if (!signedIn_) {
    error = kNotSignedIn;
  } else if (!validSlotName(slot)) {
    // file, declared in the next condition, stays in scope for the branch after it, so the size
    // check there uses the same read.
    error = "bad slot name";
  } else if (engine::FileRead file = engine::readFile(slotPath(slot), kMaxSavedGameBytes);
             file.status == engine::ReadStatus::Ok) {
    data = std::move(file.bytes);
  } else if (file.status == engine::ReadStatus::TooLarge) {
    error = "saved game too large";
  }
  // data is moved into the closure because the local vector is gone by the time the answer runs.
  answer([data = std::move(data), error](GameServicesListener& l) { l.onGameDataLoaded(data, error); });
}

}  // namespace platform
