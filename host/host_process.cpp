/*
 * Thin, stateless wrappers over POSIX process calls.
 */
#include "host/host_process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int CurrentProcessId() { return static_cast<int>(getpid()); }

bool ProcessRuns(int processId) {
  // To kill, such ids mean process groups.
  if (processId <= 0) return true;
  // Signal 0 only probes; EPERM, say, still means it exists.
  return kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH;
}

unsigned EffectiveUserId() { return static_cast<unsigned>(geteuid()); }

int HostStopSignal() { return 0; }

}  // namespace platform
