// The Christmas-tree bonus game: lamps hang on strings from a tree on the roof, a ball falls
// from the middle of the screen and the player keeps it up with a paddle along the bottom;
// every unlit lamp the ball touches lights up. The last lamp lit wins a coin; the ball below
// the paddle or off the screen loses. Either way a greeting and a tap lead back to the map.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "bonus/bonus_frame.h"
#include "engine/2d/draw_node.h"
#include "engine/2d/particle_system.h"
#include "engine/physics/physics_world.h"

class DisasterTree : public BonusScene {
 public:
  static constexpr int kSceneTag = 7;
  static constexpr int kScreenCode = 6;
  static constexpr int kBallTag = 1;
  static constexpr int kUnlitLampTag = 2;
  static constexpr int kLitLampTag = 3;
  // Points per second the paddle moves while an arrow key is held.
  static constexpr float kPaddleKeySpeed = 420;
  // How long the goal shows the first time.
  static constexpr float kGoalSeconds = 4.5f;

  static engine::Ref<DisasterTree> createScene() { return create(); }
  static engine::Ref<DisasterTree> create() { return engine::create<DisasterTree>(); }
  bool init() override;
  void update(float dt) override;

  // --- Set-up ---------------------------------------------------------------------------------
  // The tree's drawing (trunk, tiers, the two tree-top stars); fills lampCandidates.
  engine::Ref<engine::DrawNode> generateChristmasTree(engine::Vec2 base);
  // One lamp on its string at the point: the anchor, the lamp and the limit joint between them.
  void addLamp(engine::Vec2 point);
  // Where lamps may be drawn from: every branch point (a test narrows it).
  virtual std::vector<engine::Vec2> lampChoices() const { return lampCandidates; }

  // --- Play -----------------------------------------------------------------------------------
  bool onContactBegin(engine::PhysicsContact& contact);
  bool onTaxiTouchBegan(engine::Touch* touch, engine::Event* event);
  bool onTaxiTouchMoved(engine::Touch* touch, engine::Event* event);
  bool onTaxiTouchEnded(engine::Touch* touch, engine::Event* event);
  // Lost when the ball has left the screen (run every second on the ball).
  void checkEscape();

  // --- Effects --------------------------------------------------------------------------------
  void createSnowEffect();
  void createConvertEffect(engine::Vec2 point);
  void createClashEffect(engine::Vec2 point);
  void snowFlash();

  // --- End ------------------------------------------------------------------------------------
  void win() override;
  // The greeting, "Tap to continue" and the finish tap; the paddle goes.
  void finish();
  // The year the greeting wishes well, by the local calendar at that time: the coming year in
  // December, else the current one.
  static int greetingYear(std::int64_t epochSeconds);
  // The greeting once shown (null before).
  engine::Label* greeting() const { return greeting_; }
  // "Lamps left: N" in the top-left corner.
  engine::Label* lampCount() const { return lampCount_; }

  // --- State (read by tests) --------------------------------------------------------------------
  engine::Vec2 treeBase;
  int paddleY = 0;
  std::vector<engine::Vec2> lampCandidates;
  std::vector<engine::Vec2> lampPositions;
  int unlitLamps = 0;
  bool dragging = false;

  engine::Sprite* ball() const { return ball_; }
  engine::Sprite* paddle() const { return paddle_; }
  engine::Sprite* treeStar() const { return treeStar_; }
  const std::vector<engine::Sprite*>& lamps() const { return lamps_; }
  engine::ParticleSystemQuad* snow() const { return snow_; }
  // The sky with its stars, the roof and the wall.
  engine::Node* sky() const { return sky_; }
  engine::PhysicsWorld* world() const { return getPhysicsWorld(); }
  bool isFinished() const { return finished_; }
  // Once the finish tap is armed, Enter (or Space) on the keyboard presses "Tap to continue".
  bool focusTargets(engine::FocusList& list) override;

 protected:
  void stopLoops() override;

 private:
  void addSky();
  void addRoofAndWall(engine::Node* sky);
  void addBorder();
  void addPaddle();
  void addBall();
  void listen();
  void dropBall();
  void movePaddleTo(float x);
  void onArrowKey(engine::KeyCode key, bool pressed);
  void addLampCount();
  void showLampsLeft();

  engine::Node* sky_ = nullptr;
  engine::DrawNode* tree_ = nullptr;
  engine::Sprite* treeStar_ = nullptr;
  engine::Sprite* ball_ = nullptr;
  engine::PhysicsBody* ballBody_ = nullptr;
  engine::Sprite* paddle_ = nullptr;
  engine::PhysicsBody* paddleBody_ = nullptr;
  std::vector<engine::Sprite*> lamps_;
  engine::ParticleSystemQuad* snow_ = nullptr;
  engine::Label* tapToContinue_ = nullptr;
  engine::Label* greeting_ = nullptr;
  engine::Label* lampCount_ = nullptr;
  // The lit lamp's picture, looked up once so that lighting a lamp allocates nothing.
  engine::Ref<engine::Sprite> litLamp_;
  std::array<engine::ParticleSystemQuad*, 7> clashPool{};
  std::array<engine::ParticleSystemQuad*, 5> convertPool{};
  int clashNext_ = 0;
  int convertNext_ = 0;
  bool leftHeld_ = false, rightHeld_ = false;  // arrow keys held down
  bool finished_ = false;
};
