// Platform answers go through the director's queue, behind anything queued before them.
#include "platform/main_thread.h"

#include "engine/scene/director.h"

namespace platform {

void postToMainThread(std::function<void()> f) { engine::Director::getInstance()->runOnMainThread(std::move(f)); }

}  // namespace platform
