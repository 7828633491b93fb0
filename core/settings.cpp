// The settings' keys in the store and the values each takes.
#include "core/settings.h"

#include "core/texts.h"
#include "engine/audio/audio.h"
#include "engine/io/kv_store.h"

PlayerSettings playerSettings;

namespace {

constexpr const char* kKeyMusicVolume = "musicVolume";
constexpr const char* kKeySoundVolume = "soundVolume";
// The language pick is the texts' own key: the panel shows it, pickLanguage() writes it.
constexpr const char* kKeyLanguage = kLanguageSettingKey;
constexpr const char* kKeyColourAid = "colourAid";
constexpr const char* kKeyReduceMotion = "reduceMotion";

int percentOf(const engine::KeyValueStore& store, const char* key) {
  const std::int32_t v = store.getInteger(key, 100);
  return v >= 0 && v <= 100 ? int(v) : 100;
}

bool flagOf(const engine::KeyValueStore& store, const char* key) {
  const std::int32_t v = store.getInteger(key, 0);
  return v == 1;
}

// Language codes as the table names them: "de", "pt-BR", "zh-Hans".
std::string languageOf(const engine::KeyValueStore& store) {
  const std::optional<engine::Bytes> bytes = store.getData(kKeyLanguage);
  if (!bytes || bytes->size() > 16) return {};
  std::string code(bytes->begin(), bytes->end());
  for (char c : code)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_')) return {};
  return code;
}

}  // namespace

PlayerSettings readSettings(const engine::KeyValueStore& store) {
  PlayerSettings s;
  s.musicVolume = percentOf(store, kKeyMusicVolume);
  s.soundVolume = percentOf(store, kKeySoundVolume);
  s.language = languageOf(store);
  s.colourAid = flagOf(store, kKeyColourAid);
  s.reduceMotion = flagOf(store, kKeyReduceMotion);
  return s;
}

void writeSettings(engine::KeyValueStore& store, const PlayerSettings& s) {
  store.setInteger(kKeyMusicVolume, s.musicVolume);
  store.setInteger(kKeySoundVolume, s.soundVolume);
  store.setData(kKeyLanguage, s.language.data(), s.language.size());
  store.setInteger(kKeyColourAid, s.colourAid ? 1 : 0);
  store.setInteger(kKeyReduceMotion, s.reduceMotion ? 1 : 0);
}

void loadPlayerSettings() {
  playerSettings = readSettings(engine::KeyValueStore::instance());
  applyPlayerSettings();
}

bool savePlayerSettings() {
  engine::KeyValueStore& store = engine::KeyValueStore::instance();
  writeSettings(store, playerSettings);
  return store.flush();
}

void applyPlayerSettings() {
  engine::Audio::setGroupVolume(engine::AudioGroup::Music, float(playerSettings.musicVolume) / 100);
  engine::Audio::setGroupVolume(engine::AudioGroup::Sound, float(playerSettings.soundVolume) / 100);
}
