#pragma once
// The signals that ask a run to stop, SIGINT (Ctrl+C), SIGTERM and SIGHUP,
// noted by the handler and acted on at the run's own safe points.

#include <signal.h>

#include <array>

namespace platform {

// The handler only notes which signal came; the run looks at the note at its
// own safe points, finishes what it is writing and ends with 128 plus the
// signal's number, the shell's code for a program stopped by a signal. A
// second signal of the same kind finds the system's default action back in
// place and ends the process at once, for a user who will not wait. Under
// node, node's own handlers keep the same rules (host_process.h).
class StopSignals {
 public:
  static constexpr int kSignalCount = 3;  // SIGINT, SIGTERM, SIGHUP

  // Installs the handlers, with the note cleared; the destructor puts the
  // actions before back.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The number of the first signal that came, 0 while none has.
  int Raised() const;

  static constexpr int ExitStatus(int signal) { return 128 + signal; }
  // "SIGINT", "SIGTERM" or "SIGHUP".
  static const char* Name(int signal);

 private:
  // The actions in place before.
  std::array<struct sigaction, kSignalCount> previous_{};
};

}  // namespace platform
