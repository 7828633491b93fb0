// What each bonus game tells its player: the goal the first time it opens (and not again once
// seen), and at the end a line that says won with its coin, or lost and why, above "Tap to
// continue", on a card inside the screen and clear of the flown star.
#include <cstdlib>
#include <functional>
#include <string>

#include "bonus/boiler/disaster_boiler.h"
#include "bonus/bonus_notice.h"
#include "bonus/platform/disaster_platform.h"
#include "bonus/tree/disaster_tree.h"
#include "bonus/watermain/disasters.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using scenetest::SceneTest;

engine::Ref<BonusScene> make(int game) {
  std::srand(7);
  switch (game) {
    case BonusScene::kWaterMain: return Disasters::createScene();
    case BonusScene::kBoiler: return DisasterBoiler::createScene();
    case BonusScene::kTree: return DisasterTree::createScene();
    default: return DisasterPlatform::createScene();
  }
}

class BonusTell : public SceneTest {
 protected:
  BonusScene* open(int game) {
    prefsCrypted->pendingBonus = std::uint8_t(game);
    scene = make(game);
    EXPECT_TRUE(scene);
    harness.run(scene);
    return scene.get();
  }
  std::string line(const BonusCard* card, std::size_t i) {
    const engine::Label* l = card ? card->lineAt(i) : nullptr;
    return l ? l->getString() : std::string("(none)");
  }
  void expectOnScreen(const BonusCard* card) {
    const engine::Rect box = scenetest::screenBox(card);
    const engine::Size v = harness.visibleSize();
    EXPECT_TRUE(scenetest::inside(box, engine::Rect(0, 0, v.width, v.height)))
        << box.origin.x << "," << box.origin.y << " " << box.size.width << "x" << box.size.height;
  }
  engine::Ref<BonusScene> scene;
};

TEST_F(BonusTell, TheGoalIsSaidTheFirstTimeEachGameOpensOnly) {
  struct Case {
    int game;
    const char* goal;
    double shownAt;  // seconds after set-up
    double seenAt;   // by then the game counts as seen
  } cases[] = {
      {BonusScene::kWaterMain, "Keep the drops off the transformer", 3, 16},
      {BonusScene::kBoiler, "Keep the pressure above 80 until the time runs out", 2, 8},
      {BonusScene::kTree, "Touch every lamp with the ball", 1, 5},
      {BonusScene::kPlatform, "Climb to the star before the time runs out", 0.5, 4.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal);
    BonusScene* first = open(c.game);
    if (auto* tree = dynamic_cast<DisasterTree*>(first)) tree->world()->setGravity(engine::Vec2(0, 0));
    harness.advanceSeconds(c.shownAt);
    BonusCard* card = first->goalCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(line(card, 0), c.goal);
    EXPECT_GT(card->getDisplayedOpacity(), 200);
    expectOnScreen(card);
    harness.advanceSeconds(c.seenAt - c.shownAt);
    EXPECT_EQ(first->goalCard(), nullptr) << "the goal stays past the intro";
    EXPECT_TRUE(BonusScene::introSeen(c.game));

    BonusScene* again = open(c.game);
    harness.advanceSeconds(c.shownAt);
    EXPECT_EQ(again->goalCard(), nullptr) << "the goal again on a later opening";
  }
}

// The platform game says its goal before its clock runs: the clock stands at 45 while it shows.
TEST_F(BonusTell, ThePlatformGameSaysItsGoalBeforeTheClockRuns) {
  auto* p = static_cast<DisasterPlatform*>(open(BonusScene::kPlatform));
  p->getEnemies().clear();
  harness.advanceSeconds(DisasterPlatform::kClockStart - 0.6);
  ASSERT_NE(p->goalCard(), nullptr);
  EXPECT_EQ(p->getCountdown(), 45);
  harness.advanceSeconds(1.2);
  EXPECT_EQ(p->getCountdown(), 44);
}

struct Ending {
  const char* name;
  int game;
  std::function<void(BonusScene&, engine::TestHarness&)> play;  // drives the game to its end
  const char* line;
  bool won;
};

void shield(Disasters& d) {
  for (ParticleSystemQuadM* e : d.emitters) e->setTransformator(nullptr);
}
// Neither the burners nor the tank move the numbers the case sets.
void still(DisasterBoiler& b, float temperature, float water, float flow) {
  boiler::BoilerState& s = b.mutableState();
  s.temperature = temperature;
  s.waterLevel = water;
  s.waterLeak = flow;
  s.burnerGain = 0;
  s.heatLoss = water / 1000 - 0.05f;
}
void boilerCase(BonusScene& s, engine::TestHarness& h, float temperature, float water, float flow) {
  auto& b = static_cast<DisasterBoiler&>(s);
  h.advanceUntil([&] { return b.playing(); }, 9 * 60);
  still(b, temperature, water, flow);
  h.advanceUntil([&] { return !b.playing(); }, 32 * 60);
}

