// A long session in one puzzle scene: many taps, undos, hints, background changes and replays
// leave the scene as big as it was, and a steady frame allocates nothing.
#include <atomic>
#include <cstdlib>
#include <new>

#include "app/autoplay.h"
#include "app/tour_recorder.h"
#include "bonus/platform/disaster_platform.h"
#include "bonus/watermain/disasters.h"
#include "engine/scene/event_dispatcher.h"
#include "model/level_rules.h"
#include "tests/scenes/boiler_fixture.h"
#include "tests/scenes/game_fixture.h"

#include "tests/support/counting_new.h"  // the one replacement in this test program

namespace {

int countNodes(const engine::Node* n) {
  int count = 1;
  for (const engine::Node* child : n->getChildren()) count += countNodes(child);
  return count;
}

int countActions(const engine::Node* n) {
  int count = n->getNumberOfRunningActions();
  for (const engine::Node* child : n->getChildren()) count += countActions(child);
  return count;
}

struct SceneSize {
  int nodes, actions;
  std::size_t listeners;
};

class GameSoakTest : public GameSceneTest {
 protected:
  SceneSize size() const {
    return {countNodes(scene.get()), countActions(scene.get()),
            harness->director().getEventDispatcher()->listenerCount()};
  }

  engine::Vec2 firstPiece() const {
    for (int i = 0; i < kBoardCells; ++i) {
      const int r = i / kBoardColumns, c = i % kBoardColumns;
      if (scene->boardView().pieceSprite(r, c)) return scene->boardView().cellCentre(r, c);
    }
    ADD_FAILURE() << "no piece on the board";
    return {};
  }

  // Turns every wrong piece into place, the fewest taps each.
  void solve() {
    for (int guard = 0; guard < 400 && !scene->board().data.solved; ++guard) {
      const auto wrong = wrongCells(scene->board());
      if (wrong.empty()) break;
      const CellPos p = wrong.front();
      const BoardCell& cell = scene->board().cell(p.row, p.column);
      const int taps = tapsToSolve(cell.current, cell.solution);
      for (int i = 0; i < taps && !scene->board().data.solved; ++i) tapCellOf(p.row, p.column);
    }
  }

  GameButton* replayButton() const {
    for (engine::Node* child : scene->resultsPanel()->getChildren()) {
      if (auto* b = dynamic_cast<GameButton*>(child); b && b->getPositionX() < scene->layout().width / 2) return b;
    }
    return nullptr;
  }

