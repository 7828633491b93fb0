// The level options panel: Color draws a new background, Restart replays the level from its
// seed, Skip moves on without pay. A tap beside the buttons or the back key closes it.
#pragma once
#include <functional>

#include "core/screen_widgets.h"
#include "game/scene_overlay.h"

class OptionsPanel : public SceneOverlay {
 public:
  enum Choice { Color, Restart, Skip, kChoices };
  // What each button does once pressed; Restart and Skip close the panel first.
  struct Handlers {
    std::function<void()> color, restart, skip;
  };

  OptionsPanel(engine::Scene& scene, const GameLayout& layout, Handlers handlers)
      : SceneOverlay(scene, layout), handlers_(std::move(handlers)) {}
  // The three buttons fly out from under the level button; nothing when already open.
  void show();
  // A button of the open panel (null when closed).
  GameButton* button(Choice choice) const { return buttons_[choice]; }

 private:
  void leave(engine::Layer* layer) override;
  void choose(Choice choice, GameButton* sender);

  Handlers handlers_;
  GameButton* buttons_[kChoices] = {};
};
