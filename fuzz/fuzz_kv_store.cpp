// The key/value store: "settings.kv" of any content, then the saved board it holds, as the puzzle
// scene resumes it.
#include <algorithm>
#include <filesystem>

#include "engine/io/kv_store.h"
#include "fuzz_support.h"
#include "model/board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::dataDir() + "settings.kv";
  fuzz::putFile(path, data, size);
  std::filesystem::remove(path + ".bak");  // the last run's flush left one: this run has none
  engine::KeyValueStore store(path);
  fuzz::removeDamagedCopies();
  if (store.loadStatus() != engine::KeyValueStore::LoadStatus::Loaded) {
    FUZZ_CHECK(!store.hasKey("sound") && !store.hasKey("prefs"));
    return 0;
  }
  (void)store.getInteger("sound", 1);
  if (auto saved = store.getData("prefs")) {
    Board board;
    board.loadSaved(saved->data(), std::min(saved->size(), sizeof(SavedBoard)));
    board.TraceOn();
    (void)board.testCompletion();
  }
  // What loaded flushes and loads back the same.
  FUZZ_CHECK(store.flush());
  engine::KeyValueStore again(path);
  FUZZ_CHECK(again.loadStatus() == engine::KeyValueStore::LoadStatus::Loaded);
  FUZZ_CHECK(again.getData("prefs") == store.getData("prefs"));
  return 0;
}
