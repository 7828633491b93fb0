// SIGTERM and SIGINT (a service manager, `timeout`, Ctrl-C) end a run the way quitting does: the
// handler only notes the signal, and the frame loop ends after the frame it is in, so the game's
// files are left as its last save wrote them and the process exits 0.
#pragma once

namespace engine {

// Installs the handlers and forgets an earlier signal. Installed before SDL starts, they are
// kept (SDL adds its own only where none is set). A second signal takes the default action, so a
// run that does not stop can still be ended at once.
void catchStopSignals();

// True once SIGTERM or SIGINT arrived after catchStopSignals().
bool stopSignalled();

}  // namespace engine
