// The water main's decorative pipe runs and the bursts that shake the screen and knock them off.
#include <algorithm>
#include <cstdlib>

#include "bonus/watermain/disasters.h"
#include "core/colors.h"
#include "core/switches.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"

using namespace engine;

namespace {

constexpr const char* kShakeKey = "Shake";
constexpr float kShakeSeconds = 2;

// A number in [0, 1) from the game's generator.
float random01() { return float(double(std::rand()) / 2147483648.0); }

}  // namespace

void Disasters::createTubeArray(int a, int b, int c) {
  const float h = visibleSize.height;
  const int g = int(pipeUnit_);
  const auto piece = [this](const char* file, float x, float y, float rotation, int z) {
    Ref<Sprite> s = Sprite::create(file);
    s->setPosition(x, y);
    s->setRotation(rotation);
    attachShadow(s.get());
    tubePieces.push_back(addChild(s, z));
  };
  if (a >= 4) {
    for (int k = a; k >= 4; --k) piece("line1.png", float(g * b - g / 2), h + float(g / 2 - g * k), 0, k + 500);
  }
  if (b < c) piece("angle0.png", float(g * b - g / 2), h - float(g / 2) - float(g * a), 0, a + 500);
  const int end = b < c ? c : b - 1;
  for (int i = std::min(b, c); i < end; ++i) piece("line1.png", float(g / 2 + g * i), h - float(g / 2) - float(g * a), 90, a + 500);
  if (c < b) {
    const int v = int(Sprite::create("angle0.png")->getContentSize().width);
    piece("angle0.png", float(v * b - v / 2), h - float(v / 2) - float(a * v), 270, a + 500);
  }
}

void Disasters::shake() {
  schedule([this](float dt) { shakeStep(dt); }, 0, kShakeKey);
  playEffect("sound.ogg/boom.ogg");
  for (int n = 0; n < 11 && !tubePieces.empty(); ++n) {
    const std::size_t at = std::size_t(std::rand()) % tubePieces.size();
    Sprite* piece = tubePieces[at];
    tubePieces.erase(tubePieces.begin() + std::ptrdiff_t(at));
    piece->setGlobalZOrder(piece->getGlobalZOrder() + 100);
    const float wait = random01() * 1.5f;
    const float turn = float(std::rand() % 720 - 360);
    piece->runAction(Sequence::create(
        DelayTime::create(wait),
        Spawn::create(RotateBy::create(1.5f, turn),
                      EaseQuadraticActionIn::create(MoveTo::create(1.5f, Vec2(piece->getPositionX(), float(-2 * cellSize))))),
        RemoveSelf::create()));
  }
}

void Disasters::shakeStep(float dt) {
  shakeElapsed_ += dt;
  if (shakeElapsed_ >= kShakeSeconds) {
    shakeElapsed_ = 0;
    unschedule(kShakeKey);
    setPosition(0, 0);
    return;
  }
  const float t = shakeElapsed_ / kShakeSeconds;
  const float offset = random01() * 2000 - 1000;
  const int k = int(2 * t + offset);
  const float p = noise(k, 0), q = noise(0, k);
  const float a = 2 * t - 1 < 0 ? -2.0f : -2.0f * (1 - std::min(2 * t - 1, 1.0f));
  setPosition((2 * p - 1) * a, (2 * q - 1) * a);
}
