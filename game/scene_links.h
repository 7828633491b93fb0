// The scenes the puzzle scene hands over to, kept in one place so that the puzzle does not
// depend on how each of them is built.
#pragma once
#include <cstdint>

#include "engine/scene/scene.h"

// The main menu (menu button and back key).
engine::Ref<engine::Scene> menuSceneAfterPuzzle();
// The scene that follows a finished level: the pending bonus game, else the pack map; with the
// transition that belongs to it.
engine::Ref<engine::Scene> sceneAfterLevel(std::uint8_t pendingBonus);
