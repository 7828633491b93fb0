// The persistent key/value settings: integers and binary values by key, kept in memory and
// written to one file in the data directory on flush (atomically, so a crash leaves either the
// previous version or the new one). The version a flush replaces is kept as "<file>.bak" when
// it is whole; a damaged file is set aside and the backup loaded in its place. A file that is
// there but cannot be read holds the folder's writes (see data_folder.h).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/base/bytes.h"

namespace engine {

class KeyValueStore {
 public:
  // Damaged: the file did not parse (it is set aside; the backup's values are loaded when it
  // is whole). Unreadable: it is there but could not be read (permission, a folder, a FIFO).
  enum class LoadStatus { Missing, Loaded, Damaged, Unreadable };

  // Loads path at once (a missing file is an empty store).
  explicit KeyValueStore(std::string path);

  // The game's settings: "settings.kv" in the writable folder, loaded on first use and loaded
  // again from the new folder when the writable folder changes (tests and --data-dir do that).
  static KeyValueStore& instance();
  static constexpr const char* kFileName = "settings.kv";
  static constexpr const char* kBackupSuffix = ".bak";

  std::int32_t getInteger(const std::string& key, std::int32_t defaultValue = 0) const;
  void setInteger(const std::string& key, std::int32_t value);

  // The stored bytes, or nothing when the key is missing or holds an integer.
  std::optional<Bytes> getData(const std::string& key) const;
  Bytes getData(const std::string& key, const Bytes& defaultValue) const;
  void setData(const std::string& key, const void* data, std::size_t size);
  void setData(const std::string& key, const Bytes& bytes) { setData(key, bytes.data(), bytes.size()); }

  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
  void removeKey(const std::string& key);

  // Writes every value to the file; false (with a "FLUMO" log line) when the write failed.
  bool flush();

  const std::string& path() const { return path_; }
  std::string backupPath() const { return path_ + kBackupSuffix; }
  LoadStatus loadStatus() const { return status_; }
  // True when the values came from the backup because the file itself was damaged.
  bool loadedBackup() const { return loadedBackup_; }

 private:
  struct Value {
    bool isData = false;
    std::int32_t integer = 0;
    Bytes data;
  };

  using Values = std::map<std::string, Value>;
  void load();
  // The values of a whole settings file; nothing (with the reason) when it does not parse.
  static bool parse(const Bytes& bytes, Values& out, const char** why);
  Bytes serialize() const;

  std::string path_;
  Values values_;
  LoadStatus status_ = LoadStatus::Missing;
  bool loadedBackup_ = false;
};

}  // namespace engine
