// The player's actions: taps on the board, undo, hint and highlight, the helper buttons'
// visibility, the coin counter, and the idle auto-hint sweep.
#include <cstdlib>
#include <string>

#include "core/prefs.h"
#include "core/switches.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/input/vibration.h"
#include "game/game_effects.h"
#include "model/level_rules.h"
#include "game/main_game.h"
#include "services/analytics.h"

using engine::Ref;
using engine::Vec2;
namespace act = engine;

bool MainGame::touchScene(engine::Touch* touch) {
  const Vec2 p = touch->getLocation();
  if (p.x < layout_.originX || p.y < layout_.originY || p.x > layout_.originX + layout_.width ||
      p.y > layout_.originY + layout_.height) {
    return false;
  }
  int row = 0, column = 0;
  if (!layout_.cellAt(p.x, p.y, row, column)) return false;
  if (!board_.data.solved && view_.pieceSprite(row, column)) {
    playEffect("sound.ogg/rotate.ogg");
    bar_.show(ActionBar::Undo, true);
    const bool counted = tapCell(board_, history_, row, column);
    bar_.setUndoOpacity();
    if (counted) {
      view_.turnSprite(row, column, 1.0f, true);
      resetAutoHint();
    }
    board_.TraceOn();
    saveSoon();
  }
  checkWin();
  return true;
}

void MainGame::GameUndo(ButtonPhase phase) {
  if (phase == ButtonPhase::Ended && !history_.empty()) {
    auto& prefs = *prefsCrypted;
    const UndoResult u = undoLast(board_, history_, prefs.undoLimit);
    if (u.outcome == UndoOutcome::Done) {
      if (!isDaily()) {
        prefs.lastUndoPack = prefs.currentPack;
        prefs.lastUndoLevel = prefs.currentLevel;
      }
      view_.turnSprite(u.row, u.column, 0.5f, false);
      if (isSound) {
        playEffect("sound.ogg/undo.ogg");
        engine::vibrate(0.01f);
      }
      board_.TraceOn();
      view_.Display(1);
      if (history_.empty()) bar_.show(ActionBar::Undo, false);
      saveSoon();
      checkWin();
      resetAutoHint();
    }
  }
  if (bar_.shown(ActionBar::Undo)) bar_.setUndoOpacity();
}

void MainGame::GameHint(ButtonPhase phase) {
  if (phase != ButtonPhase::Ended || isDaily()) return;
  auto& prefs = *prefsCrypted;
  if (board_.data.solved || !flow::hintAffordable(prefs.coins)) return;
  prefs.lastHintPack = prefs.currentPack;
  prefs.lastHintLevel = prefs.currentLevel;
  const auto wrong = wrongCells(board_);
  if (wrong.empty()) return;
  const CellPos pick = wrong[std::rand() % wrong.size()];
  if (!view_.pieceSprite(pick.row, pick.column)) return;
  solveCell(board_, pick.row, pick.column);
  view_.turnSprite(pick.row, pick.column, 0.5f, false);
  if (isSound) {
    playEffect("sound.ogg/hint.ogg");
    engine::vibrate(0.01f);
  }
  prefs.coins -= flow::kHintCost;
  board_.TraceOn();
  view_.Display(1);
  bonusUpdate(-flow::kHintCost, 0);
  saveSoon();
  checkWin();
  resetAutoHint();
  fbSpendCurrency(0, flow::kHintCost);
}

void MainGame::GameHL(ButtonPhase phase) {
  if (phase != ButtonPhase::Ended || isDaily()) return;
  auto& prefs = *prefsCrypted;
  if (board_.data.solved || board_.data.highlighted || !flow::highlightAffordable(prefs.coins)) return;
  prefs.coins -= flow::kHighlightCost;
  bonusUpdate(-flow::kHighlightCost, 0);
  board_.data.highlighted = 1;
  for (auto& cell : board_.data.cells) {
    if (cell.powered) cell.shownPowered = 2;
  }
  bar_.show(ActionBar::Highlight, false);
  saveSoon();
  view_.Display(1);
  if (isSound) {
    playEffect("sound.ogg/hl.ogg");
    engine::vibrate(0.01f);
  }
  fbSpendCurrency(1, flow::kHighlightCost);
}

