// The switches start on, as a fresh installation's settings say.
#include "core/switches.h"

#include "engine/audio/audio.h"
#include "engine/io/kv_store.h"
#include "engine/input/vibration.h"

// Keeps both flags as plain globals: loadSwitches overwrites them from the store, any nonzero
// integer meaning on, and the two playing functions test isSound at each call.
bool isSound = true;
bool isMusic = true;

void loadSwitches() {
  const auto& store = engine::KeyValueStore::instance();
  isSound = store.getInteger("sound", 1) != 0;
  isMusic = store.getInteger("music", 1) != 0;
}

void clickFeedback() {
  if (!isSound) return;
  engine::Audio::play("sound.ogg/rotate.ogg", false, 1.0f);
  engine::vibrate(0.01f);
}

void playEffect(const char* file) {
  if (isSound) engine::Audio::play(file, false, 1.0f);
}
