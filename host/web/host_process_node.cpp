// The host's process under node, for the runner built for the browser.

#include <emscripten.h>
#include <emscripten/em_js.h>

#include "host/host_process.h"

namespace {

EM_JS(int, NodeProcessId, (), {
  if (typeof process == 'object' && typeof process.pid == 'number') return process.pid;
  return 42;
});

EM_JS(int, NodeProcessRuns, (int processId), {
  if (typeof process != 'object' || typeof process.kill != 'function') return 1;
  try {
    process.kill(processId, 0);
    return 1;
  } catch (error) {
    return error.code == 'ESRCH' ? 0 : 1;
  }
});

EM_JS(int, NodeEffectiveUserId, (), {
  if (typeof process == 'object' && typeof process.geteuid == 'function') return process.geteuid();
  return 0;
});

// The shared word is looked up once, at the first look.
EM_JS(int, NodeStopSignal, (), {
  if (!('stopSignalWord' in Module)) {
    let word = null;
    if (typeof require == 'function') {
      const threads = require('worker_threads');
      word = (threads.workerData && threads.workerData.stopSignal) || null;
    }
    Module['stopSignalWord'] = word;
  }
  const word = Module['stopSignalWord'];
  return word ? Atomics.load(word, 0) : 0;
});

}  // namespace

namespace platform {

// The host's process under node, for the runner built for the browser: the
// toolchain's getpid answers a fixed 42 and its geteuid 0, and node's own
// signal handlers (frontends/runner/node_launcher.js) note a stop signal in a
// shared word that the run, on its worker thread, reads between page copies.
// In a browser there is no process: the fixed stand-ins serve.
int CurrentProcessId() { return NodeProcessId(); }

bool ProcessRuns(int processId) { return processId <= 0 || NodeProcessRuns(processId) != 0; }

unsigned EffectiveUserId() { return static_cast<unsigned>(NodeEffectiveUserId()); }

int HostStopSignal() { return NodeStopSignal(); }

}  // namespace platform
