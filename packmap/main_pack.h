// The house map between two puzzles: the current house with the lines restored so far, the floor of
// the current level appearing along its line with a leak effect, drifting clouds and swaying grass.
// A tap opens the level; the back key returns to the main menu. A locked house shows the lock panel
// (main_pack_lock.cpp) instead of taking taps.
#pragma once
#include <array>
#include <memory>

#include "core/screen_widgets.h"
#include "engine/scene/actions/actions.h"
#include "engine/2d/draw_node.h"
#include "engine/input/event.h"
#include "engine/text/label.h"
#include "engine/2d/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/2d/sprite.h"
#include "packmap/house_plan.h"
#include "packs/pack_record.h"

namespace engine {
class ProgressTimer;
}  // namespace engine

class MainPack : public engine::Scene {
 public:
  static constexpr int kSceneTag = 2;

  // A new, set-up map of the current position; null when the set-up fails.
  static engine::Ref<MainPack> createScene();
  static engine::Ref<MainPack> create() { return createScene(); }

  MainPack();
  ~MainPack() override;
  bool init() override;
  void onEnter() override;

  void drawHome();
  void drawLine(engine::DrawNode* node, float x, float y, float width, float height);
  void showLeaks(engine::Vec2 position, int z, float delay, int system);
  void toggleMusic();
  bool NextLevel(engine::Touch* touch, engine::Event* event);
  void onKeyReleased(engine::KeyCode key, engine::Event* event);
  // For the keyboard cursor: the house (a tap anywhere opens the level), or the lock panel's
  // UNLOCK and MENU buttons while the house is locked.
  bool focusTargets(engine::FocusList& list) override;

  // Lock panel.
  void doPackLocked();
  void bonusUpdate(short delta, float delay);
  void repositionLabelPrice();
  void updateTimeLeft(float dt);
  void PackUnlock();
  void unlockPack();
  void PackMenu();

  // For tests and tools: what the scene worked out at set-up.
  const HousePlan& housePlan() const { return plan_; }
  const MapLayout& layout() const { return layout_; }
  const PackRecord* pack() const { return packRecord.get(); }
  int cloudCount() const;
  int grassCount() const { return grassCount_; }
  bool hasRoof() const { return roofPieces_ > 0; }
  bool tapInstalled() const { return tapListener_ != nullptr; }
  bool hasLockPanel() const { return lockLayer != nullptr; }

  // Scene state, in the order the game keeps it.
  engine::DrawNode* houseNode = nullptr;
  std::array<engine::DrawNode*, 7> floorCovers{};
  std::array<engine::Sprite*, 7> floorShadows{};
  engine::Size visibleSize;
  engine::Vec2 visibleOrigin;
  int houseX = 0, houseY = 0;
  int houseWidth = 0, houseHeight = 0;
  int cellSize = 0;
  std::unique_ptr<PackRecord> packRecord;
  int musicId;
  float cellScale = 1;
  engine::Ref<engine::ParticleSystemQuad> leakEffect;
  std::array<engine::Sprite*, 7> clouds{};
  std::array<engine::Ref<engine::CallFunc>, 7> cloudRestarts{};

  engine::Layer* lockLayer = nullptr;
  GameButton* unlockButton = nullptr;
  engine::Label* balanceLabel = nullptr;
  engine::Label* menuLabel = nullptr;
  engine::Label* priceLabel = nullptr;
  engine::Label* unlockLabel = nullptr;
  engine::Label* offerLabel = nullptr;
  GameButton* menuButton = nullptr;
  GameButton* balanceButton = nullptr;
  engine::Sprite* keyBarImage = nullptr;
  engine::Sprite* lockBase = nullptr;
  engine::Sprite* lockTop = nullptr;
  engine::Sprite* keyIcon = nullptr;
  engine::ProgressTimer* keyBar = nullptr;
  std::uint16_t unlockPrice = 0;
  int panelWidth = 0, panelHeight = 0;

 private:
  // The lock panel's set-up steps (doPackLocked), in order.
  float addLockPanel();  // returns half the panel's height
  void addPadlockAndKey();
  void addLockTopBar();
  void addLockPrice();
  // On an early house a balance short of the price is topped up once, with a flourish.
  void giveStarterBonus();
  // A balance short of the price: the countdown that opens the house for free.
  void startLockCountdown();
  // The key that fills with the balance.
  void addKeyBar();
  // UNLOCK, with the offer line above it.
  void addUnlockButton(float panelHalfHeight, const engine::Ref<engine::Label>& offer);

  void installTap();
  void leave(bool toMenu);
  void addRoof(int z);
  void addClouds();
  void restartCloud(int i);
  void addGrass();
  bool packIsOpen() const;

  MapLayout layout_;
  HousePlan plan_;
  engine::EventListenerTouchOneByOne* tapListener_ = nullptr;
  int grassCount_ = 0;
  int roofPieces_ = 0;
  bool leaving_ = false;
  bool opening_ = false;
  // The start of the last leak effect while the pack is locked; the opening runs it.
  engine::Ref<engine::CallFunc> leakStart_;
};
