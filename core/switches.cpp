// The switches start on, as a fresh installation's settings say.
#include "core/switches.h"

#include "engine/kv_store.h"

bool isSound = true;
bool isMusic = true;

void loadSwitches() {
  const auto& store = engine::KeyValueStore::instance();
  isSound = store.getInteger("sound", 1) != 0;
  isMusic = store.getInteger("music", 1) != 0;
}
