// The game's scene routes: which scene follows which, and the transition each comes in by.
#pragma once
#include "core/scene_routes.h"

// The table the game runs with.
SceneRoutes appSceneRoutes();
// Installs it (the application at start; test programs that hand scenes over).
void installAppSceneRoutes();
