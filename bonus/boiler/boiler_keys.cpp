// The boiler by keys: while it plays, the keyboard cursor goes between the four burner valves and
// the water valve, and Enter turns the one it is on as a tap there would; once the game has
// ended, the frame's finish tap.
#include "bonus/boiler/disaster_boiler.h"
#include "engine/ui/focus_ring.h"

bool DisasterBoiler::focusTargets(engine::FocusList& list) {
  if (BonusScene::focusTargets(list)) return true;
  if (!playing_) return false;
  for (engine::Sprite* valve : burnerValves_) list.add(valve);
  list.add(waterValve_);
  return true;
}
