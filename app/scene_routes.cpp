// Every hand-over between scenes in one place: the menu moves in from the left, the house map and
// the puzzle flip in, the bonus games slide in (the tree from the top) and the water main fades in
// from the menu's Play.
#include "app/scene_routes.h"

#include "bonus/boiler/disaster_boiler.h"
#include "bonus/platform/disaster_platform.h"
#include "bonus/tree/disaster_tree.h"
#include "bonus/watermain/disasters.h"
#include "engine/scene/transition.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "menu/menu_rules.h"
#include "packmap/main_pack.h"

namespace {

using engine::Ref;
using engine::Scene;

Ref<Scene> toMenu() { return engine::TransitionMoveInL::create(0.5f, MainMenu::createScene()); }

Ref<Scene> toPackMap() { return engine::TransitionFlipX::create(0.5f, MainPack::createScene()); }

Ref<Scene> bonusAfterLevel(std::uint8_t pendingBonus) {
  switch (pendingBonus) {
    case 1:
      if (Ref<Scene> waterMain = Disasters::createScene()) return engine::TransitionSlideInB::create(2, waterMain);
      break;
    case 2:
      if (Ref<Scene> boiler = DisasterBoiler::createScene()) return engine::TransitionSlideInB::create(2, boiler);
      break;
    case 3:
      if (Ref<Scene> tree = DisasterTree::createScene()) return engine::TransitionSlideInT::create(2, tree);
      break;
    case 4:
      if (Ref<Scene> platform = DisasterPlatform::createScene()) return engine::TransitionSlideInB::create(2, platform);
      break;
    default:
      break;
  }
  return nullptr;
}

}  // namespace

SceneRoutes appSceneRoutes() {
  SceneRoutes routes;
  routes.menu = toMenu;
  routes.packMap = toPackMap;
  routes.afterLevel = [](std::uint8_t pendingBonus) {
    if (Ref<Scene> bonus = bonusAfterLevel(pendingBonus)) return bonus;
    return toPackMap();
  };
  routes.afterBonus = toPackMap;
  routes.play = [](std::uint8_t pendingBonus) -> Ref<Scene> {
    if (playTargetFor(pendingBonus) == PlayTarget::WaterMain) {
      if (Ref<Scene> waterMain = Disasters::createScene()) return engine::TransitionFadeBL::create(2, waterMain);
    }
    return toPackMap();
  };
  routes.puzzle = [] { return engine::TransitionFlipX::create(0.5f, MainGame::createScene()); };
  routes.daily = [](int day) -> Ref<Scene> {
    Ref<MainGame> daily = MainGame::createDaily(day);
    if (!daily) return nullptr;
    return engine::TransitionFlipX::create(0.5f, daily);
  };
  return routes;
}

void installAppSceneRoutes() { setSceneRoutes(appSceneRoutes()); }
