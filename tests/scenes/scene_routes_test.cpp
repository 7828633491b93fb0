// The application's route table: each hand-over leads to the scene it names, coming in by its own
// transition, and a route whose bonus game is not pending (or cannot be made) falls back to the map.
#include <functional>
#include <string>

#include "app/scene_routes.h"
#include "bonus/boiler/disaster_boiler.h"
#include "bonus/platform/disaster_platform.h"
#include "bonus/tree/disaster_tree.h"
#include "bonus/watermain/disasters.h"
#include "engine/scene/transition.h"
#include "game/main_game.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using engine::Ref;
using engine::Scene;
using scenetest::SceneTest;

template <class T>
bool is(const Scene* s) {
  return dynamic_cast<const T*>(s) != nullptr;
}

struct RouteCase {
  std::string name;
  std::function<Ref<Scene>(const SceneRoutes&)> route;
  bool (*transition)(const Scene*);
  bool (*arrives)(const Scene*);
};

class SceneRoutesTest : public SceneTest {};

TEST_F(SceneRoutesTest, EveryRouteLeadsToItsSceneByItsTransition) {
  const RouteCase cases[] = {
      {"menu", [](const SceneRoutes& r) { return r.menu(); }, is<engine::TransitionMoveInL>, is<MainMenu>},
      {"map", [](const SceneRoutes& r) { return r.packMap(); }, is<engine::TransitionFlipX>, is<MainPack>},
      {"after a level, none pending", [](const SceneRoutes& r) { return r.afterLevel(0); },
       is<engine::TransitionFlipX>, is<MainPack>},
      {"after a level, water main", [](const SceneRoutes& r) { return r.afterLevel(1); },
       is<engine::TransitionSlideInB>, is<Disasters>},
      {"after a level, boiler", [](const SceneRoutes& r) { return r.afterLevel(2); },
       is<engine::TransitionSlideInB>, is<DisasterBoiler>},
      {"after a level, tree", [](const SceneRoutes& r) { return r.afterLevel(3); },
       is<engine::TransitionSlideInT>, is<DisasterTree>},
      {"after a level, platform", [](const SceneRoutes& r) { return r.afterLevel(4); },
       is<engine::TransitionSlideInB>, is<DisasterPlatform>},
      {"after a level, unknown game", [](const SceneRoutes& r) { return r.afterLevel(9); },
       is<engine::TransitionFlipX>, is<MainPack>},
      {"after a bonus game", [](const SceneRoutes& r) { return r.afterBonus(); }, is<engine::TransitionFlipX>,
       is<MainPack>},
      {"play, water main pending", [](const SceneRoutes& r) { return r.play(1); }, is<engine::TransitionFadeBL>,
       is<Disasters>},
      {"play, boiler pending", [](const SceneRoutes& r) { return r.play(2); }, is<engine::TransitionFlipX>,
       is<MainPack>},
      {"puzzle", [](const SceneRoutes& r) { return r.puzzle(); }, is<engine::TransitionFlipX>, is<MainGame>},
      {"daily board", [](const SceneRoutes& r) { return r.daily(19700); }, is<engine::TransitionFlipX>,
       is<MainGame>},
  };
  const SceneRoutes routes = appSceneRoutes();
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<Scene> next = c.route(routes);
    ASSERT_NE(next.get(), nullptr);
    EXPECT_TRUE(c.transition(next.get()));
    harness.run(next);
    EXPECT_TRUE(c.arrives(settledScene()));
  }
}

}  // namespace
