// The water-main bonus game: a burst main with six taps sprays drops, one tap at a time, and the
// player slides a bucket along a rail to keep them off the transformer for 30 seconds. Set-up and
// the intro are in disasters.cpp, the pipes and bursts in disasters_pipes.cpp, play and the end in
// disasters_play.cpp; the damage model is Transformator and ParticleSystemQuadM.
#pragma once
#include <array>
#include <vector>

#include "bonus/bonus_frame.h"
#include "bonus/watermain/drip_emitter.h"
#include "bonus/watermain/transformator.h"
#include "engine/2d/draw_node.h"
#include "engine/2d/progress_bar.h"
#include "engine/2d/sprite.h"
#include "engine/ui/ui_slider.h"

class Disasters : public BonusScene {
 public:
  static constexpr int kSceneTag = 5;
  static constexpr int kScreenCode = 4;
  static constexpr int kTapCount = 6;
  static constexpr int kTapTickTag = 777;
  static constexpr int kCountdownTickTag = 666;
  // Points the bucket moves per arrow-key press, and per frame while the key is held.
  static constexpr int kKeyStep = 12;
  static constexpr int kKeyHeldStep = 4;
  // The screen height (points) the drops' speed and pull were tuned on.
  static constexpr float kTunedHeight = 640;
  static constexpr const char* kShakeKey = "Shake";
  // "be ready" shows this long before play.
  static constexpr float kBeReadySeconds = 0.7f;
  // Points between the display's glass and the top edge, at least.
  static constexpr float kLedMargin = 6;

  // A new, set-up game; null when the set-up fails.
  static engine::Ref<Disasters> createScene();

  bool init() override;
  void update(float dt) override;

  // Starts play: the tap tick and the countdown tick.
  void Ready();
  // The decorative pipe runs down from the top (bonus/pipe_run.h), `pairs` pairs of them.
  void addPipeRuns(int pairs);
  // A stopped drip emitter.
  engine::Ref<ParticleSystemQuadM> createEmitter();
  // A burst: the screen jitters for 2 s and up to 11 pipe pieces fall off.
  void shake();
  void win() override;
  void waterFlash() { BonusScene::waterFlash(float(cellSize / 2)); }

  // For tests and tools.
  bool ended() const { return ended_; }
  engine::Label* tapLabel() const { return tapLabel_; }
  // The display's dark glass behind the LED, and its rectangle in the scene.
  engine::DrawNode* ledGlass() const { return ledGlass_; }
  engine::Rect ledGlassBox() const { return ledGlassBox_; }

  // Scene state, in the order the game keeps it.
  Transformator transformer;
  std::vector<engine::Sprite*> tubePieces;
  std::array<ParticleSystemQuadM*, kTapCount> emitters{};
  int currentTap = -1;
  engine::ui::Slider* slider = nullptr;
  float sliderLeft = 0;
  std::array<engine::Sprite*, kTapCount> tapHandles{};
  BasketRect basket;
  engine::Sprite* star = nullptr;
  engine::ProgressTimer* healthBar = nullptr;
  int tapCount = 0;

 private:
  void addMainPipe();
  void addTaps();
  void addCables();
  void addTransformer();
  void addRail();
  void addHealthBar();
  void addLed();
  void runIntro();
  void skipIntro() override;
  void shakeStep(float dt);
  void tapTick();
  void countdownTick();
  void endGame();
  void onSliderEvent(engine::ui::Slider::EventType type);
  void moveBucketBy(int points);
  void listenForArrowKeys();
  void turnTap(int tap, bool open);
  void stepTapTurns(float dt);

  // A tap's handle turning, and 0.2 s into the turn its jet starting or stopping. The tap tick
  // starts two every second: tweens stepped by update(), not new actions.
  struct TapTurn {
    BonusTween turn;
    BonusTween untilJet;
    bool opens = false;
  };

  std::array<TapTurn, kTapCount> tapTurns_{};
  engine::Vec2 barAt_, starAt_;  // where the health bar and its star come to rest
  float pipeUnit_ = 0;  // content width of "line1.png"
  float shakeElapsed_ = 0;
  float dropScale_ = 1;  // the drops' speed and pull against kTunedHeight's
  int heldDirection_ = 0;
  bool ended_ = false;
  engine::Label* tapLabel_ = nullptr;
  engine::DrawNode* ledGlass_ = nullptr;
  engine::Rect ledGlassBox_;
  engine::Sprite* transformerBox_ = nullptr;
};
