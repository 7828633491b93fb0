// The atlas index of a picture folder ("atlases.txt"): text of any content becomes the list of
// sheets to load, only plain file names, each once.
#include <algorithm>

#include "engine/2d/sprite_frames_atlas.h"
#include "engine/io/path_names.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int refused = -1;
  const std::vector<std::string> names = engine::parseAtlasIndex(text, &refused);
  FUZZ_CHECK(refused >= 0);
  FUZZ_CHECK(names.size() + static_cast<std::size_t>(refused) <= static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    FUZZ_CHECK(engine::isPlainFileName(names[i]));
    FUZZ_CHECK(names[i].find('\n') == std::string::npos && names[i].back() != '\r');
    FUZZ_CHECK(text.find(names[i]) != std::string::npos);
    for (std::size_t j = 0; j < i; ++j) FUZZ_CHECK(names[j] != names[i]);
  }
  return 0;
}
