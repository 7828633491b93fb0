// Where the puzzle scene leads: the main menu, and after a finished level the pending bonus game
// or else the pack map.
#include "game/scene_links.h"

#include "bonus/boiler/disaster_boiler.h"
#include "bonus/platform/disaster_platform.h"
#include "bonus/tree/disaster_tree.h"
#include "bonus/watermain/disasters.h"
#include "engine/scene/transition.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"

engine::Ref<engine::Scene> menuSceneAfterPuzzle() { return MainMenu::createScene(); }

// Values 1 to 4 each try one bonus game. When its createScene returns null, the case breaks out of
// the switch and ends at the pack map, just as 0 and values above 4 do.
engine::Ref<engine::Scene> sceneAfterLevel(std::uint8_t pendingBonus) {
  switch (pendingBonus) {
    case 1:
      // Creating the scene inside the condition means a transition is built only around a scene
      // that exists.
      if (engine::Ref<engine::Scene> waterMain = Disasters::createScene())
        return engine::TransitionSlideInB::create(2, waterMain);
      break;
    case 2:
      if (engine::Ref<engine::Scene> boiler = DisasterBoiler::createScene())
        return engine::TransitionSlideInB::create(2, boiler);
      break;
    case 3:
      // Uses SlideInT where the other three use SlideInB, so merging the cases would have to carry
      // the transition along.
      if (engine::Ref<engine::Scene> tree = DisasterTree::createScene())
        return engine::TransitionSlideInT::create(2, tree);
      break;
    case 4:
      if (auto platform = DisasterPlatform::createScene()) return engine::TransitionSlideInB::create(2, platform);
      break;
    default:
      break;
  }
  return engine::TransitionFlipX::create(0.5f, MainPack::createScene());
}
