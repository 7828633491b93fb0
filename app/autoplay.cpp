#include "app/autoplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/prefs.h"
#include "engine/scene/director.h"
#include "engine/input/event.h"
#include "engine/base/log.h"
#include "engine/2d/sprite.h"
#include "game/game_pictures.h"
#include "bonus/bonus_frame.h"
#include "game/main_game.h"
#include "model/net_solver.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"

using engine::Director;
using engine::EventTouch;
using engine::Vec2;

namespace {

// The mask a piece picture shows at rotation 0, by picture slot.
constexpr std::uint8_t kUnturned[5] = {0, kUp, kUp | kRight, kUp | kDown, kLeft | kUp | kRight};

// Reads the second field of /proc/self/statm, the resident pages, and counts 4 kB for a page: 2500
// pages give 10000. Where the file can't be opened or parsed the result is 0.
long residentKilobytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

// The first button among a node's children (the OK of a notice, the Next of the results).
const engine::Node* findButton(const engine::Node* parent, bool rightMost) {
  const engine::Node* found = nullptr;
  for (const engine::Node* child : parent->getChildren()) {
    if (!dynamic_cast<const GameButton*>(child) || !child->isVisible()) continue;
    // With rightMost the scan runs on through the children and keeps the largest x; otherwise it
    // stops at the first visible button.
    if (!found || (rightMost && child->getPositionX() > found->getPositionX())) found = child;
    if (!rightMost) break;
  }
  return found;
}

}  // namespace

Autoplay::Autoplay(int levels, std::uint32_t seed) : levelsWanted_(levels), rng_(seed) {}

void Autoplay::pause(double low, double high) {
  std::uniform_real_distribution<double> d(low, high);
  wait_ = d(rng_);
}

// Queues the touch down alone; clearing released_ makes the next beforeUpdate send the matching
// touch up at touchAt_.
void Autoplay::tap(Vec2 at) {
  Director::getInstance()->queueTouch(EventTouch::EventCode::Began, 0, at);
  touchAt_ = at;
  released_ = false;
  ++taps_;
  // Mixes in the position in sixteenths of a point, x before y, so the digest depends on the order
  // of the taps as well as their places.
  for (float v : {at.x, at.y}) digest_ = (digest_ ^ std::uint64_t(std::llround(v * 16))) * 1099511628211ull;
}

void Autoplay::tapNode(const engine::Node* node) { tap(node->convertToWorldSpaceAR({0, 0})); }

void Autoplay::logProgress(const char* what) {
  FLUMO_LOGI("autoplay: %s; %d levels, %d bonus games, %d won, %d hints, %d houses opened, rss %ld kB", what,
             levelsSolved_, bonusGames_, bonusWon_, hintsUsed_, housesOpened_, residentKilobytes());
}

void Autoplay::beforeUpdate(double dt) {
  Director* d = Director::getInstance();
  // A tap is a touch down in one update and up in the next, as a quick finger gives.
  if (!released_) {
    d->queueTouch(EventTouch::EventCode::Ended, 0, touchAt_);
    released_ = true;
    return;
  }
  if (bonus_.liftTap() || handsOff_) return;
  engine::Scene* scene = d->getRunningScene();
  if (!scene || d->isInTransition()) return;
  if (scene != scene_) {
    scene_ = scene;
    inScene_ = 0;
    planned_ = resultsTapped_ = hintDecided_ = bonusCounted_ = false;
    replans_ = 0;
    wait_ = 0;
    bonus_.reset();
  }
  inScene_ += dt;
  const bool bonusGame = dynamic_cast<BonusScene*>(scene) != nullptr;
  if (bonusGame && !(levelsWanted_ > 0 && levelsSolved_ >= levelsWanted_)) {
    onBonus(dt);  // played in real time, not by the menu's pauses
    return;
  }
  if (wait_ > 0) {
    wait_ -= dt;
    return;
  }
  const int tag = scene->getTag();
  if (levelsWanted_ > 0 && levelsSolved_ >= levelsWanted_ && tag != MainGame::kSceneTag && inScene_ > 1) {
    logProgress("done");
    done_ = true;
    return;
  }
  if (tag == MainMenu::kSceneTag) {
    onMenu();
  } else if (tag == MainPack::kSceneTag) {
    onMap();
  } else if (tag == MainGame::kSceneTag) {
    if (auto* game = dynamic_cast<MainGame*>(scene)) onPuzzle(*game);
  }
}

