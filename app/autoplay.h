// The player bot: plays the real game through the real input path, as a person at the screen
// would. Each update it looks at the running scene, decides on its next touch and queues it with
// the director, at a human pace in game time (so a headless run goes as fast as the machine allows).
// On the board it reads the pieces as they are drawn and works out the turns itself; it never reads
// the stored solution.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/bonus_bot.h"
#include "model/board.h"
#include "engine/app/app_shell.h"
#include "engine/scene/node.h"
#include "engine/base/types.h"

class MainGame;

class Autoplay : public engine::FrameDriver {
 public:
  // levels: stop after this many solved levels (0: never). seed: the bot's own choices (the game's
  // random numbers are the game's).
  explicit Autoplay(int levels, std::uint32_t seed = 1);

  void beforeUpdate(double dt) override;
  bool finished() const override { return done_; }

  int levelsSolved() const { return levelsSolved_; }
  int bonusGamesPlayed() const { return bonusGames_; }
  // Bonus games seen to their end (won or lost) and won.
  int bonusGamesFinished() const { return bonusFinished_; }
  int bonusGamesWon() const { return bonusWon_; }
  int hintsUsed() const { return hintsUsed_; }
  int housesOpened() const { return housesOpened_; }
  int tapsMade() const { return taps_; }
  // A digest of every touch position so far: two runs that tapped the same places agree.
  std::uint64_t tapDigest() const { return digest_; }
  // One level in N starts with a hint when the balance allows (0: never).
  void setHintEvery(int n) { hintEvery_ = n; }
  // Hands off: the bot lifts a finger still down and then only watches.
  void setHandsOff(bool on) { handsOff_ = on; }

 private:
  void onMenu();
  void onMap();
  void onPuzzle(MainGame& game);
  void onBonus(double dt);
  // Plans the turns of every piece from the drawn board; false when the pieces are still turning.
  bool planBoard(MainGame& game);
  void tap(engine::Vec2 at);
  void tapNode(const engine::Node* node);
  // Waits a human moment in [low, high] seconds.
  void pause(double low, double high);
  void logProgress(const char* what);

  int levelsWanted_;
  std::mt19937 rng_;
  double wait_ = 0;          // seconds until the bot acts again
  bool released_ = true;     // a touch went down last update and must go up
  engine::Vec2 touchAt_{};
  const void* scene_ = nullptr;  // the scene the bot last looked at
  double inScene_ = 0;       // seconds since it appeared
  // The puzzle.
  struct Turn {
    std::int8_t row, column, taps;
  };
  Turn plan_[kBoardRows * kBoardColumns];
  int planSize_ = 0, planNext_ = 0;
  bool planned_ = false;
  int replans_ = 0;
  bool resultsTapped_ = false;
  bool hintDecided_ = false;
  bool bonusCounted_ = false;
  bool lockSeen_ = false;
  int levelsSolved_ = 0, bonusGames_ = 0, bonusFinished_ = 0, bonusWon_ = 0, hintsUsed_ = 0, housesOpened_ = 0, taps_ = 0;
  bool done_ = false;
  std::uint64_t digest_ = 1469598103934665603ull;
  int hintEvery_ = 8;
  bool handsOff_ = false;
  BonusBot bonus_{rng_};
};

// Takes "--autoplay [LEVELS]" out of the arguments: true and the count (0: no limit) when given,
// false when absent. A count that is not a whole number from 0 to 1000000 leaves *error set.
bool takeAutoplayOption(std::vector<std::string>& args, int& levels, std::string* error);
