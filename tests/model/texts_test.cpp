// The text tables: lookup and its English fallback, wordings that outlive a switch, the holes of
// fillText, and the choice of language from the player's pick and the system's locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>

#include "core/texts.h"
#include "engine/io/file_utils.h"
#include "engine/io/kv_store.h"
#include "engine/io/scratch_folder.h"
#include "temp_data_dir.h"

namespace {

class TextsTest : public ::testing::Test {
 protected:
  void TearDown() override { setLanguage("en"); }
};

TEST_F(TextsTest, LooksUpTheCurrentLanguageAndFallsBackToEnglish) {
  EXPECT_EQ(loadTextTable("fr", "# comment\nPlay\tJouer\nOK##button\tD'accord\nTwo\\nlines\tDeux\\nlignes\n"), 0);
  EXPECT_EQ(tr("Play"), "Play");
  EXPECT_EQ(tr("OK##button"), "OK");  // an id's context is never shown
  ASSERT_TRUE(setLanguage("fr"));
  EXPECT_EQ(currentLanguage(), "fr");
  EXPECT_EQ(tr("Play"), "Jouer");
  EXPECT_EQ(tr("OK##button"), "D'accord");
  EXPECT_EQ(tr("Two\nlines"), "Deux\nlignes");
  EXPECT_EQ(tr("Not in the table"), "Not in the table");
  EXPECT_EQ(tr("Cancel##dialog"), "Cancel");
}

TEST_F(TextsTest, AWordingOutlivesASwitchAndAReload) {
  loadTextTable("it", "Play\tGioca\n");
  ASSERT_TRUE(setLanguage("it"));
  const std::string_view before = tr("Play");
  loadTextTable("it", "Play\tGiocare\n");  // the table read again (a tool, a test)
  ASSERT_TRUE(setLanguage("en"));
  EXPECT_EQ(before, "Gioca");  // still readable memory, still the old wording
  ASSERT_TRUE(setLanguage("it"));
  EXPECT_EQ(tr("Play"), "Giocare");
}

TEST_F(TextsTest, CountsBrokenLinesAndKeepsTheGoodOnes) {
  EXPECT_EQ(loadTextTable("es", "Play\tJugar\nno tab here\n\tno key\nno wording\t\na\tb\tc\r\nMenu\tMenú\r\n"), 4);
  ASSERT_TRUE(setLanguage("es"));
  EXPECT_EQ(tr("Play"), "Jugar");
  EXPECT_EQ(tr("Menu"), "Menú");
}

TEST_F(TextsTest, RefusesALanguageNotShipped) {
  loadTextTable("fr", "Play\tJouer\n");
  ASSERT_TRUE(setLanguage("fr"));
  EXPECT_FALSE(setLanguage("xx"));
  EXPECT_FALSE(setLanguage(""));
  EXPECT_EQ(currentLanguage(), "fr");
}

TEST_F(TextsTest, ReadsATableThroughTheSearchPaths) {
  engine::ScratchFolder folder{"flumo-texts"};
  ASSERT_TRUE(folder.made());
  std::filesystem::create_directories(folder.path() + "texts");
  std::ofstream(folder.path() + "texts/tr.tsv") << "Play\tOyna\n";
  const auto saved = engine::getSearchPaths();
  engine::addSearchPath(folder.path(), true);
  ASSERT_TRUE(setLanguage("tr"));
  engine::setSearchPaths(saved);
  EXPECT_EQ(tr("Play"), "Oyna");
}

TEST(FillText, FillsHolesByNumber) {
  EXPECT_EQ(fillText("{0} of {1} unlocked", 3, 12), "3 of 12 unlocked");
  EXPECT_EQ(fillText("{1} / {0}", std::string("a"), "b"), "b / a");
  EXPECT_EQ(fillText("{0}{0}", 'x'), "xx");
  EXPECT_EQ(fillText("{0} left, {2}", 5), "5 left, {2}");  // a hole with no argument stays
  EXPECT_EQ(fillText("{{0}} {0}", std::string_view("v")), "{0}} v");
  EXPECT_EQ(fillText("{x} {", 1), "{x} {");
  EXPECT_EQ(fillText("{10}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), "10");
}

TEST(Languages, ShipsTwelveWithTheirOwnNames) {
  const auto& all = availableLanguages();
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all.front().code, "en");
  bool german = false, japanese = false;
  for (const LanguageInfo& l : all) {
    german |= l.code == "de" && l.name == "Deutsch";
    japanese |= l.code == "ja" && l.name == "日本語";
  }
  EXPECT_TRUE(german);
  EXPECT_TRUE(japanese);
}

TEST(Languages, MapsLocaleNamesToShippedLanguages) {
  const struct {
    const char* locale;
    const char* language;
  } cases[] = {
      {"de_DE.UTF-8", "de"}, {"de-AT", "de"},     {"fr_CA", "fr"},        {"pt_BR.UTF-8", "pt-BR"},
      {"pt_PT", "pt-BR"},    {"pt", "pt-BR"},     {"zh_CN.GB2312", "zh-CN"}, {"zh-TW", "zh-CN"},
      {"ja_JP.UTF-8", "ja"}, {"ko_KR", "ko"},     {"tr_TR@euro", "tr"},   {"en_GB", "en"},
      {"C", ""},             {"POSIX", ""},       {"nl_NL", ""},          {"", ""},
      {"RU_ru", "ru"},
  };
  for (const auto& c : cases) EXPECT_EQ(languageForLocale(c.locale), c.language) << c.locale;
}

TEST(Languages, FollowsTheSystemUnlessThePlayerChose) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  std::string saved[4];
  bool had[4];
  for (int i = 0; i < 4; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
    unsetenv(names[i]);
  }
  EXPECT_EQ(systemLanguage(), "en");
  setenv("LANG", "ru_RU.UTF-8", 1);
  EXPECT_EQ(systemLanguage(), "ru");
  setenv("LC_MESSAGES", "pl_PL.UTF-8", 1);
  EXPECT_EQ(systemLanguage(), "pl");
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_EQ(systemLanguage(), "ja");
  setenv("LANGUAGE", "nl:ko", 1);  // the first shipped one of the list
  EXPECT_EQ(systemLanguage(), "ko");
  setenv("LC_ALL", "C", 1);  // "C" means untranslated, whatever LANGUAGE says
  EXPECT_EQ(systemLanguage(), "en");
  setenv("LC_ALL", "nl_NL.UTF-8", 1);
  unsetenv("LANGUAGE");
  EXPECT_EQ(systemLanguage(), "en");
  EXPECT_EQ(startLanguage(""), "en");
  EXPECT_EQ(startLanguage("de"), "de");
  EXPECT_EQ(startLanguage("klingon"), "en");
  for (int i = 0; i < 4; ++i) had[i] ? (void)setenv(names[i], saved[i].c_str(), 1) : (void)unsetenv(names[i]);
}

class PickedLanguage : public TempDataDir {
 protected:
  void TearDown() override {
    setLanguage("en");
    TempDataDir::TearDown();
  }
};

TEST_F(PickedLanguage, IsKeptInTheSettingsAndWinsOverTheSystem) {
  loadTextTable("de", "Play\tSpielen\n");
  ASSERT_TRUE(pickLanguage("de"));
  EXPECT_EQ(tr("Play"), "Spielen");
  EXPECT_FALSE(pickLanguage("xx"));
  EXPECT_EQ(currentLanguage(), "de");
  engine::KeyValueStore reread(path(engine::KeyValueStore::kFileName));
  const auto kept = reread.getData(kLanguageSettingKey);
  ASSERT_TRUE(kept);
  EXPECT_EQ(std::string(kept->begin(), kept->end()), "de");
  setLanguage("en");
  applyStartLanguage();  // the next launch
  EXPECT_EQ(currentLanguage(), "de");
  ASSERT_TRUE(pickLanguage(""));  // back to the system's
  EXPECT_FALSE(engine::KeyValueStore::instance().hasKey(kLanguageSettingKey));
  EXPECT_EQ(currentLanguage(), systemLanguage());
}

}  // namespace
