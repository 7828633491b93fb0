// Loading, saving and choosing the progress record.
#include "core/prefs.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/texts.h"
#include "engine/base/log.h"
#include "engine/base/xxtea.h"
#include "engine/io/data_folder.h"

std::unique_ptr<prefsCryptedType> prefsCrypted;

const std::string& prefsKeyPhrase() {
  static const std::string phrase = [] {
    const char* env = std::getenv("FLUMO_PREFS_KEY");
    return std::string(env && *env ? env : kDefaultPrefsKey);
  }();
  return phrase;
}

std::string prefsFilePath() { return engine::writablePath() + kPrefsFileName; }

prefsCryptedType defaultPrefsRecord() {
  prefsCryptedType r;
  std::memset(&r, 0, sizeof r);
  r.recordVersion = 1;
  r.packOpen[0] = 1;
  r.magic = kPrefsMagic;
  return r;
}

const char* prefsLoadStatusText(PrefsLoadStatus status) {
  switch (status) {
    case PrefsLoadStatus::Loaded: return "loaded";
    case PrefsLoadStatus::NoFile: return "no file";
    case PrefsLoadStatus::EmptyFile: return "empty file";
    case PrefsLoadStatus::BadSize: return "size is not a whole number of 32-bit words of at least 8 bytes";
    case PrefsLoadStatus::Undecipherable: return "does not decipher with this key (length word check failed)";
    case PrefsLoadStatus::WrongMagic: return "deciphered record has the wrong magic";
    case PrefsLoadStatus::Unreadable: return "cannot be read";
  }
  return "unknown";
}

namespace {

void applyOneTimeSteps(prefsCryptedType& r) {
  if (r.undoLimitSet == 0) {
    r.undoLimit = kDefaultUndoLimit;
    r.undoLimitSet = 1;
  }
}

PrefsLoadResult finish(std::unique_ptr<prefsCryptedType> record, PrefsLoadStatus status, std::size_t plain) {
  if (status != PrefsLoadStatus::Loaded) *record = defaultPrefsRecord();
  applyOneTimeSteps(*record);
  return {std::move(record), status, plain, {}};
}

}  // namespace

PrefsLoadResult decipherPrefs(const std::uint8_t* data, std::size_t size) {
  auto record = std::make_unique<prefsCryptedType>();
  std::memset(record.get(), 0, sizeof *record);
  if (!data || size == 0) return finish(std::move(record), PrefsLoadStatus::EmptyFile, 0);
  if (size < 8 || size % 4 != 0) return finish(std::move(record), PrefsLoadStatus::BadSize, 0);
  auto plain = engine::xxteaDecrypt(data, size, engine::xxteaKeyFromPhrase(prefsKeyPhrase()));
  if (!plain || plain->empty()) return finish(std::move(record), PrefsLoadStatus::Undecipherable, 0);
  std::size_t n = plain->size() < kPrefsRecordSize ? plain->size() : kPrefsRecordSize;
  std::memcpy(record.get(), plain->data(), n);
  PrefsLoadStatus status = record->magic == kPrefsMagic ? PrefsLoadStatus::Loaded : PrefsLoadStatus::WrongMagic;
  return finish(std::move(record), status, n);
}

PrefsLoadResult loadPrefsFile(const std::string& path) {
  // The file is a fixed record: anything larger is not one, and is not read.
  engine::FileRead file = engine::readFile(path, kPrefsFileSize);
  if (file.status != engine::ReadStatus::Ok) {
    auto record = std::make_unique<prefsCryptedType>();
    const auto status = file.status == engine::ReadStatus::TooLarge ? PrefsLoadStatus::BadSize
                        : file.status == engine::ReadStatus::Missing ? PrefsLoadStatus::NoFile
                                                                     : PrefsLoadStatus::Unreadable;
    PrefsLoadResult out = finish(std::move(record), status, 0);
    out.why = file.why;
    return out;
  }
  return decipherPrefs(file.bytes.data(), file.bytes.size());
}

std::string prefsBackupPath() { return prefsFilePath() + kPrefsBackupSuffix; }

