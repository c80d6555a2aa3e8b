// The headless runner under node: node kelmorandite-replay.js [options].
// The run itself, kelmorandite-replay-run.js (the runner built by
// Emscripten), goes on a worker thread, so that this thread stays free to
// take SIGINT, SIGTERM and SIGHUP while the run computes. As the native
// runner's handler does, the first stop signal is noted in a word that both
// threads share and that the run reads after every page copy; a second one
// of the same kind finds node's default action back and ends the process at
// once.
'use strict';
const path = require('path');
const { Worker } = require('worker_threads');

const stopSignalNumbers = { SIGHUP: 1, SIGINT: 2, SIGTERM: 15 };
const stopSignal = new Int32Array(new SharedArrayBuffer(Int32Array.BYTES_PER_ELEMENT));
for (const [name, number] of Object.entries(stopSignalNumbers)) {
  // Once: with its handler gone, node gives the next one its default action.
  process.once(name, () => Atomics.compareExchange(stopSignal, 0, 0, number));
}

// The run reads and writes descriptors 0 to 2 itself, as the native runner
// does, rather than through the worker's streams.
// Without node's fetch the program loads its .wasm from the file beside it.
const run = new Worker(path.join(__dirname, 'kelmorandite-replay-run.js'), {
  argv: process.argv.slice(2),
  execArgv: [...process.execArgv, '--no-experimental-fetch'],
  workerData: { stopSignal },
  stdin: false,
  stdout: false,
  stderr: false,
});
run.on('error', (error) => {
  process.stderr.write(`kelmorandite-replay: the run failed: ${(error && error.message) || error}\n`);
  process.exitCode = 1;
});
run.on('exit', (status) => {
  if (process.exitCode === undefined) process.exitCode = status;
});
