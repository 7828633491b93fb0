// The bonus games by keys: the boiler's valves chosen by the cursor and turned by Enter, the
// finish tap by Enter; the keys stay with the game while it has nothing for the cursor.
#include "engine/ui/focus_ring.h"
#include "packmap/main_pack.h"
#include "tests/scenes/boiler_fixture.h"

namespace {

using boilertest::BoilerTest;
using engine::KeyCode;

engine::FocusRing& ring() { return engine::focusRing(); }

class KeysBoiler : public BoilerTest {};

TEST_F(KeysBoiler, TheCursorTurnsTheValvesAndEnterTakesTheFinishTap) {
  DisasterBoiler* b = open();
  harness.advanceSeconds(2);
  harness.key(KeyCode::Enter);  // the intro has nothing to press
  EXPECT_FALSE(ring().isShown());
  harness.advanceUntil([b] { return b->playing(); }, int(boilertest::kIntroSeconds * 60) + 10);
  b->stopActionByTag(777);  // no burner trouble: every valve stays as the keys leave it

  harness.key(KeyCode::Enter);  // shows the cursor on the first burner's valve
  ASSERT_EQ(ring().focusedNode(), b->burnerValve(0));
  EXPECT_TRUE(b->state().burnerOpen[0]);
  harness.key(KeyCode::Enter);
  EXPECT_FALSE(b->state().burnerOpen[0]);
  EXPECT_FALSE(b->flame(0)->isActive());
  for (int i = 1; i < boiler::kBurners; ++i) {
    harness.key(KeyCode::Tab);
    ASSERT_EQ(ring().focusedNode(), b->burnerValve(i));
  }
  harness.key(KeyCode::Tab);
  ASSERT_EQ(ring().focusedNode(), b->waterValve());
  harness.key(KeyCode::Space);
  EXPECT_TRUE(b->state().waterValveOpen);
  EXPECT_EQ(b->state().openBurners, 3);

  // Past the end the cursor has only "Tap to continue", and only once it shows: before it fades
  // in there is nothing to frame, and Enter does nothing.
  ASSERT_TRUE(harness.advanceUntil([b] { return b->finishListening(); }, 40 * 60));
  ASSERT_NE(b->tapToContinueLabel(), nullptr);
  ASSERT_EQ(b->tapToContinueLabel()->getDisplayedOpacity(), 0);
  EXPECT_FALSE(ring().focusRect());
  harness.key(KeyCode::Enter);
  harness.advance(2);
  EXPECT_EQ(harness.runningScene(), b);
  ASSERT_TRUE(harness.advanceUntil([b] { return b->tapToContinueLabel()->getDisplayedOpacity() > 0; }, 10 * 60));
  ASSERT_TRUE(ring().focusRect());
  EXPECT_EQ(ring().focusedNode(), b->tapToContinueLabel());
  harness.key(KeyCode::Enter);
  engine::Scene* next = settledScene();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->getTag(), MainPack::kSceneTag);
  EXPECT_EQ(prefsCrypted->pendingBonus, 0);
}

}  // namespace