void Autoplay::onMenu() {
  auto* menu = dynamic_cast<MainMenu*>(Director::getInstance()->getRunningScene());
  if (!menu || inScene_ < 1.5 || !menu->playItem()) return;
  tapNode(menu->playItem());
  pause(2, 3);
}

void Autoplay::onMap() {
  auto* map = dynamic_cast<MainPack*>(Director::getInstance()->getRunningScene());
  if (!map || inScene_ < 2) return;
  const bool open = prefsCrypted && prefsCrypted->packOpen[checkedPack(*prefsCrypted)];
  // lockSeen_ survives scene changes, so a house counts as opened only if the bot saw it locked
  // before, and then just once.
  if (!open) {
    lockSeen_ = true;
  } else if (lockSeen_) {
    lockSeen_ = false;
    ++housesOpened_;
    logProgress("a house opened");
  }
  if (map->hasLockPanel() && !(open && map->tapInstalled())) {
    // Pay when the balance covers the price; otherwise the countdown opens the house in time.
    if (map->unlockButton && map->unlockButton->isVisible() && prefsCrypted &&
        prefsCrypted->coins >= map->unlockPrice && !open) {
      tapNode(map->unlockButton);
      pause(4, 5);
    } else {
      // Equal bounds make a fixed wait: the lock is looked at again after a second.
      pause(1, 1);
    }
    return;
  }
  if (map->tapInstalled()) {
    const engine::Size s = Director::getInstance()->getVisibleSize();
    const Vec2 o = Director::getInstance()->getVisibleOrigin();
    tap(o + Vec2(s.width / 2, s.height / 2));
    pause(2, 3);
  }
}

bool Autoplay::planBoard(MainGame& game) {
  NetPuzzle puzzle;
  puzzle.wraps = game.board().wraps();  // the level says so: its notice and its background
  const BoardView& view = game.boardView();
  std::uint8_t now[kBoardRows][kBoardColumns] = {};
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardColumns; ++c) {
      const int slot = view.drawnPieceSlot(r, c);
      engine::Sprite* piece = view.pieceSprite(r, c);
      if (slot < kSlotDeadEnd || slot > kSlotTee || !piece) continue;
      const float rotation = piece->getRotation();
      const float quarters = std::round(rotation / 90);
      if (std::fabs(rotation - quarters * 90) > 0.5f) return false;  // still turning: look again
      std::uint8_t m = kUnturned[slot];
      for (int k = ((int(quarters) % 4) + 4) % 4; k > 0; --k) m = rotateClockwise(m);
      now[r][c] = m;
      NetCell& cell = puzzle.cells[r][c];
      cell.shape = kUnturned[slot];
      const int fixture = view.drawnFixtureSlot(r, c);
      cell.source = fixture == kSlotSource;
      cell.end = fixture == kSlotEndOff || fixture == kSlotEndOn;
    }
  }
  NetSolution solution;
  if (!solveNet(puzzle, solution)) {
    FLUMO_LOGW("autoplay: no way found to solve the board");
    return false;
  }
  planSize_ = planNext_ = 0;
  // A snake over the rows, as an eye sweeps a board.
  for (int r = kBoardRows - 1; r >= 0; --r) {
    for (int i = 0; i < kBoardColumns; ++i) {
      const int c = (r % 2 == 0) ? i : kBoardColumns - 1 - i;
      if (!puzzle.cells[r][c].shape) continue;
      const int taps = tapsToSolve(now[r][c], solution.mask[r][c]);
      if (taps > 0 && taps < 4) plan_[planSize_++] = {std::int8_t(r), std::int8_t(c), std::int8_t(taps)};
    }
  }
  planned_ = true;
  return true;
}

