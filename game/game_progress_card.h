// The progress card: a tap on the balance shows how far the player has come (houses and levels
// done, score, nightmare levels, coins, the next house's price). A tap anywhere or the back key
// closes it.
#pragma once
#include "game/progress_card.h"
#include "game/scene_overlay.h"

class ProgressCardPanel : public SceneOverlay {
 public:
  using SceneOverlay::SceneOverlay;
  // The card for these numbers, popping in.
  void show(const ProgressSummary& summary);
  // The numbers the open card shows.
  const ProgressSummary& shown() const { return shown_; }

 private:
  void leave(engine::Layer* layer) override;

  ProgressSummary shown_;
};
