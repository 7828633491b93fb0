// Every text the game's screens show, measured against its box in every shipped language at a
// phone's, a tall phone's and a tablet's frame: a label that sits inside its button or panel in
// English sits inside it in every language, and no text that is on the screen in English leaves
// it; and no label keeps its English wording where the language has its own. Long German words,
// wide Cyrillic and CJK texts are what this catches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bonus/watermain/disasters.h"
#include "core/texts.h"
#include "engine/base/clock.h"
#include "engine/io/kv_store.h"
#include "engine/2d/sprite.h"
#include "engine/text/label.h"
#include "engine/ui/focus_ring.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "model/daily_board.h"
#include "model/level_play.h"
#include "packmap/main_pack.h"
#include "platform/services_overlay.h"
#include "tests/scenes/game_fixture.h"
#include "tests/scenes/menu_map_fixture.h"
#include "tests/scenes/services_overlay_fixture.h"
#include "tests/scenes/shots.h"

namespace {

using shots::Frame;

// A label as placed: where it is on screen, the box of the node it sits on, and the boxes of the
// pictures beside it (a button's icon, the pill a counter sits in), by their paths.
struct Placed {
  std::string text;
  engine::Rect box;
  engine::Rect parent;
  bool hasParentBox = false;
  std::map<std::string, engine::Rect> siblings;
};
using Layout = std::map<std::string, Placed>;  // by the label's path of child indices

bool shown(const engine::Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible() || n->getOpacity() == 0 || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
  return true;
}

void collect(const engine::Node* n, const std::string& path, const engine::Size& screen, Layout& out) {
  const auto& children = n->getChildren();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const engine::Node* c = children[i];
    const std::string here = path + "/" + std::to_string(i);
    if (const auto* l = dynamic_cast<const engine::Label*>(c); l && !l->getString().empty() && shown(l)) {
      Placed p{l->getString(), scenetest::screenBox(l), {}, false, {}};
      const engine::Size ps = n->getContentSize();
      // A button or a panel: a box smaller than the screen (layers and scenes span it all).
      if (ps.width > 0 && ps.height > 0 && ps.width < screen.width * 0.98f) {
        p.parent = scenetest::screenBox(n);
        p.hasParentBox = true;
      }
      for (std::size_t j = 0; j < children.size(); ++j) {
        const engine::Node* s = children[j];
        const engine::Size ss = s->getContentSize();
        if (j == i || dynamic_cast<const engine::Label*>(s) || !dynamic_cast<const engine::Sprite*>(s) || !shown(s) ||
            ss.width <= 0 || ss.height <= 0 || ss.width >= screen.width * 0.98f)
          continue;
        p.siblings[path + "/" + std::to_string(j)] = scenetest::screenBox(s);
      }
      out[here] = p;
    }
    collect(c, here, screen, out);
  }
}

bool insideAcross(const engine::Rect& inner, const engine::Rect& outer, float slack) {
  return inner.origin.x >= outer.origin.x - slack &&
         inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + slack;
}

engine::Rect inset(const engine::Rect& r, float by) {
  return engine::Rect(r.origin.x + by, r.origin.y + by, r.size.width - 2 * by, r.size.height - 2 * by);
}

class TextFit : public ::testing::TestWithParam<Frame> {
 protected:
  TextFit() : harness(scenetest::harnessOptions(GetParam().width, GetParam().height)) {
    engine::Audio::forceNullBackend(true);
    isSound = isMusic = true;
  }
  ~TextFit() override {
    setLanguage("en");
    prefsCrypted.reset();
  }

  void freshRecord() {
    std::srand(7);  // the same clouds and boards in every language
    prefsCrypted = std::make_unique<prefsCryptedType>(defaultPrefsRecord());
    prefsCrypted->undoLimit = kDefaultUndoLimit;
    prefsCrypted->undoLimitSet = 1;
  }

