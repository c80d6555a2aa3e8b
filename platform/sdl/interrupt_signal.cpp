#include "platform/sdl/interrupt_signal.h"

#include <signal.h>

#include <csignal>

namespace platform::sdl {
namespace {

// A signal handler can reach nothing but a flag of static storage: the one
// piece of state outside the run's objects. Each InterruptSignal lowers it
// when it installs the handler.
volatile std::sig_atomic_t interruptRaised = 0;
struct sigaction previousAction {};

extern "C" void OnInterrupt(int) { interruptRaised = 1; }

}  // namespace

InterruptSignal::InterruptSignal() {
  interruptRaised = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait returns and the pump looks at the flag
  sigaction(SIGINT, &action, &previousAction);
}

InterruptSignal::~InterruptSignal() { sigaction(SIGINT, &previousAction, nullptr); }

bool InterruptSignal::Raised() const { return interruptRaised != 0; }

}  // namespace platform::sdl
