// The water-main game's transformer: health, the health bar with its percentage, the flash and
// crackle of a hit, and breaking with a falling star and smoke. Held by value in the scene.
#pragma once

#include <array>

#include "bonus/bonus_tween.h"
#include "engine/2d/particle_system.h"
#include "engine/2d/progress_bar.h"
#include "engine/2d/sprite.h"

class Transformator {
 public:
  // Maximum health and health become n.
  void setMaxHealth(int n);
  // Keeps the sprite with its position and content size.
  void setSprite(engine::Sprite* sprite);
  void setProgressHealth(engine::ProgressTimer* bar) { healthBar_ = bar; }
  void setStar(engine::Sprite* star) { star_ = star; }
  // Four flashes from the file's picture on the transformer: as is, mirrored x, y and both.
  void loadLightnings(const char* file);
  // n drops hit at once.
  void hit(int n);
  // The smoke of a broken transformer, started once.
  void smokeStart();
  // Once the game is over nothing hits any more.
  void stopHits() { hitsStopped_ = true; }
  // Steps the flash and the lightnings (the scene calls it every frame).
  void update(float dt);

  int health() const { return health_; }
  int maxHealth() const { return maxHealth_; }
  bool broken() const { return broken_; }
  engine::Vec2 position() const { return position_; }
  engine::Size size() const { return size_; }
  engine::ParticleSystemQuad* smoke() const { return smoke_; }
  engine::Sprite* lightning(int i) const { return lightnings_[std::size_t(i)]; }
  bool flashing() const { return flash_.running(); }

 private:
  void breakDown();
  void flash();

  engine::Sprite* sprite_ = nullptr;
  engine::Sprite* star_ = nullptr;
  engine::ProgressTimer* healthBar_ = nullptr;
  std::array<engine::Sprite*, 4> lightnings_{};
  int lightningIndex_ = 0;
  // Hits come many a second: the red flash and the lightnings are tweens, not new actions.
  BonusTween flash_;
  std::array<BonusTween, 4> lightningFades_{};
  engine::ParticleSystemQuad* smoke_ = nullptr;
  int maxHealth_ = 0;
  int health_ = 0;
  bool broken_ = false;
  bool hitsStopped_ = false;
  engine::Vec2 position_;
  engine::Size size_;
};
