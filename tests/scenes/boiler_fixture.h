// A headless boiler game on the fixed clock, with the silent audio engine and the recording
// analytics client; helpers to reach play, tap valves and play the game as a careful player.
#pragma once
#include <cstdlib>

#include "bonus/boiler/disaster_boiler.h"
#include "tests/scenes/menu_map_fixture.h"

namespace boilertest {

// Ready() comes 7.5 s after the scene is made.
inline constexpr double kIntroSeconds = 7.5;

class BoilerTest : public scenetest::SceneTest {
 protected:
  explicit BoilerTest(int frameWidth = 720, int frameHeight = 1280) : SceneTest(frameWidth, frameHeight) {}

  DisasterBoiler* open(std::uint32_t coins = 3) {
    std::srand(11);
    prefsCrypted->pendingBonus = 2;
    prefsCrypted->coins = coins;
    scene = DisasterBoiler::createScene();
    harness.run(scene);
    return scene.get();
  }
  // Until the valves take touches.
  DisasterBoiler* openAndPlay(std::uint32_t coins = 3) {
    open(coins);
    harness.advanceUntil([this] { return scene->playing(); }, int(kIntroSeconds * 60) + 10);
    return scene.get();
  }
  void tapNode(const engine::Node* n) {
    const engine::Vec2 p = n->getParent()->convertToWorldSpace(n->getPosition());
    harness.tap(p.x, p.y);
  }
  // Keeps every burner lit and the tank between half and nearly full until the countdown ends.
  void playWell() {
    harness.advanceUntil(
        [this] {
          if (!scene->playing()) return true;
          const boiler::BoilerState& s = scene->state();
          for (int i = 0; i < boiler::kBurners; ++i)
            if (!s.burnerOpen[std::size_t(i)]) tapNode(scene->burnerValve(i));
          if ((s.waterLevel < 50 && !s.waterValveOpen) || (s.waterLevel > 85 && s.waterValveOpen))
            tapNode(scene->waterValve());
          return !scene->playing();
        },
        40 * 60);
  }
  int requestsOf(engine::AudioOp op, int id) const {
    int n = 0;
    for (const auto& r : engine::Audio::requests()) n += r.op == op && r.id == id;
    return n;
  }
  int earnEvents() const {
    int n = 0;
    for (const auto& name : analytics.eventNames()) n += name == "earn_virtual_currency";
    return n;
  }
  std::string led() const { return scene->getLedLabel()->getString(); }

  engine::Ref<DisasterBoiler> scene;
};

}  // namespace boilertest
