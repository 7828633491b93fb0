// The boiler bonus game: four burners heat a boiler, a leaking tank beside it cools it, and the
// player taps valves to keep it above 80 degrees for thirty seconds without the tank running dry
// or over. Set-up in disaster_boiler.cpp, the ticks and the valves in boiler_play.cpp, the flames
// and water effects in boiler_effects.cpp; the rules themselves in boiler_rules.h.
#pragma once
#include <array>

#include "bonus/boiler/boiler_rules.h"
#include "bonus/bonus_frame.h"
#include "bonus/bonus_tween.h"
#include "engine/2d/particle_system.h"
#include "engine/2d/progress_bar.h"

class DisasterBoiler : public BonusScene {
 public:
  static constexpr int kSceneTag = 6;
  static constexpr int kScreenCode = 5;
  // A skipped intro leaves this long, cold and still, before play.
  static constexpr float kBeReadySeconds = 0.7f;

  // A new, set-up game; null when the set-up fails.
  static engine::Ref<DisasterBoiler> createScene();

  bool init() override;

  // Starts play: the burner trouble, countdown and physics ticks, and the valve touches.
  void Ready();
  // Toggles the first valve under the touch; always claims it.
  bool onCranTouchBegan(engine::Touch* touch, engine::Event* event);
  // The valves for the keyboard cursor while the game plays (boiler_keys.cpp).
  bool focusTargets(engine::FocusList& list) override;
  // One physics tick's change of the temperature, and of the tank.
  void changeTemp(float delta);
  void changeWater(float delta);
  void win() override;
  // Steps the arrow, the water bar and the valve handles.
  void update(float dt) override;

  // A valve at a cell of the pipe grid: its body, handwheel (returned) and nut at z - 1, z, z + 1.
  engine::Sprite* makeCran(int column, int row, int z);
  // A burner flame at the position.
  engine::ParticleSystemQuad* createGas(engine::Vec2 position, int z);
  // The decorative pipe runs below the gas line (bonus/pipe_run.h), `pairs` pairs of them.
  void addPipeRuns(int pairs);
  // The tank's effects, each made on its first call and restarted on later ones.
  void createWaterBoom();
  void createWaterLow();
  void createWaterHigh();
  void createWaterHigh2();
  // Restarts effect if it exists, else makes it from d at position; true when made now.
  bool restartOrAdd(engine::ParticleSystemQuad*& effect, const engine::ParticleDef& d, engine::Vec2 position);

  // --- For tests ------------------------------------------------------------------------------
  const boiler::BoilerState& state() const { return state_; }
  // Tests set up the numbers a case needs.
  boiler::BoilerState& mutableState() { return state_; }
  bool playing() const { return playing_; }
  engine::Sprite* waterValve() const { return waterValve_; }
  engine::Sprite* burnerValve(int i) const { return burnerValves_[std::size_t(i)]; }
  engine::ParticleSystemQuad* flame(int i) const { return flames_[std::size_t(i)]; }
  engine::ProgressTimer* waterBar() const { return waterBar_; }
  engine::Sprite* gauge() const { return gauge_; }
  engine::Sprite* arrow() const { return arrow_; }
  engine::Sprite* star() const { return star_; }
  engine::Sprite* snowflake() const { return snowflake_; }
  engine::Sprite* tapHint() const { return tapHint_; }
  engine::ParticleSystemQuad* waterJet() const { return waterHigh_; }
  engine::ParticleSystemQuad* dropJet() const { return waterHigh2_; }
  engine::ParticleSystemQuad* burstSmoke() const { return waterBoom_; }
  int flameLoop() const { return flameId_; }
  int waterLoop() const { return waterId_; }

 protected:
  void stopLoops() override;

 private:
  // Set-up pieces, in the order they are built.
  void addBoilerAndTopPipe();
  void addStarAndGauge();
  void addWaterBar();
  void addGasLine();
  void addBurnersAndValves();
  void startIntro();
  void skipIntro() override;
  void startSounds();
  engine::Sprite* addPipePiece(const char* file, engine::Vec2 position, float rotation, int z,
                               const engine::Color3B* tint);

  // Play.
  void burnerTroubleTick();
  void countdownTick();
  void physicsTick();
  void endGame();
  void showBurner(int i, bool open);
  void turnArrow(float duration, float degrees, bool bounce);
  void moveWaterBar(float duration);
  // Valve 0 is the water valve, 1 to 4 the burners'.
  static constexpr int kWaterValve = 0;
  static constexpr int kValves = boiler::kBurners + 1;
  void turnHandle(int valve, bool open);
  engine::Sprite* valveHandle(int valve) const;
  void flashSnowflake();
  void showTapHint(int burner);
  void pauseOrResumeFlame();
  void startJetRamp(engine::ParticleSystemQuad* jet, float settledEndSize);

  boiler::BoilerState state_;
  bool playing_ = false;
  float topPipeY_ = 0;  // T, the height of the top pipe, the star and the gauge

  engine::Sprite* gauge_ = nullptr;
  engine::Sprite* arrow_ = nullptr;
  engine::Sprite* star_ = nullptr;
  engine::Sprite* snowflake_ = nullptr;
  engine::Sprite* tapHint_ = nullptr;
  engine::ProgressTimer* waterBar_ = nullptr;
  engine::Sprite* waterValve_ = nullptr;
  std::array<engine::Sprite*, boiler::kBurners> burnerValves_{};
  std::array<engine::ParticleSystemQuad*, boiler::kBurners> flames_{};
  engine::ParticleSystemQuad* waterBoom_ = nullptr;
  engine::ParticleSystemQuad* waterLow_ = nullptr;
  engine::ParticleSystemQuad* waterHigh_ = nullptr;
  engine::ParticleSystemQuad* waterHigh2_ = nullptr;
  engine::Sprite* tankHole_ = nullptr;
  BonusTween arrowTurn_;
  BonusTween barMove_;
  std::array<BonusTween, kValves> handleTurns_{};
  int flameId_ = engine::Audio::kInvalidId;
  int waterId_ = engine::Audio::kInvalidId;
};
