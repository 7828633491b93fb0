// The stop signals' handler sets one flag of the type a handler may write (async-signal-safe);
// the frame loop reads it.
#include "engine/app/stop_signals.h"

#include <signal.h>

#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void noteStopSignal(int signal) { gStopSignal = signal; }

}  // namespace

void catchStopSignals() {
  gStopSignal = 0;
  struct sigaction action {};
  action.sa_handler = noteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool stopSignalled() { return gStopSignal != 0; }

}  // namespace engine
