// The player's progress: one fixed 1312-byte record, kept enciphered in "prefs.ext" in the writable
// folder and carried as the same bytes by the cloud save. Scenes change the live record behind
// prefsCrypted in place and call saveCryptedSettings after every change that must survive.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/io/file_io.h"

static_assert(std::endian::native == std::endian::little, "records are stored little-endian byte for byte");

struct prefsCryptedType {
  std::uint16_t recordVersion;       // 1 in a new record
  std::uint16_t currentLevel;        // 0..6; 7 = past the last level, wrapped on by the pack map
  std::uint16_t currentSystem;       // 0..6
  std::uint16_t currentPack;         // 0..511
  std::uint32_t levelSeed;           // copy of the current level's seed
  std::uint32_t coins;
  std::uint8_t reserved16[4];
  std::uint8_t packOpen[512];        // 1 when pack p is open
  std::uint8_t levelStarted[512];    // per level index; only the first seven are used
  std::uint32_t magic;               // kPrefsMagic in every valid record
  std::uint16_t nightmareDone;
  std::uint8_t reserved1050[2];
  std::uint32_t score;
  std::uint16_t lastUndoPack;
  std::uint16_t lastUndoLevel;
  std::uint16_t lastHintPack;
  std::uint16_t lastHintLevel;
  std::uint16_t achievedPacks;       // bit set of pack milestones already unlocked
  std::uint16_t achievedMain;        // bit set of the other achievements
  std::uint8_t reserved1068[2];
  std::uint8_t lazyWorker;
  std::uint8_t reserved1071;
  std::uint16_t unlockSecondsLeft;
  std::uint8_t pendingBonus;         // 0 none, 1 water main, 2 boiler, 3 tree, 4 platform
  std::uint8_t reserved1075;
  std::uint16_t undoLimit;
  std::uint8_t undoLimitSet;
  std::uint8_t lastBonus;            // 1..4, never chosen twice in a row
  std::uint32_t lastBonusTime;       // wall-clock seconds (low 32 bits); 0 = never
  std::uint8_t reserved1084;
  std::uint8_t reserved1085[227];
};

constexpr std::size_t kPrefsRecordSize = 1312;
constexpr std::size_t kPrefsFileSize = 1316;
constexpr std::uint32_t kPrefsMagic = 2046481;
constexpr std::uint16_t kDefaultUndoLimit = 1024;
constexpr const char* kPrefsFileName = "prefs.ext";
// The previous good version, kept beside it: "prefs.ext.bak".
constexpr const char* kPrefsBackupSuffix = ".bak";
constexpr const char* kDefaultPrefsKey = "Blue kettle at noon";

static_assert(sizeof(prefsCryptedType) == kPrefsRecordSize);
static_assert(offsetof(prefsCryptedType, currentLevel) == 2);
static_assert(offsetof(prefsCryptedType, currentSystem) == 4);
static_assert(offsetof(prefsCryptedType, currentPack) == 6);
static_assert(offsetof(prefsCryptedType, levelSeed) == 8);
static_assert(offsetof(prefsCryptedType, coins) == 12);
static_assert(offsetof(prefsCryptedType, packOpen) == 20);
static_assert(offsetof(prefsCryptedType, levelStarted) == 532);
static_assert(offsetof(prefsCryptedType, magic) == 1044);
static_assert(offsetof(prefsCryptedType, nightmareDone) == 1048);
static_assert(offsetof(prefsCryptedType, score) == 1052);
static_assert(offsetof(prefsCryptedType, lastUndoPack) == 1056);
static_assert(offsetof(prefsCryptedType, lastUndoLevel) == 1058);
static_assert(offsetof(prefsCryptedType, lastHintPack) == 1060);
static_assert(offsetof(prefsCryptedType, lastHintLevel) == 1062);
static_assert(offsetof(prefsCryptedType, achievedPacks) == 1064);
static_assert(offsetof(prefsCryptedType, achievedMain) == 1066);
static_assert(offsetof(prefsCryptedType, lazyWorker) == 1070);
static_assert(offsetof(prefsCryptedType, unlockSecondsLeft) == 1072);
static_assert(offsetof(prefsCryptedType, pendingBonus) == 1074);
static_assert(offsetof(prefsCryptedType, undoLimit) == 1076);
static_assert(offsetof(prefsCryptedType, undoLimitSet) == 1078);
static_assert(offsetof(prefsCryptedType, lastBonus) == 1079);
static_assert(offsetof(prefsCryptedType, lastBonusTime) == 1080);
static_assert(offsetof(prefsCryptedType, reserved1085) == 1085);

