// The settings file: "FKV1", entry count, entries (type, key, value), CRC-32 of all that.
// Little-endian fields. Anything that does not parse exactly to the end is a damaged file.
#include "engine/io/kv_store.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/base/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"

namespace engine {
namespace {

constexpr std::uint8_t kMagic[4] = {'F', 'K', 'V', '1'};
constexpr std::uint8_t kTypeInteger = 1;
constexpr std::uint8_t kTypeData = 2;

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  static const auto table = [] {
    std::unique_ptr<std::uint32_t[]> t(new std::uint32_t[256]);
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putU16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct Reader {
  const Bytes& b;
  std::size_t pos = 0;
  bool ok = true;
  bool need(std::size_t n) {
    if (b.size() - pos < n) ok = false;
    return ok;
  }
  std::uint32_t u(int bytes) {
    if (!need(static_cast<std::size_t>(bytes))) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(b[pos + i]) << (8 * i);
    pos += static_cast<std::size_t>(bytes);
    return v;
  }
};

}  // namespace

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) { load(); }

KeyValueStore& KeyValueStore::instance() {
  static std::unique_ptr<KeyValueStore> store;
  std::string path = writablePath() + kFileName;
  if (!store || store->path() != path) store = std::make_unique<KeyValueStore>(path);
  return *store;
}

std::int32_t KeyValueStore::getInteger(const std::string& key, std::int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.isData) return defaultValue;
  return it->second.integer;
}

void KeyValueStore::setInteger(const std::string& key, std::int32_t value) {
  Value& v = values_[key];
  v.isData = false;
  v.integer = value;
  v.data.clear();
}

std::optional<Bytes> KeyValueStore::getData(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->second.isData) return std::nullopt;
  return it->second.data;
}

Bytes KeyValueStore::getData(const std::string& key, const Bytes& defaultValue) const {
  auto v = getData(key);
  return v ? *v : defaultValue;
}

void KeyValueStore::setData(const std::string& key, const void* data, std::size_t size) {
  Value& v = values_[key];
  v.isData = true;
  v.integer = 0;
  const auto* p = static_cast<const std::uint8_t*>(data);
  v.data.assign(p, p + size);
}

void KeyValueStore::removeKey(const std::string& key) { values_.erase(key); }

Bytes KeyValueStore::serialize() const {
  Bytes out(kMagic, kMagic + 4);
  putU32(out, static_cast<std::uint32_t>(values_.size()));
  for (const auto& [key, v] : values_) {
    out.push_back(v.isData ? kTypeData : kTypeInteger);
    putU16(out, static_cast<std::uint16_t>(key.size()));
    out.insert(out.end(), key.begin(), key.end());
    if (v.isData) {
      putU32(out, static_cast<std::uint32_t>(v.data.size()));
      out.insert(out.end(), v.data.begin(), v.data.end());
    } else {
      putU32(out, static_cast<std::uint32_t>(v.integer));
    }
  }
  putU32(out, crc32(out.data(), out.size()));
  return out;
}

bool KeyValueStore::flush() {
  for (const auto& [key, v] : values_) {
    // Keys longer than the format allows are a programmer's mistake, not a player's.
    if (key.size() > 0xFFFF) {
      FLUMO_LOGE("FLUMO: settings key too long, not saved");
      return false;
    }
  }
  if (std::string why; writesHeld(path_, &why)) return false;
  const Bytes bytes = serialize();
  // The version about to be replaced becomes the backup when it is whole: a damaged file never
  // overwrites the last good copy.
  FileRead old = readFile(path_, kMaxTextBytes);
  Values oldValues;
  const char* why = nullptr;
  if (old.status == ReadStatus::Ok && old.bytes != bytes && parse(old.bytes, oldValues, &why))
    writeFileAtomically(backupPath(), old.bytes);
  return writeFileAtomically(path_, bytes);
}

bool KeyValueStore::parse(const Bytes& b, Values& out, const char** why) {
  out.clear();
  auto damaged = [&](const char* text) {
    out.clear();
    *why = text;
    return false;
  };
  if (b.size() < 12 || std::memcmp(b.data(), kMagic, 4) != 0) return damaged("no header");
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<std::uint32_t>(b[b.size() - 4 + i]) << (8 * i);
  if (crc32(b.data(), b.size() - 4) != stored) return damaged("checksum");

  Bytes body(b.begin(), b.end() - 4);
  Reader r{body, 4};
  std::uint32_t count = r.u(4);
  for (std::uint32_t i = 0; i < count && r.ok; ++i) {
    std::uint32_t type = r.u(1);
    std::uint32_t keyLen = r.u(2);
    if (!r.need(keyLen)) break;
    std::string key(reinterpret_cast<const char*>(body.data() + r.pos), keyLen);
    r.pos += keyLen;
    Value v;
    if (type == kTypeInteger) {
      v.integer = static_cast<std::int32_t>(r.u(4));
    } else if (type == kTypeData) {
      std::uint32_t len = r.u(4);
      if (!r.need(len)) break;
      v.isData = true;
      v.data.assign(body.begin() + static_cast<std::ptrdiff_t>(r.pos),
                    body.begin() + static_cast<std::ptrdiff_t>(r.pos + len));
      r.pos += len;
    } else {
      r.ok = false;
      break;
    }
    out[std::move(key)] = std::move(v);
  }
  if (!r.ok || r.pos != body.size()) return damaged("entries");
  return true;
}

void KeyValueStore::load() {
  values_.clear();
  loadedBackup_ = false;
  FileRead file = readFile(path_, kMaxTextBytes);
  if (file.status == ReadStatus::Missing) {
    status_ = LoadStatus::Missing;
    return;
  }
  if (file.status == ReadStatus::Failed) {
    status_ = LoadStatus::Unreadable;
    reportReadFailure(path_, file.why);
    return;
  }
  const char* why = "larger than any settings file";
  if (file.status == ReadStatus::Ok && parse(file.bytes, values_, &why)) {
    status_ = LoadStatus::Loaded;
    return;
  }
  status_ = LoadStatus::Damaged;
  FileRead backup = readFile(backupPath(), kMaxTextBytes);
  if (backup.status == ReadStatus::Failed) {
    reportReadFailure(backupPath(), backup.why);
    return;
  }
  const std::string aside = moveAside(path_);
  const char* backupWhy = "missing";
  if (backup.status == ReadStatus::Ok && parse(backup.bytes, values_, &backupWhy)) {
    loadedBackup_ = true;
    FLUMO_LOGW("FLUMO: settings file %s is damaged (%s); loaded the previous good copy %s", path_.c_str(), why,
               backupPath().c_str());
    return;
  }
  if (backup.status != ReadStatus::Missing) moveAside(backupPath());
  FLUMO_LOGW("FLUMO: settings file %s is damaged (%s), and so is its backup (%s); starting with empty settings",
             path_.c_str(), why, backupWhy);
  const std::string name = std::filesystem::path(path_).filename().string();
  tellPlayer("damaged:" + path_, noticeText("The settings were damaged and start over; the damaged file is kept as {0}.",
                                            {aside.empty() ? name : std::filesystem::path(aside).filename().string()}));
}

}  // namespace engine