void MainGame::bonusUpdate(int delta, float delay) {
  const auto& prefs = *prefsCrypted;
  const bool solved = board_.data.solved != 0;
  bar_.setBalance(prefs.coins);
  // The daily board is played without bought help: it costs and pays nothing.
  bar_.show(ActionBar::Hint, prefs.coins > 0 && !solved && !isDaily());
  bar_.show(ActionBar::Highlight, flow::highlightAffordable(prefs.coins) && !solved && !board_.data.highlighted && !isDaily());
  if (delta != 0) bar_.flashBalance(delta, delay);
}

// Restarts the idle countdown, which runs as an action on the background node. All of that node's
// actions are stopped here, so any other action placed on it would be lost. Replacing the
// background also drops the countdown, and it has to be started again.
void MainGame::resetAutoHint() {
  if (!background_) return;
  background_->stopAllActions();
  const int pack = checkedPack(*prefsCrypted);
  const float wait = static_cast<float>(flow::autoHintDelay(pack, board_.data.nightmare != 0));
  background_->runAction(
      act::Sequence::create(act::DelayTime::create(wait), act::CallFunc::create([this] { GameAutoHint(); })));
}

void MainGame::onCoinBar() {
  clickFeedback();
  bar_.bounceBalance();
  showProgressCard();
}

void MainGame::showProgressCard() {
  if (anyPanelOpen() || !prefsCrypted) return;
  // A win on screen is paid at Next; the card counts it already.
  const bool unpaid = board_.data.solved && board_.data.resultsShown && !leaving_ && !skip_ && !isDaily();
  const UnpaidWin win{currentEntry().nightmare != 0, coinsEarned_};
  card_.show(summarizeProgress(*prefsCrypted, unpaid ? &win : nullptr));
}

// Sends a spark along the whole row or column of a random wrong cell, narrowing the search without
// naming the cell. The countdown is rearmed at the end even if no cell is wrong; with autoHint_
// off the chain stops until resetAutoHint is called again.
void MainGame::GameAutoHint() {
  if (!autoHint_) return;
  const float cell = static_cast<float>(layout_.cell);
  if (!spark_) {
    spark_ = makeSparkEmitter(layout_.cell);
    addChild(spark_, 1);
  }
  const auto wrong = wrongCells(board_);
  if (!wrong.empty()) {
    const CellPos pick = wrong[std::rand() % wrong.size()];
    const float left = static_cast<float>(layout_.x0), bottom = static_cast<float>(layout_.y0);
    const float right = left + 10 * cell, top = bottom + 12 * cell;
    Vec2 from, to;
    if (autoHintSide_) {
      const float x = static_cast<float>(layout_.x0 + layout_.cell / 2 + pick.column * layout_.cell);
      // A column sweep for row 2 starts at the top edge and runs down, while one for row 8 starts
      // at the bottom and runs up.
      from = pick.row < 5 ? Vec2(x, top) : Vec2(x, bottom);
      to = pick.row < 5 ? Vec2(x, bottom) : Vec2(x, top);
    } else {
      const float y = static_cast<float>(layout_.y0 + layout_.cell / 2 + pick.row * layout_.cell);
      from = pick.column < 5 ? Vec2(right, y) : Vec2(left, y);
      to = pick.column < 5 ? Vec2(left, y) : Vec2(right, y);
    }
    // Ends a sweep still running together with its pending stopEmitter call, which would otherwise
    // cut the new sweep short.
    spark_->stopAllActions();
    spark_->setPosition(from);
    startEmitter(spark_.get());
    // The callback belongs to an action on the spark itself, so it captures a plain pointer; an
    // owning reference could keep the node alive through its own action.
    engine::Node* spark = spark_.get();
    spark_->runAction(act::Sequence::create(act::MoveTo::create(1.5f, to),
                                            act::CallFunc::create([spark] { stopEmitter(spark); })));
    // Alternates column and row sweeps, flipping only when a spark was really sent.
    autoHintSide_ = !autoHintSide_;
  }
  resetAutoHint();
}
