// Waiting for the engine's particle systems: until then the emitters are plain nodes.
#include "game/game_effects.h"

engine::Ref<engine::Node> makeRingBurst(int /*cell*/) { return engine::Node::create(); }
engine::Ref<engine::Node> makeSparkEmitter(int /*cell*/) { return engine::Node::create(); }
void startEmitter(engine::Node* /*emitter*/) {}
void stopEmitter(engine::Node* /*emitter*/) {}
