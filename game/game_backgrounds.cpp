// The board's background by system, the honeycomb and edge bubbles as draw nodes, the
// nightmare pipe field with the scene's own pipe ends and glow dots, and the drifting dust.
#include <cstdlib>

#include "core/contrast.h"
#include "core/prefs.h"
#include "engine/scene/actions/actions.h"
#include "game/main_game.h"

using engine::Ref;
namespace act = engine;

Ref<engine::DrawNode> generateHexBG(int W, int H, int hue, int step, float saturation, float value, bool /*flag*/) {
  return drawShapes(buildHexBG(W, H, hue, step, saturation, value), W, H);
}

Ref<engine::DrawNode> generateRandomHexBG(int W, int H, int hue, int /*step*/, float /*saturation*/,
                                          float /*value*/, bool /*flag*/) {
  return drawShapes(buildRandomHexBG(W, H, hue), W, H);
}

Ref<engine::DrawNode> MainGame::refreshBG() {
  const int W = static_cast<int>(layout_.width), H = static_cast<int>(layout_.height);
  BgShapes shapes = buildBoardBackground(isDaily() ? system_ : prefsCrypted->currentSystem, W, H, std::rand());
  // Every piece and the flow highlight keep the contrast floor on what this background drew.
  keepPiecesReadable(shapes);
  view_.setBackgroundBehind(fillColours(shapes));
  return drawShapes(shapes, W, H);
}

Ref<engine::DrawNode> MainGame::generateCellBG(int W, int H, int hue, int hueStep, float saturation, float value,
                                               bool flag) {
  return ::generateCellBG(cellOwner_, W, H, hue, hueStep, saturation, value, kNightmareCellPalette, flag);
}

void MainGame::replaceBackground() {
  if (background_) {
    background_->stopAllActions();
    background_->clear();
    background_->removeFromParent();
  }
  background_ = addChild(refreshBG(), -1);
}

void MainGame::runDust() {
  const int W = static_cast<int>(layout_.width), H = static_cast<int>(layout_.height);
  for (int i = 0; i < 20; ++i) {
    auto dust = engine::Sprite::create("water.png");
    dust->setScale(1 + std::rand() / 2147483648.0f);
    dust->setOpacity(static_cast<std::uint8_t>(50 + std::rand() % 100));
    const float x = static_cast<float>(std::rand() % W);
    dust->setPosition(x, static_cast<float>(std::rand() % H));
    addChild(dust, 0);
    const float t = 15.0f + i;
    // A new random target on every cycle.
    auto drift = act::CallFuncN::create([W, H, t](engine::Node* n) {
      const float tx = static_cast<float>(std::rand() % W);
      const float ty = static_cast<float>(std::rand() % H);
      const float s = 1 + std::rand() / 2147483648.0f;
      n->runAction(act::Spawn::create(act::MoveTo::create(t, {tx, ty}), act::ScaleTo::create(t, s)));
    });
    dust->runAction(act::RepeatForever::create(act::Sequence::create(drift, act::DelayTime::create(2 * t))));
  }
}
