// Deferring work to a later frame on the main thread, through the engine's run-on-main-thread
// queue, the one way platform answers reach the game.
#pragma once
#include <functional>

namespace platform {

void postToMainThread(std::function<void()> f);

}  // namespace platform
