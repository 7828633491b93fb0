// The water main's decorative pipe runs and the bursts that shake the screen and knock them off.
#include <algorithm>
#include <cstdlib>

#include "bonus/bonus_random.h"
#include "bonus/pipe_run.h"
#include "bonus/watermain/disasters.h"
#include "core/colors.h"
#include "core/switches.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"

using namespace engine;

namespace {

constexpr float kShakeSeconds = 2;

}  // namespace

void Disasters::addPipeRuns(int pairs) {
  PipeRunFrame frame;
  frame.unit = int(pipeUnit_);
  frame.top = visibleSize.height;
  frame.riserTop = [](int) { return 4; };
  layPipeRuns(frame, pairs, [this](const PipeRunPiece& p) {
    Ref<Sprite> s = Sprite::create(p.picture);
    s->setPosition(p.at);
    s->setRotation(p.rotation);
    attachShadow(s.get());
    tubePieces.push_back(addChild(s, p.z));
  });
}

void Disasters::shake() {
  schedule([this](float dt) { shakeStep(dt); }, 0, kShakeKey);
  playEffect("sound.ogg/boom.ogg");
  for (int n = 0; n < 11 && !tubePieces.empty(); ++n) {
    const std::size_t at = std::size_t(std::rand()) % tubePieces.size();
    Sprite* piece = tubePieces[at];
    // Erasing the piece keeps it from being picked twice, and leaves no pointer in the list to a
    // sprite that RemoveSelf takes away.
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
  // Centred on zero: the screen jitters by up to |a| either way, so no edge ever shows.
  shakeTo(Vec2(p * a, q * a));
}
