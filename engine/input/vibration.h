// Device vibration. The desktop has no motor: a vibration is a log line, and tests read a count.
#pragma once

namespace engine {

void vibrate(float seconds);

int vibrationCount();
float lastVibrationSeconds();
void resetVibrationRecord();

}  // namespace engine
