// The bitmap font reader: .fnt text of any content, then text laid out with what it gave.
#include "engine/text/bitmap_font.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto font = engine::parseBitmapFont(text, &error);
  if (!font) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(font->lineHeight > 0 && !font->pageFiles.empty());
  std::uint32_t previous = 0;
  for (std::uint32_t cp : engine::decodeUtf8(text.substr(0, 64))) {
    auto it = font->glyphs.find(cp);
    if (it != font->glyphs.end()) (void)(it->second.xadvance + font->kerningFor(previous, cp));
    previous = cp;
  }
  return 0;
}
