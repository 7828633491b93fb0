// Until the bonus games exist, every finished level leads to the pack map.
#include "game/scene_links.h"

#include "engine/transition.h"

// Stand-ins until the menu and the pack map scenes land.
engine::Ref<engine::Scene> menuSceneAfterPuzzle() { return engine::Scene::create(); }

engine::Ref<engine::Scene> sceneAfterLevel(std::uint8_t /*pendingBonus*/) {
  return engine::TransitionFlipX::create(0.5f, engine::Scene::create());
}
