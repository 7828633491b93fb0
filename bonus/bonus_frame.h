// The frame every bonus game stands on: the common set-up (tag, screen view, visible size, cell
// size), the tiled wall, drop shadows, the LED countdown label, the win's music, star flight and
// splash, the finish tap that pays and opens the house map, and the back key that leaves for the
// main menu unpaid. A game derives from BonusScene, builds its own nodes and timeline, and calls
// these where its rules say.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/input/event.h"
#include "engine/text/label.h"
#include "engine/2d/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/2d/sprite.h"

class BonusCard;
struct BonusControl;

// The one "gray" of the bonus games (about 65 % grey, opaque).
inline constexpr engine::Color3B kBonusGray{166, 166, 166};
// The LED label's resting tint.
inline constexpr engine::Color3B kLedWhite{241, 241, 241};

class BonusScene : public engine::Scene {
 public:
  // --- Set-up ---------------------------------------------------------------------------------
  // Base scene set-up, the scene tag, fbScreenView(screenCode), the visible size and origin,
  // cellSize and cellScale. False when the base set-up fails.
  bool initBonus(int sceneTag, int screenCode);
  // Rows of "wal_back.png" over the whole screen, alternately mirrored, and "bl_main.png" over them.
  void addWall();
  // A black copy of the sprite's frame at local z -2, always 3 points right of and below it on screen.
  static void attachShadow(engine::Sprite* sprite);
  // Registers onKeyReleased for the back key at this scene's graph priority.
  void listenForBackKey();
  // A screen shake's step: the scene moved by offset, or kept still when the player asked for
  // reduced motion (the shake's random draws are the caller's, so the game plays the same).
  void shakeTo(engine::Vec2 offset);

  // --- LED ------------------------------------------------------------------------------------
  // The "ledmono.fnt" label with its shadow (black at alpha 100, offset (2, -2)), empty, added to
  // parent at pos and z, kept as ledLabel.
  engine::Label* addCountdownLabel(engine::Node* parent, engine::Vec2 pos, int z = 0);
  // Stops the label's actions, sets the text and tints it kLedWhite.
  void setCountdownText(const std::string& text);
  // "time:%02d".
  void showTime(int seconds);

  // --- Intro ----------------------------------------------------------------------------------
  // The games by the numbers the progress record gives them (pendingBonus).
  enum Game { kWaterMain = 1, kBoiler = 2, kTree = 3, kPlatform = 4 };
  // Whether the game's intro was seen through on this device. One bit per game in the settings
  // ("bonusIntrosSeen"), not in the progress record: that record is the player's progress, which a
  // cloud copy replaces whole, and how the intros were watched here is no part of it.
  static bool introSeen(int game);
  static void markIntroSeen(int game);
  // This scene is that game (for the records below).
  void setBonusGame(int game) { game_ = game; }
  // In set-up: this scene is that game. Once its intro has been seen, a tap during the intro skips
  // to "be ready" (skipIntro() runs once); the first time through the intro plays in full.
  void offerIntroSkip(int game);
  // The intro has run to play: it counts as seen, and a tap no longer skips anything.
  void introDone();
  bool introSkipped() const { return introSkipped_; }

  // --- What the player is told (bonus_notice.cpp) ------------------------------------------------
  // Cards go over everything a game draws.
  static constexpr int kCardZ = 6000;
  // The goal, the first time this game opens (its intro not yet seen): a card at centre from `from`
  // to `until` seconds, with the control drawn at work meanwhile. Null when seen before.
  BonusCard* showGoal(std::string_view goal, const BonusControl& control, engine::Vec2 centre, float from,
                      float until, engine::Node* parent = nullptr);
  // The outcome at the end: the line (won with its coin, or lost and why) at once, "Tap to
  // continue" under it on the same card, armed and shown as showTapToContinue does.
  BonusCard* showEnding(std::string_view outcome, bool won, engine::Vec2 centre, float fadeAfter,
                        engine::Node* parent = nullptr);
  BonusCard* goalCard() const { return goalCard_; }
  BonusCard* endingCard() const { return endingCard_; }

  // --- Pause (bonus_pause.cpp) ------------------------------------------------------------------
  // P, the Pause key, a gamepad's Start and the window losing the focus pause the game while it
  // plays: its timers, actions, particles, physics and sounds stand still under a "Paused" card,
  // and the next key or tap goes on from the same moment. Once the game has ended (or is being
  // left) there is nothing to pause. True when it paused now.
  bool pauseGame();
  void continueGame();
  bool gamePaused() const { return pauseCard_ != nullptr; }
  BonusCard* pauseCard() const { return pauseCard_; }
  void onFocusLost() override { pauseGame(); }

