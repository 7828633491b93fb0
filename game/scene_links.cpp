// Until the bonus games exist, every finished level leads to the pack map.
#include "game/scene_links.h"

#include "engine/transition.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"

engine::Ref<engine::Scene> menuSceneAfterPuzzle() { return MainMenu::createScene(); }

engine::Ref<engine::Scene> sceneAfterLevel(std::uint8_t /*pendingBonus*/) {
  return engine::TransitionFlipX::create(0.5f, MainPack::createScene());
}
