// Desktop vibration: logged and counted.
#include "engine/input/vibration.h"

#include "engine/base/log.h"

namespace engine {
namespace {
int gCount = 0;
float gLast = 0.0f;
}  // namespace

void vibrate(float seconds) {
  ++gCount;
  gLast = seconds;
  FLUMO_LOGD("vibrate %.3f s", seconds);
}

int vibrationCount() { return gCount; }
float lastVibrationSeconds() { return gLast; }
void resetVibrationRecord() {
  gCount = 0;
  gLast = 0.0f;
}

}  // namespace engine
