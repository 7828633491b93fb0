// Frames drawn again only where they changed come out as frames drawn whole: the menu, the map,
// a puzzle whose pieces are turned, and the water main in play, frame after frame on every
// headless renderer (GL ones skip where EGL cannot start).
#include <cstdlib>
#include <cstring>
#include <functional>

#include "bonus/watermain/disasters.h"
#include "engine/render/render_device.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

class Redraw : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    engine::HarnessOptions o = scenetest::harnessOptions();
    o.renderer = GetParam();
    harness = std::make_unique<engine::TestHarness>(o);
    if (engine::Director::getInstance()->renderDevice().name() != GetParam()) {
      GTEST_SKIP() << "renderer " << GetParam() << " is not available here";
    }
    engine::Audio::forceNullBackend(true);
    engine::Audio::clearRequests();
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    isSound = isMusic = false;
  }
  void TearDown() override {
    harness.reset();
    prefsCrypted.reset();
  }

  struct Outcome {
    long long differing = 0;  // pixels where a frame drawn in part and drawn whole disagree
    int partial = 0;          // frames that were drawn in part
  };

  // Rounds of a few frames drawn as a window draws them (each onto the one before, only where
  // it changed); after each round the same frame is drawn whole and compared. act runs before
  // every round.
  Outcome compare(int rounds, int frames, const std::function<void(int)>& act) {
    Outcome out;
    engine::Director* d = engine::Director::getInstance();
    harness->renderFrame();
    for (int round = 0; round < rounds; ++round) {
      act(round);
      for (int f = 0; f < frames; ++f) {
        harness->advance(1);
        harness->renderFrame();
        const auto& s = d->lastRedraw();
        if (!s.full && s.pixels > 0) ++out.partial;
      }
      const engine::Image inPart = harness->renderFrame();
      d->forgetFrame();
      const engine::Image& whole = harness->renderFrame();
      for (std::size_t i = 0; i + 3 < whole.rgba.size(); i += 4) {
        out.differing += std::memcmp(&whole.rgba[i], &inPart.rgba[i], 4) != 0;
      }
    }
    return out;
  }

  std::unique_ptr<engine::TestHarness> harness;
};

TEST_P(Redraw, MenuAndMap) {
  harness->run(MainMenu::createScene());
  harness->advanceSeconds(3);
  Outcome menu = compare(4, 12, [](int) {});
  EXPECT_EQ(menu.differing, 0);
  EXPECT_GT(menu.partial, 0);

  prefsCrypted->currentPack = 9;  // seven systems
  prefsCrypted->currentSystem = 6;
  prefsCrypted->currentLevel = 3;
  prefsCrypted->packOpen[9] = 1;
  harness->run(MainPack::createScene());
  harness->advanceSeconds(3);
  Outcome map = compare(4, 12, [](int) {});
  EXPECT_EQ(map.differing, 0);
  EXPECT_GT(map.partial, 0);
}

TEST_P(Redraw, PuzzleWhilePiecesTurn) {
  for (int system : {0, 4}) {
    SCOPED_TRACE(system);
    prefsCrypted = loadCryptedSettings();
    prefsCrypted->currentPack = 7;
    prefsCrypted->currentSystem = static_cast<std::uint16_t>(system);
    prefsCrypted->currentLevel = 3;
    prefsCrypted->packOpen[7] = 1;
    engine::Ref<MainGame> game = MainGame::createScene();
    ASSERT_NE(game, nullptr);
    harness->run(game);
    harness->advanceSeconds(3);
    if (game->notice().layer()) harness->keyBack();
    harness->advanceSeconds(0.6);
    // A tap on a different cell each round: the turn runs through the frames drawn in part.
    Outcome o = compare(6, 5, [&](int round) {
      const engine::Vec2 p = game->boardView().cellCentre(3 + round % 4, 2 + round);
      harness->tap(p.x, p.y);
    });
    EXPECT_EQ(o.differing, 0);
    EXPECT_GT(o.partial, 0);
  }
}

TEST_P(Redraw, WaterMainInPlay) {
  std::srand(5);
  prefsCrypted->pendingBonus = 1;
  engine::Ref<Disasters> d = Disasters::createScene();
  harness->run(d);
  harness->advanceSeconds(18);
  Outcome o = compare(5, 10, [](int) {});
  EXPECT_EQ(o.differing, 0);
  EXPECT_GT(o.partial, 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, Redraw, ::testing::Values("software", "opengl", "opengles2"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
