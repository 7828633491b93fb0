// The built text tables and fonts as the game ships them: every language's LED words are drawn by
// the LED font's glyphs, and text without spaces wraps inside its box in its own face.
#include <gtest/gtest.h>

#include <string>

#include "core/texts.h"
#include "engine/io/file_io.h"
#include "engine/io/file_utils.h"
#include "engine/render/image.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/label.h"
#include "engine/text/script_fonts.h"
#include "engine/text/text_render.h"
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

// Japanese and Chinese have no spaces: their text still wraps inside its box, in its own face.
TEST(TextAssets, CjkTextWrapsInsideItsBoxInItsOwnFace) {
  const auto saved = engine::getSearchPaths();
  engine::addSearchPath(media_test::builtAsset(""), true);
  for (const char* code : {"ja", "zh-CN"}) {
    ASSERT_TRUE(setLanguage(code));
    const std::string text(tr("Your houses and coins can follow you to a phone, a tablet or a browser."));
    const std::string font = engine::fontForText(engine::kDefaultFontFile, text);
    ASSERT_NE(font, engine::kDefaultFontFile) << code;
    engine::TextRenderRequest rq;
    rq.fontPath = engine::fullPathForFilename(font);
    ASSERT_FALSE(rq.fontPath.empty()) << font;
    rq.pixelSize = 28;
    rq.text = text;
    rq.boxWidth = 400;
    engine::Image img;
    engine::TextRenderResult result;
    ASSERT_TRUE(engine::renderText(rq, img, &result)) << code;
    EXPECT_GE(result.lines, 2) << code;
    EXPECT_LE(img.width, 400) << code;
    // It drew the text (a face that cannot be opened draws nothing).
    int inked = 0;
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) inked += img.rgba[i] > 128;
    EXPECT_GT(inked, 500) << code;
  }
  setLanguage("en");
  engine::setSearchPaths(saved);
}

}  // namespace
