// Which font a text is set in by its script, and where text without spaces may break.
#include <gtest/gtest.h>

#include "engine/text/script_fonts.h"

namespace {

class ScriptFonts : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto s : {engine::FontScript::Han, engine::FontScript::Kana, engine::FontScript::Hangul})
      engine::setScriptFont(s, "");
  }
};

TEST_F(ScriptFonts, PicksTheFontOfTheTextsScript) {
  const std::string own = "own.ttf";
  EXPECT_EQ(engine::fontForText(own, "日本語"), own);  // nothing set: the label's own font
  engine::setScriptFont(engine::FontScript::Han, "han.otf");
  engine::setScriptFont(engine::FontScript::Kana, "kana.otf");
  engine::setScriptFont(engine::FontScript::Hangul, "hangul.otf");
  const struct {
    const char* text;
    const char* font;
  } cases[] = {
      {"Level 1-1-1", "own.ttf"}, {"Русский, Türkçe, Polski: łąś", "own.ttf"}, {"简体中文", "han.otf"},
      {"剩余 4:59", "han.otf"},  {"レベル 1-1-1", "kana.otf"},               {"日本語のテキスト", "kana.otf"},
      {"한국어 123", "hangul.otf"}, {"「OK」", "han.otf"},                      {"", "own.ttf"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::fontForText(own, c.text), c.font) << c.text;
  engine::setScriptFont(engine::FontScript::Kana, "");
  EXPECT_EQ(engine::fontForText(own, "レベル"), "han.otf");  // kana without a face of its own
}

TEST(ScriptBreaks, CjkBreaksBetweenCharactersButNotBeforeClosingMarks) {
  EXPECT_TRUE(engine::breaksAfterWithoutSpace(U'日'));
  EXPECT_TRUE(engine::breaksAfterWithoutSpace(U'レ'));
  EXPECT_FALSE(engine::breaksAfterWithoutSpace(U'a'));
  EXPECT_FALSE(engine::breaksAfterWithoutSpace(U'한'));  // Korean breaks at its spaces
  EXPECT_FALSE(engine::breaksAfterWithoutSpace(U'「'));
  EXPECT_TRUE(engine::staysWithPrevious(U'。'));
  EXPECT_TRUE(engine::staysWithPrevious(U'ー'));
  EXPECT_FALSE(engine::staysWithPrevious(U'日'));
  const std::string s = "aé日\xF0\x9F\x98\x80";
  std::size_t i = 0;
  EXPECT_EQ(engine::nextCodePoint(s, i), U'a');
  EXPECT_EQ(engine::nextCodePoint(s, i), U'é');
  EXPECT_EQ(engine::nextCodePoint(s, i), U'日');
  EXPECT_EQ(engine::nextCodePoint(s, i), char32_t(0x1F600));
  EXPECT_EQ(i, s.size());
}

}  // namespace
