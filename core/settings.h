// The player's settings beyond the two sound switches: the music and sound volumes, the language,
// the colour aid and reduced motion. They live in the key/value store ("settings.kv", replaced
// atomically, a damaged file set aside for its backup or the defaults) beside the switches.
#pragma once
#include <string>

namespace engine {
class KeyValueStore;
}  // namespace engine

struct PlayerSettings {
  int musicVolume = 100;  // percent, 0..100
  int soundVolume = 100;
  std::string language;   // a language code; empty: the system's
  bool colourAid = false;  // lit pieces and powered ends show by shape as well as colour
  bool reduceMotion = false;  // no screen shake, no particle bursts beyond the essentials
  bool operator==(const PlayerSettings&) const = default;
};

// The live settings, read by every scene.
extern PlayerSettings playerSettings;

// The settings a store holds; a key that is missing or holds a value no setting takes (a volume
// past 100, a language code of other characters) gives that setting's default.
PlayerSettings readSettings(const engine::KeyValueStore& store);
// Sets the keys (the caller flushes).
void writeSettings(engine::KeyValueStore& store, const PlayerSettings& settings);

// playerSettings from the game's store, then applied.
void loadPlayerSettings();
// playerSettings into the game's store, flushed; false (logged by the store) when the write failed.
bool savePlayerSettings();
// Hands playerSettings to what they steer: the volumes to the audio engine's groups.
void applyPlayerSettings();

// Shorthands for the scenes.
inline bool reduceMotion() { return playerSettings.reduceMotion; }
inline bool colourAid() { return playerSettings.colourAid; }
