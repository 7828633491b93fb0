// The puzzle's two particle effects: the star ring that bursts from the source when a level
// is solved, and the spark the idle auto-hint sweeps across the board.
#pragma once
#include "engine/scene/node.h"

// Idle until started; then one burst of 300 stars (a few slow ones when the player asked for
// reduced motion).
engine::Ref<engine::Node> makeRingBurst(int cell);
// Runs without end once started; stopped, its particles die out.
engine::Ref<engine::Node> makeSparkEmitter(int cell);
// With removeWhenDone the emitter leaves its parent once it has stopped and its last
// particle has died.
void startEmitter(engine::Node* emitter, bool removeWhenDone = false);
void stopEmitter(engine::Node* emitter);