  // One round as a restless player plays it: taps, undos, hints, two new backgrounds, then a
  // win with a wasted turn (four stars, so the replay button is there) and a replay.
  void playRound() {
    prefsCrypted->coins = 2;
    scene->bonusUpdate(0, 0);
    const engine::Vec2 piece = firstPiece();
    for (int i = 0; i < 8 && !scene->board().data.solved; ++i) {
      harness->tap(piece.x, piece.y);
      harness->advanceSeconds(0.1);
    }
    for (int i = 0; i < 4; ++i) {
      tapNode(scene->actionBar().button(ActionBar::Undo));
      harness->advanceSeconds(0.2);
    }
    harness->advanceSeconds(0.6);
    for (int i = 0; i < 2 && !scene->board().data.solved; ++i) {
      tapNode(scene->actionBar().button(ActionBar::Hint));
      harness->advanceSeconds(0.6);
    }
    tapNode(scene->actionBar().levelButton());
    harness->advanceSeconds(1.2);
    tapNode(scene->options().button(OptionsPanel::Color));
    harness->advanceSeconds(0.3);
    tapNode(scene->options().button(OptionsPanel::Color));
    harness->keyBack();
    harness->advanceSeconds(1.5);
    solve();
    ASSERT_TRUE(scene->board().data.solved);
    ASSERT_LE(scene->coinsEarned(), 4);
    harness->advanceSeconds(4);
    GameButton* replay = replayButton();
    ASSERT_NE(replay, nullptr);
    tapNode(replay);
    ASSERT_FALSE(scene->board().data.solved);
    // Past every appear animation, the burst's last stars and the options panel's removal.
    harness->advanceSeconds(3);
  }
};

TEST_F(GameSoakTest, ReplaysAndHelpersLeaveTheSceneAsBigAsItWas) {
  // A gauge system with the rocking valve, the network with its indicators and server, the
  // ventilation with its fans, and the gas with its flames.
  for (int system : {0, 4, 5, 6}) {
    SCOPED_TRACE(system);
    ASSERT_NE(openAt(6, system, 3), nullptr);
    closeNotices();
    playRound();
    const SceneSize first = size();
    for (int round = 0; round < 5; ++round) playRound();
    const SceneSize later = size();
    EXPECT_EQ(later.nodes, first.nodes);
    EXPECT_EQ(later.listeners, first.listeners);
    EXPECT_LE(later.actions, first.actions + 25);  // the dust's drifts come and go
    scene = nullptr;
    harness->run(engine::Scene::create());
    harness->advance(2);
  }
}

TEST_F(GameSoakTest, AnIdleSceneStaysTheSameSizeForMinutes) {
  // The network system: its indicator rounds and the auto-hint sweep keep running all along.
  ASSERT_NE(openAt(4, 4, 3), nullptr);
  closeNotices();
  harness->advanceSeconds(60);
  const SceneSize first = size();
  harness->advanceSeconds(600);
  const SceneSize later = size();
  EXPECT_EQ(later.nodes, first.nodes);
  EXPECT_EQ(later.listeners, first.listeners);
  EXPECT_LE(later.actions, first.actions + 25);
}

TEST_F(GameSoakTest, ASteadyFrameAllocatesNothing) {
  // Pack 7: the auto-hint waits 40 s. The gauges, the valve, the server's lights, the
  // indicators and the dust keep moving; the window falls between two indicator rounds.
  for (int system : {0, 4}) {
    SCOPED_TRACE(system);
    ASSERT_NE(openAt(7, system, 3), nullptr);
    closeNotices();
    harness->advanceSeconds(3);
    harness->renderFrame();
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 30; ++i) {
      harness->advance(1);
      harness->renderFrame();
    }
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    scene = nullptr;
    harness->run(engine::Scene::create());
    harness->advance(2);
  }
}

// Counts what whole frames (update and drawing) allocate, as the game runs them: the sound
// requests are not recorded, as in the game.
class FrameCount {
 public:
  FrameCount() { engine::Audio::keepRecord(false); }
  ~FrameCount() { engine::Audio::keepRecord(true); }
  // Frames that allocated anything, of n.
  int allocatingFrames(engine::TestHarness& harness, int n) {
    int frames = 0;
    for (int i = 0; i < n; ++i) {
      gAllocations = 0;
      gCounting = true;
      harness.advance(1);
      harness.renderFrame();
      gCounting = false;
      frames += gAllocations.load() > 0;
      total += gAllocations.load();
    }
    return frames;
  }
  long total = 0;
};

// The boiler in play: the burner trouble closing burners, the physics ticks turning the gauge
// and moving the water bar every 0.2 s, the countdown, the flames and the player's valves.
class BoilerSoak : public boilertest::BoilerTest {};

TEST_F(BoilerSoak, EveryFrameOfPlayAllocatesNothing) {
  DisasterBoiler* b = openAndPlay();
  b->mutableState().waterLeak = 0;
  harness.advanceSeconds(2);
  harness.renderFrame();
  FrameCount count;
  const int countdownBefore = b->getCountdown();
  int allocating = 0;
  for (int second = 0; second < 3; ++second) {
    for (int i = 0; i < boiler::kBurners; ++i)
      if (!b->state().burnerOpen[std::size_t(i)]) tapNode(b->burnerValve(i));
    allocating += count.allocatingFrames(harness, 60);
  }
  EXPECT_EQ(allocating, 0) << count.total << " allocations";
  EXPECT_EQ(b->getCountdown(), countdownBefore - 3);
  EXPECT_TRUE(b->playing());
}

// The water main in play with the bucket away from the jets: a tap opens and closes every
// second, the countdown runs, and the transformer takes hits (flashes, lightnings, crackles).
class WaterMainSoak : public scenetest::SceneTest {};