  engine::Ref<MainGame> openGame(int pack, int system, int level, std::uint32_t coins) {
    freshRecord();
    std::srand(7);
    prefsCrypted->currentPack = std::uint16_t(pack);
    prefsCrypted->currentSystem = std::uint16_t(system);
    prefsCrypted->currentLevel = std::uint16_t(level);
    prefsCrypted->packOpen[pack] = 1;
    prefsCrypted->coins = coins;
    auto game = MainGame::createScene();
    harness.run(game);
    harness.advanceSeconds(3);
    return game;
  }

  void measure(const std::string& screen, Layout& into) {
    harness.advance(2);
    // With FLUMO_SHOTS_DIR set, every screen in every language is kept for review.
    if (std::getenv("FLUMO_SHOTS_DIR")) {
      harness.renderFrame();
      shots::keep(harness, "fit-" + currentLanguage() + "-" + screen, GetParam());
    }
    Layout found;
    collect(harness.runningScene(), screen, harness.visibleSize(), found);
    into.insert(found.begin(), found.end());
  }

  // The screens, each left where its texts are settled, measured into one layout.
  Layout screens() {
    Layout out;
    freshRecord();
    auto menu = MainMenu::createScene();
    harness.run(menu);
    harness.advanceSeconds(2);
    measure("menu", out);
    static_cast<MainMenu*>(menu.get())->menuFeedback();
    harness.advanceSeconds(1.5);
    measure("feedback", out);
    harness.keyBack();
    harness.advanceSeconds(1);
    static_cast<MainMenu*>(menu.get())->menuSettings();
    harness.advanceSeconds(1.5);
    measure("settings", out);

    openGame(0, 0, 0, 0);  // the first level's lesson
    measure("starter", out);
    int system = -1;
    const int level = firstNightmareLevel(12, system);
    openGame(12, system, level, 0);
    measure("nightmare", out);
    auto game = openGame(6, 0, 2, 3);
    const engine::Vec2 levelAt = game->actionBar().levelButton()->convertToWorldSpaceAR({0, 0});
    harness.tap(levelAt.x, levelAt.y);
    harness.advanceSeconds(1.2);
    measure("options", out);
    harness.keyBack();
    harness.advanceSeconds(1.2);
    const engine::Vec2 coinAt = game->actionBar().coinButton()->convertToWorldSpaceAR({0, 0});
    harness.tap(coinAt.x, coinAt.y);
    harness.advanceSeconds(1);
    measure("progress", out);

    // The daily board and, solved, its results: in every language from a fresh start.
    freshRecord();
    for (const char* key : {kDailyBoardKey, kDailyBoardDayKey, kDailyLastSolvedKey, kDailyStreakKey})
      engine::KeyValueStore::instance().removeKey(key);
    auto daily = MainGame::createDaily(dailyDayNumber(engine::wallClockSeconds()));
    harness.run(daily);
    harness.advanceSeconds(2.5);
    measure("daily", out);
    for (int guard = 0; guard < 600 && !daily->board().data.solved; ++guard) {
      const auto wrong = wrongCells(daily->board());
      if (wrong.empty()) break;
      const engine::Vec2 at = daily->boardView().cellCentre(wrong[0].row, wrong[0].column);
      harness.tap(at.x, at.y);
    }
    harness.advanceSeconds(3.5);
    measure("daily-solved", out);

    freshRecord();
    prefsCrypted->currentPack = 10;
    prefsCrypted->coins = 110;
    harness.run(MainPack::createScene());
    harness.advanceSeconds(1.5);
    measure("lock", out);

    freshRecord();
    harness.run(MainMenu::createScene());
    harness.advanceSeconds(2);
    overlaytest::PendingService service;
    platform::showLeaderboardsOverlay(service.hooks());
    service.answerBoards({true, overlaytest::busyBoard()});
    measure("leaderboards", out);
    platform::showAchievementsOverlay(service.hooks());
    service.achievements.back()({true, {"achLevelFullHouse", "achMainLazyWorker"}});
    measure("achievements", out);
    platform::showLeaderboardsOverlay(service.hooks());
    service.answerBoards({true, overlaytest::busyBoard()});
    engine::FocusRing::press(platform::servicesOverlayButton(std::string(tr("Play on another device"))));
    measure("device", out);
    engine::FocusRing::press(platform::servicesOverlayButton(std::string(tr("Show a code"))));
    if (!service.codes.empty()) service.codes.back()({platform::LinkFailure::None, "K7RW3P", 600});
    measure("code", out);
    engine::FocusRing::press(platform::servicesOverlayButton(std::string(tr("Enter a code"))));
    measure("enter", out);

    freshRecord();
    engine::KeyValueStore::instance().removeKey("bonusIntrosSeen");  // the goal shows every time
    prefsCrypted->pendingBonus = BonusScene::kWaterMain;
    std::srand(7);
    auto water = Disasters::createScene();
    harness.run(water);
    harness.advanceSeconds(3);
    measure("watermain-goal", out);
    for (ParticleSystemQuadM* e : water->emitters) e->setTransformator(nullptr);
    harness.advanceSeconds(14);
    water->transformer.hit(water->transformer.health());
    harness.advanceSeconds(1.5);
    measure("watermain-end", out);
    return out;
  }