const Ending kEndings[] = {
    {"water main held", BonusScene::kWaterMain,
     [](BonusScene& s, engine::TestHarness& h) {
       shield(static_cast<Disasters&>(s));
       h.advanceSeconds(46);
     },
     "The transformer held! +1 coin", true},
    {"water main broke", BonusScene::kWaterMain,
     [](BonusScene& s, engine::TestHarness& h) {
       auto& d = static_cast<Disasters&>(s);
       shield(d);
       h.advanceSeconds(17);
       d.transformer.hit(d.transformer.health());
       h.advanceSeconds(1.1);
     },
     "The transformer broke", false},
    {"boiler hot", BonusScene::kBoiler, [](BonusScene& s, engine::TestHarness& h) { boilerCase(s, h, 95, 60, 0); },
     "The boiler kept its pressure! +1 coin", true},
    {"boiler cold", BonusScene::kBoiler, [](BonusScene& s, engine::TestHarness& h) { boilerCase(s, h, 80, 60, 0); },
     "The pressure ended at 80 or below", false},
    {"boiler dry", BonusScene::kBoiler, [](BonusScene& s, engine::TestHarness& h) { boilerCase(s, h, 95, 1, -1); },
     "The tank ran dry", false},
    {"boiler over", BonusScene::kBoiler, [](BonusScene& s, engine::TestHarness& h) { boilerCase(s, h, 95, 99, 1); },
     "The tank overflowed", false},
    {"tree lit", BonusScene::kTree,
     [](BonusScene& s, engine::TestHarness& h) {
       auto& t = static_cast<DisasterTree&>(s);
       for (int guard = 0; guard < 600 && t.unlitLamps > 0 && t.ball(); ++guard) {
         for (auto* lamp : t.lamps()) {
           if (lamp->getTag() != DisasterTree::kUnlitLampTag || !t.ball()) continue;
           t.ball()->setPosition(lamp->getPosition() + engine::Vec2(0, 5));
           h.advance(1);
         }
       }
       h.advanceSeconds(2);
     },
     "Every lamp is lit! +1 coin", true},
    {"tree fell", BonusScene::kTree,
     [](BonusScene& s, engine::TestHarness& h) {
       auto& t = static_cast<DisasterTree&>(s);
       h.advanceSeconds(0.5);
       t.ball()->setPosition(engine::Vec2(40, 4));
       h.advanceUntil([&] { return t.isFinished(); }, 240);
     },
     "The ball fell", false},
    {"platform star", BonusScene::kPlatform,
     [](BonusScene& s, engine::TestHarness& h) {
       auto& p = static_cast<DisasterPlatform&>(s);
       p.getEnemies().clear();
       h.advanceSeconds(4);
       p.getPlayer().setPosition(p.getGoal()->getPosition());
       h.advanceSeconds(2);
     },
     "You reached the star! +1 coin", true},
    {"platform time", BonusScene::kPlatform,
     [](BonusScene& s, engine::TestHarness& h) {
       static_cast<DisasterPlatform&>(s).getEnemies().clear();
       h.advanceSeconds(3 + 45 + 1.5);
     },
     "Time ran out", false},
    {"platform hearts", BonusScene::kPlatform,
     [](BonusScene& s, engine::TestHarness& h) {
       auto& p = static_cast<DisasterPlatform&>(s);
       h.advanceSeconds(4);
       p.getPlayer().health = 1;
       for (Enemy& e : p.getEnemies()) {
         if (e.type != Enemy::kFan) continue;
         e.node->stopAllActions();
         e.node->setPosition(p.getPlayer().position);
         e.position = p.getPlayer().position;
         break;
       }
       h.advanceSeconds(3);
     },
     "The squirrel lost all its hearts", false},
};

TEST_F(BonusTell, EveryEndingSaysWonWithTheCoinOrLostAndWhy) {
  for (const Ending& e : kEndings) {
    SCOPED_TRACE(e.name);
    BonusScene* s = open(e.game);
    e.play(*s, harness);
    BonusCard* card = s->endingCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(line(card, 0), e.line);
    EXPECT_EQ(s->getReward(), e.won ? 1 : 0);
    EXPECT_EQ(card->lineAt(1), s->tapToContinueLabel()) << "\"Tap to continue\" belongs on the card";
    harness.advanceSeconds(1);
    EXPECT_GT(card->getDisplayedOpacity(), 200) << "the outcome is shown at once";
    expectOnScreen(card);
  }
}

// The tree counts down its lamps as they light.
TEST_F(BonusTell, TheTreeShowsHowManyLampsAreLeft) {
  auto* t = static_cast<DisasterTree*>(open(BonusScene::kTree));
  const int lamps = t->unlitLamps;
  ASSERT_GT(lamps, 1);
  EXPECT_EQ(t->lampCount()->getString(), "Lamps left: " + std::to_string(lamps));
  for (auto* lamp : t->lamps()) {
    t->ball()->setPosition(lamp->getPosition() + engine::Vec2(0, 5));
    harness.advance(1);
    if (t->unlitLamps < lamps) break;
  }
  ASSERT_LT(t->unlitLamps, lamps);
  EXPECT_EQ(t->lampCount()->getString(), "Lamps left: " + std::to_string(t->unlitLamps));
}

}  // namespace
