// The game's last word with its server: before the process exits, the online clients get a
// moment to send what waits (the last level's events, scores and cloud copy).
#pragma once

namespace platform {

// Sends what the installed online clients hold and runs their answers, for at most maxSeconds;
// returns at once when neither online client is installed or nothing waits. Whatever is still
// unsent stays on disk for the next run. Only for after the frame loop has ended.
void finishOnlineWork(double maxSeconds);

}  // namespace platform