  engine::TestHarness harness;
};

TEST_P(TextFit, EveryLabelFitsItsBoxInEveryLanguage) {
  const engine::Size v = harness.visibleSize();
  const engine::Rect screen(-1, -1, v.width + 2, v.height + 2);
  ASSERT_TRUE(setLanguage("en"));
  const Layout english = screens();
  ASSERT_GT(english.size(), 60u) << "the screens show fewer texts than they should";
  // Each fault of a text once per language, with the first screen it was met on.
  std::map<std::string, std::string> faults;
  for (const LanguageInfo& language : availableLanguages()) {
    if (language.code == "en") continue;
    ASSERT_TRUE(setLanguage(language.code));
    const Layout words = screens();
    for (const auto& [path, en] : english) {
      auto it = words.find(path);
      if (it == words.end()) continue;  // a label that comes and goes with the timing
      const Placed& w = it->second;
      const auto fault = [&](const std::string& what) {
        faults.emplace(std::string(language.code) + " \"" + w.text + "\" " + what, path.substr(0, path.find('/')));
      };
      std::ostringstream width;
      width << w.box.size.width;
      if (en.hasParentBox && insideAcross(en.box, en.parent, 1) && !insideAcross(w.box, w.parent, 1)) {
        std::ostringstream box;
        box << w.parent.size.width;
        fault("is " + width.str() + " wide, its box " + box.str());
      }
      // Still the English wording although the table has this language's: a text not rebuilt.
      if (w.text == en.text && tr(w.text) != w.text) fault("shows in English");
      // The pictures beside it: the pill or button it sat in it still sits in (not a large
      // picture it happens to lie on), and the icons it cleared it still clears.
      for (const auto& [sibling, enBox] : en.siblings) {
        auto found = w.siblings.find(sibling);
        if (found == w.siblings.end()) continue;
        const engine::Rect& box = found->second;
        const bool holder = enBox.size.width < 3 * en.box.size.width && scenetest::inside(en.box, enBox);
        const bool icon = enBox.size.width < 2.5f * en.box.size.height && enBox.size.height < 2.5f * en.box.size.height;
        if (holder && !insideAcross(w.box, box, 1)) {
          std::ostringstream pill;
          pill << box.size.width;
          fault("is " + width.str() + " wide, the picture it sits in " + pill.str());
        } else if (icon && !scenetest::overlap(en.box, enBox) && scenetest::overlap(inset(w.box, 1), box)) {
          fault("runs into the picture beside it");
        }
      }
      if (scenetest::inside(en.box, screen) && !scenetest::inside(w.box, screen)) fault("leaves the screen");
    }
  }
  std::ostringstream report;
  for (const auto& [what, where] : faults) report << what << " (" << where << ")\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not fit:\n" << report.str();
}

INSTANTIATE_TEST_SUITE_P(Frames, TextFit,
                         ::testing::Values(Frame{720, 1280}, Frame{1080, 2340}, Frame{768, 1024}),
                         shots::frameName);

}  // namespace
