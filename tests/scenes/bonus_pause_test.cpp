// Pausing the four bonus games: P, the Pause key (a gamepad's Start) and the window losing the
// focus pause; while paused not a node moves, the clock keeps its second and the music is paused;
// the next key or tap goes on from there. An ended game has nothing to pause.
#include <cmath>
#include <functional>
#include <sstream>

#include "bonus/boiler/disaster_boiler.h"
#include "bonus/bonus_notice.h"
#include "bonus/platform/disaster_platform.h"
#include "bonus/tree/disaster_tree.h"
#include "bonus/watermain/disasters.h"
#include "engine/2d/particle_system.h"
#include "engine/scene/director.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using engine::KeyCode;

struct Game {
  const char* name;
  int pending;  // pendingBonus
  double playing;  // seconds in: the clock runs and things move
  std::function<engine::Ref<BonusScene>()> make;
};

const Game kGames[] = {
    {"water main", 1, 20, [] { return engine::Ref<BonusScene>(Disasters::createScene()); }},
    {"boiler", 2, 10, [] { return engine::Ref<BonusScene>(DisasterBoiler::createScene()); }},
    {"tree", 3, 2, [] { return engine::Ref<BonusScene>(DisasterTree::createScene()); }},
    {"platform", 4, 6, [] { return engine::Ref<BonusScene>(DisasterPlatform::createScene()); }},
};

// Everything a frame shows that game time moves: every node's place, turn, size, opacity and
// visibility, each emitter's live particles, the clock and the LED.
std::string snapshot(BonusScene* scene) {
  std::ostringstream out;
  std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
    if (n == scene->pauseCard()) return;
    out << n->getPositionX() << ',' << n->getPositionY() << ',' << n->getRotation() << ',' << n->getScaleX() << ','
        << n->getScaleY() << ',' << int(n->getOpacity()) << ',' << n->isVisible();
    if (auto* p = dynamic_cast<engine::ParticleSystemQuad*>(n)) out << 'p' << p->getParticleCount();
    out << ';';
    for (engine::Node* c : n->getChildren()) walk(c);
  };
  walk(scene);
  out << "clock " << scene->getCountdown();
  if (scene->getLedLabel()) out << " led " << scene->getLedLabel()->getString();
  return out.str();
}

class BonusPause : public scenetest::SceneTest {
 protected:
  BonusScene* open(const Game& g) {
    std::srand(11);
    prefsCrypted->pendingBonus = std::uint8_t(g.pending);
    scene = g.make();
    harness.run(scene);
    return scene.get();
  }
  engine::Ref<BonusScene> scene;
};

TEST_F(BonusPause, NoGameTimePassesWhilePausedAndTheGameGoesOnFromThere) {
  for (const Game& g : kGames) {
    SCOPED_TRACE(g.name);
    BonusScene* b = open(g);
    harness.advanceSeconds(g.playing);
    ASSERT_FALSE(b->gamePaused());
    harness.key(KeyCode::P);
    ASSERT_TRUE(b->gamePaused());
    ASSERT_NE(b->pauseCard(), nullptr);
    EXPECT_EQ(b->pauseCard()->lineAt(0)->getString(), "Paused");
    const std::string still = snapshot(b);
    const int clock = b->getCountdown();
    if (b->getMusicId() != engine::Audio::kInvalidId)
      EXPECT_EQ(engine::Audio::getState(b->getMusicId()), engine::AudioState::Paused);
    harness.advanceSeconds(6);
    EXPECT_EQ(snapshot(b), still);
    EXPECT_EQ(b->getCountdown(), clock);
    EXPECT_TRUE(b->gamePaused());

    // A tap goes on; the tap itself presses nothing of the game.
    harness.tap(b->getVisibleSize().width / 2, 40);
    EXPECT_FALSE(b->gamePaused());
    if (b->getMusicId() != engine::Audio::kInvalidId)
      EXPECT_EQ(engine::Audio::getState(b->getMusicId()), engine::AudioState::Playing);
    harness.advanceSeconds(2);
    EXPECT_NE(snapshot(b), still);
    EXPECT_FALSE(b->hasLeft());
  }
}

TEST_F(BonusPause, ThePauseKeyAndFocusLossPauseAndAnyKeyGoesOn) {
  BonusScene* b = open(kGames[0]);
  harness.advanceSeconds(20);
  // A gamepad's Start is the Pause key; its own release does not go on at once.
  harness.key(KeyCode::Pause);
  EXPECT_TRUE(b->gamePaused());
  harness.advance(3);
  EXPECT_TRUE(b->gamePaused());
  harness.key(KeyCode::Enter);  // Enter is the cursor's, but the cursor has nothing to stand on here
  EXPECT_FALSE(b->gamePaused());

  engine::Director::getInstance()->queueFocusLost();
  harness.advance(1);
  EXPECT_TRUE(b->gamePaused());
  // Losing the focus again while paused changes nothing; the back key goes on, it does not leave.
  engine::Director::getInstance()->queueFocusLost();
  harness.advance(1);
  harness.keyBack();
  EXPECT_FALSE(b->gamePaused());
  EXPECT_FALSE(b->hasLeft());
  harness.key(KeyCode::Space);
  EXPECT_FALSE(b->gamePaused());
}

TEST_F(BonusPause, AnEndedGameHasNothingToPause) {
  BonusScene* b = open(kGames[0]);
  b->setCountdown(1);
  harness.advanceSeconds(70);
  ASSERT_TRUE(b->finishListening());
  harness.key(KeyCode::P);
  EXPECT_FALSE(b->gamePaused());
  engine::Director::getInstance()->queueFocusLost();
  harness.advance(1);
  EXPECT_FALSE(b->gamePaused());
}

}  // namespace
