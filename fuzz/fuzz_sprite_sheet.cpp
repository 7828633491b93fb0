// The sprite sheet reader: property-list XML of any content.
#include "engine/2d/sprite_frames.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto sheet = engine::parseSpriteSheet(std::string(reinterpret_cast<const char*>(data), size));
  if (!sheet) return 0;
  FUZZ_CHECK(!sheet->textureFileName.empty());
  for (const engine::SheetFrame& f : sheet->frames) FUZZ_CHECK(f.width > 0 && f.height > 0);
  return 0;
}
