// Where one scene hands over to the next. The scene folders (game, menu, packmap, bonus) are peers and
// never build each other's scenes: they ask this table, which the application fills in before its
// first scene (app/scene_routes.cpp). Every route returns the next scene already wrapped in the
// transition it comes in by, ready for Director::replaceScene.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/scene/scene.h"

struct SceneRoutes {
  using Route = std::function<engine::Ref<engine::Scene>()>;

  Route menu;                 // the main menu (menu buttons, the back key)
  Route packMap;              // the house map
  // After a finished level: the pending bonus game (1..4), else the house map.
  std::function<engine::Ref<engine::Scene>(std::uint8_t pendingBonus)> afterLevel;
  Route afterBonus;           // a bonus game that has ended and paid
  // The menu's Play: the house map, or the water main while it is pending.
  std::function<engine::Ref<engine::Scene>(std::uint8_t pendingBonus)> play;
  Route puzzle;               // the current level, from the house map
  // The daily board of a day (days since 1970-01-01); null when its board cannot be made.
  std::function<engine::Ref<engine::Scene>(int day)> daily;
};

// Replaces the table; every route must be set.
void setSceneRoutes(SceneRoutes routes);
// The installed table. Asking before one is installed is a programmer error: it logs and aborts.
const SceneRoutes& sceneRoutes();
