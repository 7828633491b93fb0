// The platform bonus game: the squirrel climbs a generated tower of pipe platforms to a spinning
// star in 45 seconds, past flying fan blades and crawling cockroaches, with steam puffing from
// vents. Three views: a fixed background, the world that follows the player, and the interface.
// The lower half of the screen is three touch zones (left, right, jump); on the desktop the arrow
// keys, A/D and W/Space/Enter (Enter is also the gamepad's A) hold the same zones. At 9 seconds
// left the tower is cut down to what the player has seen, so that the star comes within reach.
//   set-up, frame step, countdown, end:  disaster_platform.cpp
//   tower, enemies, steam:              platform_world.cpp
//   touches, keys, controls:            platform_controls.cpp
#pragma once
#include <array>
#include <vector>

#include "bonus/bonus_frame.h"
#include "bonus/platform/person.h"
#include "engine/scene/camera.h"
#include "engine/2d/particle_system.h"

class DisasterPlatform : public BonusScene {
 public:
  static constexpr int kSceneTag = 8;
  static constexpr int kScreenCode = 7;
  static constexpr int kGoalTag = 5000;
  static constexpr int kHudTag = 5001;
  static constexpr int kPieceTag = 500;  // + row
  static constexpr int kCountdownSeconds = 45;
  static constexpr int kCutSeconds = 9;
  // Seconds from set-up (the start of the slide-in) to the clock's first tick; the player can move
  // from the first frame, and the goal is said before the clock runs.
  static constexpr float kClockStart = 4;
  // Camera groups (masks) of the three views.
  static constexpr unsigned short kWorldGroup = 2, kBackgroundGroup = 4, kInterfaceGroup = 8;

  static engine::Ref<DisasterPlatform> createScene();
  bool init() override;
  void update(float dt) override;

  // Builds the tower into the world layer; the index into lines of the start line.
  int createPlatforms(engine::Node* worldLayer);
  void createEnemies(engine::Node* worldLayer);
  engine::ParticleSystemQuad* createSteam();
  void finalProcessPlayerButtons();
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);
  // Desktop: a held key is a held touch in its zone.
  void onKeyPressed(engine::KeyCode key, engine::Event* event);
  void onKeyReleasedHere(engine::KeyCode key, engine::Event* event);
  void prepareWinOrFail(bool flag);
  void win() override;
  void finish();
  void snowFlash();

  // --- For tests, tools and the bot --------------------------------------------------------------
  PlayerType& getPlayer() { return player; }
  const std::vector<Line>& getLines() const { return lines; }
  std::vector<Enemy>& getEnemies() { return enemies; }
  engine::Node* getWorldLayer() const { return worldLayer; }
  engine::Node* getInterfaceLayer() const { return interfaceLayer; }
  engine::Camera* getWorldCamera() const { return worldCamera; }
  engine::Sprite* getGoal() const { return goal; }
  engine::Label* getCountdownLabel() const { return countdownLabel; }
  const std::array<engine::Sprite*, 6>& getHearts() const { return hearts; }
  engine::ParticleSystemQuad* getSteam() const { return steam; }
  const std::vector<engine::Vec2>& getVentPositions() const { return ventPositions; }
  bool isFinished() const { return finished; }
  bool isTowerCut() const { return towerCut; }
  float getMaxSeenTop() const { return maxSeenTop; }
  engine::Size getWorldSize() const { return worldSize; }

 private:
  void addTowerWall();
  void addViews();
  void addControlHints();
  void addTopBar();
  void addHandlers();
  void startSound();
  void countdownTick();
  void cutTower();
  void followPlayer();
  void loseHearts();
  void cockroachStep(engine::Sprite* roach);
  void eruptSteam();
  void chatter();
  void setTouchesFromKey(engine::KeyCode key, bool pressed);
  void stopLoops() override;

  engine::Size worldSize;
  float rowUnit = 36;  // a tenth of the screen width: the vertical unit of the tower's rows
  engine::Node* backgroundLayer = nullptr;
  engine::Node* worldLayer = nullptr;
  engine::Node* interfaceLayer = nullptr;
  engine::Camera* worldCamera = nullptr;
  PlayerType player;
  std::vector<Line> lines;
  std::vector<Enemy> enemies;
  std::vector<engine::Vec2> ventPositions;
  engine::Sprite* goal = nullptr;
  engine::Node* hudBar = nullptr;
  engine::Label* countdownLabel = nullptr;
  std::array<engine::Sprite*, 6> hearts{};
  float maxSeenTop = 0;
  bool finished = false;
  bool towerCut = false;
  bool blinking = false;
  engine::ParticleSystemQuad* steam = nullptr;
  engine::Ref<engine::Animation> roachIdle, roachWalk;
};
