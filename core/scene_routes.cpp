// One table for the whole process, set once at start (and by test programs before their scenes).
#include "core/scene_routes.h"

#include <cstdlib>
#include <utility>

#include "engine/base/log.h"

namespace {

SceneRoutes& installed() {
  static SceneRoutes routes;
  return routes;
}

bool complete(const SceneRoutes& r) {
  return r.menu && r.packMap && r.afterLevel && r.afterBonus && r.play && r.puzzle && r.daily;
}

}  // namespace

void setSceneRoutes(SceneRoutes routes) {
  if (!complete(routes)) {
    FLUMO_LOGE("FLUMO: a scene route table with a route missing");
    std::abort();
  }
  installed() = std::move(routes);
}

const SceneRoutes& sceneRoutes() {
  const SceneRoutes& routes = installed();
  if (!complete(routes)) {
    FLUMO_LOGE("FLUMO: a scene asked for the next scene before the scene routes were installed");
    std::abort();
  }
  return routes;
}
