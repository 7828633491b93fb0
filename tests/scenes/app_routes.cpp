// The scene tests hand scenes over as the game does: through the application's route table.
#include "app/scene_routes.h"

namespace {
const bool kRoutesInstalled = (installAppSceneRoutes(), true);
}  // namespace