// The one live record, from launch to the end of the process.
extern std::unique_ptr<prefsCryptedType> prefsCrypted;

// The key phrase: FLUMO_PREFS_KEY when set (read once), else kDefaultPrefsKey.
const std::string& prefsKeyPhrase();
// writablePath() + "prefs.ext".
std::string prefsFilePath();
// writablePath() + "prefs.ext.bak".
std::string prefsBackupPath();

// A new record: all zero, recordVersion 1, pack 0 open, magic set (before the one-time undo step).
prefsCryptedType defaultPrefsRecord();

// Why a loaded record came out as it did; the game only needs the record, flumo-tool shows the rest.
// NoFile: nothing by that name. Unreadable: something is there that cannot be read (no permission,
// an I/O error, a folder or a FIFO): not a first launch. The rest are damaged records.
enum class PrefsLoadStatus { Loaded, NoFile, EmptyFile, BadSize, Undecipherable, WrongMagic, Unreadable };
struct PrefsLoadResult {
  std::unique_ptr<prefsCryptedType> record;  // never null
  PrefsLoadStatus status;
  std::size_t plainLength;                   // deciphered bytes copied in (0 unless Loaded/WrongMagic)
  std::string why;                           // for Unreadable: what stood in the way
};
const char* prefsLoadStatusText(PrefsLoadStatus status);

// Deciphers enciphered bytes (null or empty: nothing to decipher) and applies the loading rules,
// including the one-time undoLimit step. Never fails.
PrefsLoadResult decipherPrefs(const std::uint8_t* data, std::size_t size);
// The same from a file path.
PrefsLoadResult loadPrefsFile(const std::string& path);

// With no buffer (null or length 0) reads "prefs.ext" (or, when that does not decipher, the
// backup beside it); with one, deciphers those bytes (a cloud copy). Never fails: anything
// unreadable gives a new default record. A missing file is a first launch; a file that is there
// but cannot be read holds every write into the data folder and tells the player; a damaged one
// is set aside ("prefs.ext.damaged-<time>") before the backup stands in, and when no copy is
// whole the player is told.
std::unique_ptr<prefsCryptedType> loadCryptedSettings(const std::uint8_t* buffer = nullptr,
                                                      std::size_t length = 0);

// Enciphers the record and replaces "prefs.ext" atomically, after copying the good file it
// replaces to "prefs.ext.bak", unless the backup is further on than that file (a player who
// started over keeps the old progress there). Failures log a "FLUMO" line and tell the player.
// Returns whether the file was written (the game ignores it).
bool saveCryptedSettings(const prefsCryptedType& record);
// Enciphers the record and returns the 1316 enciphered bytes (length = size()), for the cloud save.
engine::Bytes saveCryptedSettings(const prefsCryptedType& record, std::size_t& length);
// The same bytes with any key phrase (flumo-tool, tests).
engine::Bytes encipherPrefs(const prefsCryptedType& record, const std::string& keyPhrase);

// The cloud-choice rule: true when the cloud copy should replace the local record.
bool cloudCopyWins(const prefsCryptedType& local, const prefsCryptedType& cloud);
// Applies the rule to prefsCrypted: a winning copy replaces it and is saved at once.
// Returns true when it replaced the record (the caller then marks the saved board solved).
bool adoptCloudCopy(std::unique_ptr<prefsCryptedType> cloud);

// Indices taken from a record, bounded before they index anything: a crafted file never makes the
// game read outside a table. Valid records pass through unchanged.
inline int checkedPack(const prefsCryptedType& r) { return r.currentPack <= 511 ? r.currentPack : 511; }
inline int checkedSystem(const prefsCryptedType& r) { return r.currentSystem <= 6 ? r.currentSystem : 6; }
inline int checkedLevel(const prefsCryptedType& r) { return r.currentLevel <= 7 ? r.currentLevel : 7; }
// The level index for reading a level entry (7, past the last level, reads level 6).
inline int checkedEntryLevel(const prefsCryptedType& r) { return r.currentLevel <= 6 ? r.currentLevel : 6; }
