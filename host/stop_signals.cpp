#include "host/stop_signals.h"

#include <array>
#include <csignal>

#include "host/host_process.h"

namespace platform {
namespace {

constexpr std::array<int, StopSignals::kSignalCount> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach nothing but a flag of static storage: the one
// piece of state outside the run's objects. StopSignals clears it when it
// installs the handlers.
volatile std::sig_atomic_t raisedSignal = 0;

extern "C" void OnStopSignal(int signal) {
  if (raisedSignal == 0) raisedSignal = signal;
}

}  // namespace

StopSignals::StopSignals() {
  raisedSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking read or open returns, and the caller looks at
  // the note. SA_RESETHAND: the second signal takes the default action.
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &action, &previous_[i]);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &previous_[i], nullptr);
}

// Under node the signal reaches node's handlers, not this one.
int StopSignals::Raised() const { return raisedSignal != 0 ? static_cast<int>(raisedSignal) : HostStopSignal(); }

const char* StopSignals::Name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace platform