void Autoplay::onPuzzle(MainGame& game) {
  if (inScene_ < 1.6) return;
  if (engine::Layer* notice = game.notice().layer()) {
    // The lesson pops in; then its OK button closes it.
    if (notice->getScale() < 0.99f || inScene_ < 3) return;
    if (const engine::Node* ok = findButton(notice, false)) {
      tapNode(ok);
    } else {
      tap(notice->convertToWorldSpaceAR({0, 0}));
    }
    pause(1, 1.5);
    return;
  }
  if (game.options().isOpen() || game.progressCard().isOpen()) {
    tap(game.boardView().cellCentre(0, 0));
    pause(1, 1.2);
    return;
  }
  const SavedBoard& data = game.board().data;
  if (data.solved) {
    if (!data.resultsShown || !game.resultsPanel() || resultsTapped_) return;
    if (const engine::Node* next = findButton(game.resultsPanel(), true); next && next->getOpacity() == 255) {
      tapNode(next);
      resultsTapped_ = true;
      ++levelsSolved_;
      if (levelsSolved_ % 10 == 0) logProgress("solved");
      pause(1, 1);
    }
    return;
  }
  if (!hintDecided_) {
    hintDecided_ = true;
    // Now and then the bot asks for a hint, as players do.
    std::uniform_int_distribution<int> oneIn(0, hintEvery_ > 0 ? hintEvery_ - 1 : 0);
    GameButton* hint = game.actionBar().button(ActionBar::Hint);
    if (hintEvery_ > 0 && hint && game.actionBar().shown(ActionBar::Hint) && oneIn(rng_) == 0) {
      tapNode(hint);
      ++hintsUsed_;
      planned_ = false;
      pause(1.4, 1.8);
      return;
    }
  }
  if (!planned_) {
    if (!planBoard(game)) {
      pause(0.2, 0.3);
      if (++replans_ > 50) {
        logProgress("gave up on a board");
        replans_ = 0;
      }
    }
    return;
  }
  if (planNext_ < planSize_) {
    Turn& t = plan_[planNext_];
    tap(game.boardView().cellCentre(t.row, t.column));
    if (--t.taps == 0) {
      ++planNext_;
      pause(0.25, 0.6);  // on to the next piece
    } else {
      pause(0.12, 0.25);  // the same piece again
    }
    return;
  }
  // Every planned turn made but the board is not solved (a hint moved a piece meanwhile): look
  // again once the pieces have settled.
  planned_ = false;
  pause(1.1, 1.3);
}

void Autoplay::onBonus(double dt) {
  auto* game = dynamic_cast<BonusScene*>(Director::getInstance()->getRunningScene());
  if (!game) return;
  if (!bonusCounted_) {
    bonusCounted_ = true;
    ++bonusGames_;
  }
  const bool before = bonus_.finishTapped();
  bonus_.step(*game, inScene_, dt);
  if (!before && bonus_.finishTapped()) {
    ++bonusFinished_;
    if (game->getReward() > 0) ++bonusWon_;
    FLUMO_LOGI("autoplay: bonus game %d %s", game->getTag(), game->getReward() > 0 ? "won" : "lost");
  }
}

// Handles the first "--autoplay" in the list. A bad count returns true with the arguments
// untouched, so the caller must look at *error, which must not be null.
bool takeAutoplayOption(std::vector<std::string>& args, int& levels, std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--autoplay") continue;
    levels = 0;
    std::size_t take = 1;
    // A following argument that starts with '-' is taken as another option: "--autoplay -5" means
    // no limit and leaves "-5" in the list.
    if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
      const std::string& n = args[i + 1];
      char* end = nullptr;
      const long v = std::strtol(n.c_str(), &end, 10);
      if (*end != '\0' || v < 0 || v > 1000000) {
        *error = "--autoplay takes a number of levels from 0 to 1000000, not \"" + n + "\"";
        return true;
      }
      levels = int(v);
      take = 2;
    }
    args.erase(args.begin() + long(i), args.begin() + long(i + take));
    return true;
  }
  return false;
}
