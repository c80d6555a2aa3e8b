#pragma once
// The process as the system it runs on sees it: its id, other processes, its
// user and a stop signal; natively the system's calls, under node node's.

namespace platform {

// The process as the system it runs on sees it: its id, whether another
// process still runs, the user it runs as, and a stop signal noted outside
// the program's own handlers. Natively these are the system's calls; under
// node (the runner built for the browser) node knows them, where the
// toolchain's C library only has fixed stand-ins.
int CurrentProcessId();
// True unless no process of that id exists any more: one that runs under
// another user, or whose state cannot be learned, counts as running.
bool ProcessRuns(int processId);
unsigned EffectiveUserId();
// The number of the first stop signal (SIGINT, SIGTERM, SIGHUP) that node's
// handlers noted; always 0 natively, where the program's own handler notes it.
int HostStopSignal();

}  // namespace platform