  // --- Music ----------------------------------------------------------------------------------
  // Stops the music loop; when music is on, file loops at volume 0.5 as the new one.
  void playMusic(const char* file);
  void stopMusic();

  // --- Win ------------------------------------------------------------------------------------
  // The shared part of a win: "musicwin" replaces the music, "star.ogg" is preloaded, reward 1.
  // A game's own win() calls this and adds its effects (flyStar, mostly).
  virtual void win();
  // The win star: to the top of the screen at global z 5000 with a coin-flip, then the splash
  // (waterFlash with drops of splashSize) and "star.ogg".
  void flyStar(engine::Node* star, float splashSize);
  // The same flight with a splash of the game's own; then runs after "star.ogg".
  void flyStar(engine::Node* star, std::function<void()> splash, std::function<void()> then = {});
  // The flight alone, at the star's own z: for a game that orders it through its own views.
  void runStarFlight(engine::Node* star, std::function<void()> splash, std::function<void()> then);
  // 300 water drops (or other pictures) bursting at (w/2, 2h/3), z 4999.
  void waterFlash(float startSize, const char* picture = "water.png");
  // That burst at (w/2, 2h/3), not yet added or started.
  engine::Ref<engine::ParticleSystemQuad> makeFlash(float startSize, float startSizeVar, const char* picture) const;

  // --- Leaving --------------------------------------------------------------------------------
  // Seconds from the outcome to the finish tap: the outcome is seen first, and a touch still on
  // the screen from play (or a tap just after the end) never skips it.
  static constexpr float kFinishTapDelay = 1;
  // "Tap to continue" (size fontSize, gray outline, transparent) at pos, z 5001, shown with the
  // outcome. The finish listener comes kFinishTapDelay seconds later; the label fades in over 1 s
  // from fadeAfter seconds on.
  engine::Label* showTapToContinue(engine::Vec2 pos, float fontSize, float fadeAfter);
  // Removes every listener of the game and installs the one tap that leaves (ReadyTouch).
  void addFinishListener();
  // Once the finish tap is armed, the keyboard cursor's one target is "Tap to continue" (Enter or
  // Space presses it); before that every key stays with the game.
  bool focusTargets(engine::FocusList& list) override;
  // Pays reward, clears pendingBonus, saves, reports a paid reward, stops the music and loops, and
  // replaces the scene by the house map (0.5 s flip).
  bool ReadyTouch(engine::Touch* touch, engine::Event* event);
  // Back key: stops the scene's actions and every sound, clicks, and opens the main menu
  // (0.5 s move-in from the left). Nothing is paid; pendingBonus stays.
  void onKeyReleased(engine::KeyCode key, engine::Event* event);

  // --- For tests ------------------------------------------------------------------------------
  bool finishListening() const { return finishListener_ != nullptr; }
  bool hasLeft() const { return leaving_; }
  // "Tap to continue" once shown (null before).
  engine::Label* tapToContinueLabel() const { return tapToContinue_; }
  engine::Size getVisibleSize() const { return visibleSize; }
  int getCellSize() const { return cellSize; }
  engine::Label* getLedLabel() const { return ledLabel; }
  // Seconds left on the game's clock; a benchmark holds the end off with a large number.
  int getCountdown() const { return countdown; }
  void setCountdown(int seconds) { countdown = seconds; }
  // What the finish tap pays: 1 after a win, 0 otherwise.
  int getReward() const { return reward; }
  int getMusicId() const { return musicId; }

 protected:
  engine::Size visibleSize;
  engine::Vec2 visibleOrigin;
  int cellSize = 0;
  float cellScale = 1;
  engine::Label* ledLabel = nullptr;
  int countdown = 0;
  int reward = 0;
  int musicId = engine::Audio::kInvalidId;

  // The game's own loops and effects (flame, water, sparks, physics drawing), stopped on every
  // way out, before the next scene is made.
  virtual void stopLoops() {}
  // Jumps from anywhere in the intro to its last moment, "be ready", with play to follow as the
  // intro would have started it.
  virtual void skipIntro() {}
  int game_ = 0;

 private:
  // The finish tap a second after the outcome; label fades in from fadeAfter seconds on.
  void armFinishTap(engine::Label* label, float fadeAfter);
  void dropGoal();
  void listenForPauseKeys();

  engine::EventListener* finishListener_ = nullptr;
  BonusCard* goalCard_ = nullptr;
  engine::Sprite* goalFinger_ = nullptr;
  BonusCard* endingCard_ = nullptr;
  engine::Ref<engine::EventListener> skipListener_;  // held: "remove every listener" may drop it first
  bool introSkipped_ = false;
  BonusCard* pauseCard_ = nullptr;
  std::uint64_t pausedAtFrame_ = 0;
  engine::Label* tapToContinue_ = nullptr;
  bool leaving_ = false;
};