TEST_F(WaterMainSoak, EveryFrameOfPlayAllocatesNothingWhileTheTransformerTakesHits) {
  std::srand(5);
  prefsCrypted->pendingBonus = 1;
  engine::Ref<Disasters> d = Disasters::createScene();
  harness.run(d);
  harness.advanceSeconds(18);
  ASSERT_FALSE(d->ended());
  d->transformer.setMaxHealth(10'000'000);  // never broken here
  d->slider->setPercent(0);
  d->basket.x = d->sliderLeft;
  harness.advanceSeconds(2);
  harness.renderFrame();
  FrameCount count;
  const int countdownBefore = d->getCountdown();
  const int healthBefore = d->transformer.health();
  const int allocating = count.allocatingFrames(harness, 3 * 60);
  EXPECT_EQ(allocating, 0) << count.total << " allocations";
  EXPECT_EQ(d->getCountdown(), countdownBefore - 3);
  EXPECT_GT(healthBefore - d->transformer.health(), 20) << "the transformer took hits";
}

// The platform game between its events: the squirrel running along a platform, every fan blade
// flying and spinning, the cockroaches walking or idling, the steam blowing, the star spinning and
// the view following. Only events make anything new (a jump, a hit, a cockroach turning, a puff).
class PlatformSoak : public scenetest::SceneTest {};

TEST_F(PlatformSoak, ASteadyFrameAllocatesNothing) {
  std::srand(3);
  prefsCrypted->pendingBonus = 4;
  engine::Ref<DisasterPlatform> s = DisasterPlatform::createScene();
  harness.run(s);
  harness.advanceSeconds(6);
  s->getCountdownLabel()->stopAllActions();
  s->stopAllActions();  // the chatter
  for (Enemy& e : s->getEnemies()) {
    if (e.type == Enemy::kCockroach) e.node->stopActionByTag(102);  // their next turn
  }
  PlayerType& p = s->getPlayer();
  // A hazard-free run along the widest platform in view, with the fans still flying past.
  s->getEnemies().clear();
  const Line* widest = &s->getLines()[0];
  for (const Line& l : s->getLines()) {
    if (l.y < 600 && l.right - l.left > widest->right - widest->left) widest = &l;
  }
  p.setPosition({widest->left + 2, widest->y + p.box.size.height / 2});
  engine::ParticleSystemQuad* steam = s->getSteam();
  steam->stopAllActions();
  steam->setPosition(p.position);
  steam->resetSystem();
  harness.director().queueKey(engine::KeyCode::RightArrow, true);
  harness.advance(3);
  ASSERT_EQ(p.state, PersonState::run);
  harness.renderFrame();
  const int frames = int((widest->right - widest->left - 8) / kRunSpeed) - 4;
  ASSERT_GT(frames, 20);
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < frames; ++i) {
    harness.advance(1);
    harness.renderFrame();
  }
  gCounting = false;
  EXPECT_EQ(p.state, PersonState::run) << "still on the platform";
  EXPECT_GT(steam->getParticleCount(), 0);
  EXPECT_EQ(gAllocations.load(), 0) << "over " << frames << " frames";
}

}  // namespace

// The tour's recorder with the bot at the controls of the water main: the bot drags the bucket,
// and every tenth update the frame is drawn, read back and shrunk into the buffer reserved on the
// first kept frame. Once that is there, nothing more is allocated.
class TourSoak : public scenetest::SceneTest {};

TEST_F(TourSoak, RecordingFramesWhileTheBotPlaysAllocatesNothing) {
  std::srand(5);
  prefsCrypted->pendingBonus = 1;
  engine::Ref<Disasters> d = Disasters::createScene();
  harness.run(d);
  Autoplay bot(0, 3);
  TourRecorder recorder(bot, harness.dataDir(), 10, 400);
  auto step = [&] {
    recorder.beforeUpdate(1.0 / 60);
    harness.advance(1);
    recorder.afterUpdate();
  };
  for (int i = 0; i < 20 * 60; ++i) step();  // into play, the first frames kept
  ASSERT_FALSE(d->ended());
  const int keptBefore = recorder.framesKept();
  FrameCount count;
  int allocating = 0;
  for (int i = 0; i < 3 * 60; ++i) {
    gAllocations = 0;
    gCounting = true;
    step();
    gCounting = false;
    allocating += gAllocations.load() > 0;
    count.total += gAllocations.load();
  }
  EXPECT_EQ(recorder.framesKept() - keptBefore, 18);
  EXPECT_EQ(allocating, 0) << count.total << " allocations";
}
