// The puzzle by keys: what the cursor visits (the board's cells, or the buttons of the notice,
// card, options panel or results on top of it) and the shortcut keys U, H, L and O, which press
// the undo, hint, highlight and level buttons as a tap on them would. While the board plays the
// cursor keeps to its cells (an arrow past the edge stays on it); MENU is the back key's.
#include "core/focus_buttons.h"
#include "engine/ui/focus_ring.h"
#include "game/main_game.h"

bool MainGame::focusTargets(engine::FocusList& list) {
  if (leaving_) return false;
  if (engine::Layer* notice = notice_.layer()) {
    addTouchableButtons(list, notice);
  } else if (engine::Layer* card = card_.layer()) {
    // Any tap closes the card: the cursor frames the card itself.
    if (!card->getChildren().empty()) list.add(card->getChildren().front());
  } else if (options_.isOpen()) {
    for (auto choice : {OptionsPanel::Color, OptionsPanel::Restart, OptionsPanel::Skip}) list.add(options_.button(choice));
  } else if (results_) {
    // Next (added after Reload) first: it is what most players want after a win.
    const auto& children = results_->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (auto* b = dynamic_cast<GameButton*>(*it); b && b->isTouchEnabled()) list.add(b);
    }
    // The top bar's buttons take taps then too, but only Tab goes up there: an arrow from the
    // results' row never lands on MENU by accident. Until Next and Reload have faded in the
    // cursor stands nowhere.
    for (GameButton* b : {bar_.menuButton(), bar_.coinButton()}) {
      if (b && b->isTouchEnabled()) list.addTabStop(b);
    }
  } else {
    engine::FocusGrid grid;
    grid.rows = kBoardRows;
    grid.columns = kBoardColumns;
    grid.origin = engine::Vec2(float(layout_.x0), float(layout_.y0));
    grid.cell = float(layout_.cell);
    grid.wrap = board_.wraps();
    grid.startRow = kSourceRow;
    grid.startColumn = kSourceColumn;
    list.setGrid(grid);
  }
  return true;
}

bool MainGame::onShortcutKey(engine::KeyCode key) {
  if (leaving_ || anyPanelOpen()) return false;
  GameButton* button = nullptr;
  switch (key) {
    case engine::KeyCode::U: button = bar_.button(ActionBar::Undo); break;
    case engine::KeyCode::H: button = bar_.button(ActionBar::Hint); break;
    case engine::KeyCode::L: button = bar_.button(ActionBar::Highlight); break;
    case engine::KeyCode::O: button = bar_.levelButton(); break;
    default: return false;
  }
  // A hidden helper button takes no touches, so its key does nothing either.
  if (button && button->isTouchEnabled()) engine::FocusRing::press(button);
  return true;
}
