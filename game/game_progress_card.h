// The progress card: a tap on the balance shows how far the player has come (houses and levels
// done, score, nightmare levels, coins, the next house's price). A tap anywhere or the back key
// closes it.
#pragma once
#include "core/prefs.h"
#include "game/scene_overlay.h"

class ProgressCardPanel : public SceneOverlay {
 public:
  using SceneOverlay::SceneOverlay;
  // The card for this record, popping in.
  void show(const prefsCryptedType& record);

 private:
  void leave(engine::Layer* layer) override;
};