std::unique_ptr<prefsCryptedType> loadCryptedSettings(const std::uint8_t* buffer, std::size_t length) {
  if (buffer && length != 0) return decipherPrefs(buffer, length).record;
  const std::string path = prefsFilePath(), backupPath = prefsBackupPath();
  PrefsLoadResult main = loadPrefsFile(path);
  // A missing file is a first launch (or a player who deleted it).
  if (main.status == PrefsLoadStatus::Loaded || main.status == PrefsLoadStatus::NoFile) return std::move(main.record);
  // Something that cannot be read is the player's progress all the same: play on, save nothing.
  if (main.status == PrefsLoadStatus::Unreadable) {
    engine::reportReadFailure(path, main.why);
    return std::move(main.record);
  }
  // Anything else is damage: the previous good version stands in, and the damaged file is kept.
  PrefsLoadResult backup = loadPrefsFile(backupPath);
  if (backup.status == PrefsLoadStatus::Unreadable) {
    engine::reportReadFailure(backupPath, backup.why);
    return std::move(main.record);
  }
  const std::string aside = engine::moveAside(path);
  if (backup.status == PrefsLoadStatus::Loaded) {
    FLUMO_LOGW("FLUMO: %s %s; loaded the previous good copy %s", kPrefsFileName, prefsLoadStatusText(main.status),
               backupPath.c_str());
    return std::move(backup.record);
  }
  if (backup.status != PrefsLoadStatus::NoFile) engine::moveAside(backupPath);
  FLUMO_LOGW("FLUMO: %s %s and no good copy is left; starting over", kPrefsFileName, prefsLoadStatusText(main.status));
  const std::string kept = aside.empty() ? kPrefsFileName : std::filesystem::path(aside).filename().string();
  engine::tellPlayer("damaged:" + path, fillText(tr("The progress file was damaged, so progress starts over; the damaged file is kept as {0}."), kept));
  return std::move(main.record);
}

engine::Bytes encipherPrefs(const prefsCryptedType& record, const std::string& keyPhrase) {
  return engine::xxteaEncrypt(&record, sizeof record, engine::xxteaKeyFromPhrase(keyPhrase));
}

bool saveCryptedSettings(const prefsCryptedType& record) {
  engine::Bytes bytes = encipherPrefs(record, prefsKeyPhrase());
  if (bytes.empty()) return false;
  const std::string path = prefsFilePath();
  if (engine::writesHeld(path)) return false;
  // The file about to be replaced becomes the backup, if it is a good record: a damaged
  // "prefs.ext" never overwrites the last good copy. Nor does a record behind the backup (after
  // a start over): the backup keeps the furthest progress the player had.
  engine::FileRead old = engine::readFile(path, kPrefsFileSize);
  if (old.status == engine::ReadStatus::Ok && old.bytes != bytes) {
    PrefsLoadResult replaced = decipherPrefs(old.bytes.data(), old.bytes.size());
    if (replaced.status == PrefsLoadStatus::Loaded) {
      PrefsLoadResult backup = loadPrefsFile(prefsBackupPath());
      const bool backupAhead =
          backup.status == PrefsLoadStatus::Loaded && cloudCopyWins(*replaced.record, *backup.record);
      if (!backupAhead) engine::writeFileAtomically(prefsBackupPath(), old.bytes);
    }
  }
  // writeFileAtomically logs its own "FLUMO" line on failure; the old file stays as it was.
  return engine::writeFileAtomically(path, bytes);
}

engine::Bytes saveCryptedSettings(const prefsCryptedType& record, std::size_t& length) {
  engine::Bytes bytes = encipherPrefs(record, prefsKeyPhrase());
  length = bytes.size();
  return bytes;
}

bool cloudCopyWins(const prefsCryptedType& local, const prefsCryptedType& cloud) {
  unsigned cloudCount = 0;
  unsigned localSum = 0;
  for (int i = 0; i < 512; ++i) {
    std::uint8_t c = cloud.packOpen[i];
    std::uint8_t l = local.packOpen[i];
    if (c == 0 && l == 0) break;
    if (c != 0) {
      ++cloudCount;
      localSum += l;
    } else {
      ++localSum;
    }
  }
  if (cloudCount > localSum) return true;
  if (cloudCount < localSum) return false;
  // The pack comes first: after a finished house the map has already moved the position on to
  // the next house, level 0, and a copy from late in the old house must not take it back.
  if (cloud.currentPack != local.currentPack) return cloud.currentPack > local.currentPack;
  return cloud.currentSystem * 7 + cloud.currentLevel > local.currentSystem * 7 + local.currentLevel;
}

bool adoptCloudCopy(std::unique_ptr<prefsCryptedType> cloud) {
  if (!cloud) return false;
  if (prefsCrypted && !cloudCopyWins(*prefsCrypted, *cloud)) return false;
  prefsCrypted = std::move(cloud);
  saveCryptedSettings(*prefsCrypted);
  FLUMO_LOGI("FLUMO: cloud copy of the progress record adopted");
  return true;
}
