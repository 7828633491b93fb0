// The built text tables as the game ships them: every language's LED words are drawn by the LED
// font's glyphs, in every bucket.
#include <gtest/gtest.h>

#include <string>

#include "core/texts.h"
#include "engine/io/file_io.h"
#include "engine/io/file_utils.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/script_fonts.h"
#include "media_manifest.h"

namespace {

// What the bonus games put on the LED display through the table.
const char* const kLedWords[] = {"system:ok", "be ready", "alarm", "damaged", "all right", "time:{0}", "win"};

TEST(TextAssets, EveryLanguagesLedWordsHaveGlyphs) {
  const auto saved = engine::getSearchPaths();
  engine::addSearchPath(media_test::builtAsset(""), true);
  for (const char* bucket : {"36", "144"}) {
    const auto bytes = engine::readWholeFile(media_test::builtAsset(std::string(bucket) + "/ledmono.fnt"));
    ASSERT_TRUE(bytes) << bucket;
    std::string error;
    const auto font = engine::parseBitmapFont(std::string(bytes->begin(), bytes->end()), &error);
    ASSERT_NE(font, nullptr) << error;
    for (const LanguageInfo& language : availableLanguages()) {
      ASSERT_TRUE(setLanguage(language.code));
      for (const char* key : kLedWords) {
        const std::string word = fillText(tr(key), "05");
        for (std::size_t i = 0; i < word.size();) {
          const char32_t c = engine::nextCodePoint(word, i);
          EXPECT_TRUE(font->glyphs.count(static_cast<std::uint32_t>(c)))
              << language.code << " \"" << word << "\" needs U+" << std::hex << std::uint32_t(c) << " in bucket " << bucket;
        }
      }
    }
  }
  ASSERT_TRUE(setLanguage("ru"));
  EXPECT_EQ(tr("alarm"), "тревога");  // the tables were read
  setLanguage("en");
  engine::setSearchPaths(saved);
}

}  // namespace
