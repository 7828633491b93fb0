// The puzzle scene's buttons around the board: the top bar (the menu button, the balance and the
// level button that slides down under it) and the three helpers below the board (undo, hint,
// highlight), which come and go as the level allows. The scene says what a press does; the bar
// keeps the buttons, their labels and which helpers show.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/screen_widgets.h"
#include "engine/scene/node.h"
#include "engine/text/label.h"
#include "game/layout.h"
#include "model/level_play.h"

class ActionBar {
 public:
  enum Helper { Undo, Hint, Highlight, kHelpers };
  struct Handlers {
    std::function<void()> menu, balance, level;
    std::function<void(Helper, ButtonPhase)> helper;  // every phase of a helper's touch
  };

  explicit ActionBar(const UndoHistory& history) : history_(history) {}
  // The dark strip, the top bar, the level button and the hidden helpers, added to the scene in
  // that order.
  void build(engine::Node& scene, const GameLayout& layout, Handlers handlers);

  // Shows (fading and growing in) or hides a helper; a hidden one takes no touches.
  void show(Helper helper, bool on);
  bool shown(Helper helper) const { return shown_[helper]; }
  // The undo button's opacity says how many undos the level still allows.
  void setUndoOpacity();

  void setBalance(std::uint32_t coins);
  // The balance flashes twice, green and larger for a gain (with the coin sound), red and smaller
  // for a cost.
  void flashBalance(int delta, float delay);
  // The balance answers a tap with a small bounce.
  void bounceBalance();
  void setLevelText(const std::string& text);

  GameButton* button(Helper helper) const { return helpers_[helper]; }
  GameButton* menuButton() const { return menuButton_; }
  GameButton* coinButton() const { return coinButton_; }
  GameButton* levelButton() const { return levelButton_; }
  engine::Label* coinLabel() const { return coinLabel_; }
  engine::Label* levelLabel() const { return levelLabel_; }

 private:
  void buildLevelButton(engine::Node& scene, const GameLayout& layout);
  void buildHelpers(engine::Node& scene, const GameLayout& layout);

  const UndoHistory& history_;
  Handlers handlers_;
  GameButton* helpers_[kHelpers] = {};
  bool shown_[kHelpers] = {};
  GameButton* menuButton_ = nullptr;
  engine::Label* menuLabel_ = nullptr;
  GameButton* coinButton_ = nullptr;
  engine::Label* coinLabel_ = nullptr;
  GameButton* levelButton_ = nullptr;
  engine::Label* levelLabel_ = nullptr;
};
