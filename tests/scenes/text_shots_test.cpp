// Review pictures of the screens with the most text in German, Russian and Japanese at a phone's
// frame: the menu, the first level's lesson, the results and the water main's outcome. Each must
// show the art and the language's own wording; with FLUMO_SHOTS_DIR set the pictures are kept as
// "text-<language>-<screen>_720x1280.png" for review (scripts/shots_texts.sh).
#include <gtest/gtest.h>

#include <string>

#include "bonus/bonus_notice.h"
#include "bonus/watermain/disasters.h"
#include "core/texts.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "model/level_play.h"
#include "tests/scenes/game_fixture.h"
#include "tests/scenes/menu_map_fixture.h"
#include "tests/scenes/shots.h"

namespace {

using shots::Frame;

class TextShots : public ::testing::TestWithParam<const char*> {
 protected:
  TextShots() : harness(scenetest::harnessOptions(720, 1280)) {
    engine::Audio::forceNullBackend(true);
    isSound = isMusic = true;
    EXPECT_TRUE(setLanguage(GetParam()));
  }
  ~TextShots() override {
    setLanguage("en");
    prefsCrypted.reset();
  }
  void freshRecord() {
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    prefsCrypted->undoLimit = kDefaultUndoLimit;
    prefsCrypted->undoLimitSet = 1;
  }
  void shot(const std::string& screen) {
    harness.advance(2);
    shots::check(harness, std::string("text-") + GetParam() + "-" + screen, Frame{720, 1280});
  }
  engine::TestHarness harness;
};

TEST_P(TextShots, MenuLessonResultsAndABonusOutcome) {
  ASSERT_NE(tr("Tap to continue"), "Tap to continue") << "the table was not read";
  freshRecord();
  harness.run(MainMenu::createScene());
  harness.advanceSeconds(2);
  shot("menu");

  std::srand(7);
  harness.run(MainGame::createScene());  // the first level: its lesson
  harness.advanceSeconds(3);
  shot("lesson");

  freshRecord();
  std::srand(7);
  prefsCrypted->currentPack = 6;
  prefsCrypted->currentLevel = 2;
  prefsCrypted->packOpen[6] = 1;
  auto game = MainGame::createScene();
  harness.run(game);
  harness.advanceSeconds(2.5);
  for (int guard = 0; guard < 400 && !game->board().data.solved; ++guard) {
    const auto left = wrongCells(game->board());
    if (left.empty()) break;
    const engine::Vec2 at = game->boardView().cellCentre(left[0].row, left[0].column);
    harness.tap(at.x, at.y);
  }
  ASSERT_TRUE(game->board().data.solved);
  harness.advanceSeconds(3.5);
  shot("results");

  freshRecord();
  prefsCrypted->pendingBonus = BonusScene::kWaterMain;
  std::srand(7);
  auto water = Disasters::createScene();
  harness.run(water);
  for (ParticleSystemQuadM* e : water->emitters) e->setTransformator(nullptr);
  harness.advanceSeconds(17);
  water->transformer.hit(water->transformer.health());
  harness.advanceSeconds(1.5);
  ASSERT_NE(water->endingCard(), nullptr);
  EXPECT_EQ(water->endingCard()->lineAt(0)->getString(), tr("The transformer broke"));
  shot("watermain-outcome");
}

INSTANTIATE_TEST_SUITE_P(Languages, TextShots, ::testing::Values("de", "ru", "ja"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name;
                         });

}  // namespace
