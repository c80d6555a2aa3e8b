// The page around the program: its loading line, its buttons and messages,
// the download of the program, the replay hook, and the text of the screen
// for a screen reader. Everything a visitor can be told is told on the page.
'use strict';
(() => {
// What the page tells about its run, for a person and for the browser test.
const kelmorandite = window.kelmorandite = {
  status: null, firstPictureAt: null, pictures: 0, paints: 0, errors: [], notes: [], hashes: null,
  frameWork: null, mode: 'interactive', screenText: '', pageCopies: 0,
};
// The session's input as a runner script, as the program records it.
const recording = [];
document.documentElement.classList.add('scripted');

const screen = document.getElementById('screen');
const shownPicture = window.kelmoranditePicture;
const loading = document.getElementById('loading');
const progress = document.getElementById('progress');
const panel = document.getElementById('panel');
const message = document.getElementById('message');
const again = document.getElementById('again');
const screenText = document.getElementById('screen-text');
const fullscreenButton = document.getElementById('fullscreen');

function note(text) {
  kelmorandite.notes.push(text);
  console.info(`kelmorandite: ${text}`);
}

function showMessage(text, offerRunAgain) {
  loading.hidden = true;
  message.textContent = text;
  screenText.textContent = '';
  again.hidden = !offerRunAgain;
  panel.hidden = false;
  if (offerRunAgain) again.focus();
}

// A run that could not start: what happened and what to do.
function cannotStart(status, text) {
  if (kelmorandite.status !== null) return;
  kelmorandite.status = status;
  showMessage(text, false);
}

// ------------------------------------------------------------ the buttons

function toggleFullscreen() {
  if (!document.fullscreenEnabled) return;
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}

// The picture as shown, at 4:3 and a whole multiple of 640 x 480.
function savePicture() {
  shownPicture.atWholeScale().toBlob(blob => download(blob, 'kelmorandite.png'), 'image/png');
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The recording so far; while the program runs, its replay is to stop at
// the picture now shown.
function saveRecording() {
  const copies = kelmorandite.pageCopies;
  const end = kelmorandite.status === null
    ? [`# ${copies}: saved here; --frames ${copies} stops the replay at the picture then shown\n`] : [];
  download(new Blob([...recording, ...end], {type: 'text/plain'}), 'kelmorandite.script');
}

// A button clicked with the mouse gives the keyboard back to the picture, so
// that the next Space is the program's; one pressed from the keyboard keeps it.
function button(element, action) {
  element.addEventListener('click', event => {
    action();
    if (event.detail > 0) screen.focus({preventScroll: true});
  });
}
// A frame that may not go fullscreen (no allow="fullscreen") has no button for it.
fullscreenButton.hidden = !document.fullscreenEnabled;
button(fullscreenButton, toggleFullscreen);
button(document.getElementById('save'), savePicture);
button(document.getElementById('save-recording'), saveRecording);
again.addEventListener('click', () => location.reload());
screen.addEventListener('contextmenu', event => event.preventDefault());
// The note on motion stays until the visitor starts the demo.
const motionNote = document.getElementById('motion-note');
for (const name of ['keydown', 'mousedown']) {
  window.addEventListener(name, () => { motionNote.hidden = true; }, {once: true});
}
const bar = document.getElementById('bar');
let barTimer = 0;
document.addEventListener('mousemove', () => {
  if (document.pointerLockElement) return;
  bar.classList.add('shown');
  clearTimeout(barTimer);
  barTimer = setTimeout(() => bar.classList.remove('shown'), 2500);
});

// ------------------------------------------------------------ the address

const known = ['tail', 'script', 'frames', 'nomouse', 'scaling'];
const parameters = new URLSearchParams(location.search);
for (const name of new Set(parameters.keys())) {
  if (!known.includes(name)) note(`the address parameter "${name}" is not one of ${known.join(', ')}; ignored`);
}
const scaling = parameters.get('scaling');
if (scaling !== null && !shownPicture.choose(scaling)) {
  note(`the scaling "${scaling}" is not one of ${shownPicture.choices.join(', ')}; the picture is scaled sharp`);
}
const tail = parameters.get('tail') || '';

// The replay hook's request: a runner script of this site, or null. A name
// the page cannot use is told on the page, and nothing runs.
function replayRequest() {
  const given = parameters.get('script');
  if (given === null || given === '') {
    if (given === '') note('the address parameter "script" is empty; ignored');
    for (const name of ['frames', 'nomouse']) {
      if (parameters.has(name)) note(`the address parameter "${name}" is for a replay, with "script"; ignored`);
    }
    return null;
  }
  let url;
  try {
    url = new URL(given, location.href);
  } catch (error) {
    return {refusal: `The replay script "${given}" is not an address.`};
  }
  if (url.origin !== location.origin) {
    const shown = given.length > 80 ? given.slice(0, 77) + '...' : given;
    return {refusal: `The replay script must come from this site (${location.origin}); "${shown}" does not.`};
  }
  // The script keeps its own name, in a folder of the program's own: no
  // name can meet the file system's entries, and a refusal names the file
  // as the address did.
  let name = '';
  try {
    name = decodeURIComponent(url.pathname.split('/').pop());
  } catch (error) {
    name = '';
  }
  if (name === '' || name === '.' || name === '..' || /[/\0]/.test(name)) name = 'replay.script';
  return {url, given, name};
}

async function fetchScript(request) {
  try {
    // Run again reloads the page, and the script with it, afresh.
    const response = await fetch(request.url, {cache: 'no-cache', credentials: 'same-origin'});
    if (!response.ok) throw new Error(`the server answered ${response.status} ${response.statusText}`.trim());
    return new Uint8Array(await response.arrayBuffer());
  } catch (error) {
    const reason = error instanceof TypeError ? `the network failed (${error.message})` : error.message;
    throw new Error(`The replay script "${request.given}" could not be fetched: ${reason}.`);
  }
}

// ------------------------------------------------------------ the program

// The program's download, counted for the loading line and compiled while
// it arrives. The page reads it itself, so that every way it can fail is
// told, and whatever type the server gives it.
async function instantiateProgram(imports) {
  let response;
  try {
    response = await fetch('kelmorandite.wasm', {credentials: 'same-origin'});
  } catch (error) {
    throw new Error('Kelmorandite could not download its program (kelmorandite.wasm): the network failed. ' +
                    'Check the connection and reload the page.');
  }
  if (!response.ok) {
    throw new Error(`Kelmorandite could not download its program: the server answered ${response.status} ` +
                    `${response.statusText} for kelmorandite.wasm. Reload the page; if it stays, the site is incomplete.`);
  }
  const counted = countedProgram(response);
  try {
    if (WebAssembly.instantiateStreaming) return await WebAssembly.instantiateStreaming(counted, imports);
    return await WebAssembly.instantiate(await counted.arrayBuffer(), imports);
  } catch (error) {
    // A download that breaks off midway fails as the fetch would have.
    if (error instanceof TypeError) {
      throw new Error('Kelmorandite could not download its program (kelmorandite.wasm): the connection broke off. ' +
                      'Reload the page to try again.');
    }
    const byPolicy = refusedByPolicy || /Content Security Policy|unsafe-eval/i.test(error.message);
    const policy = byPolicy ? ' The site\'s Content-Security-Policy does not allow WebAssembly: its script-src ' +
                              'needs \'wasm-unsafe-eval\'.' : '';
    throw new Error('The browser refused to run Kelmorandite\'s program (kelmorandite.wasm): ' +
                    `${error.message.replace(/\.+$/, '')}.${policy}`);
  }
}

function countedProgram(response) {
  const headers = {'Content-Type': 'application/wasm'};
  if (!response.body || typeof TransformStream !== 'function') return new Response(response.body, {headers});
  // Compressed on the way, the program's length is not the download's.
  const total = response.headers.get('Content-Encoding') ? 0 : Number(response.headers.get('Content-Length')) || 0;
  let received = 0;
  const counter = new TransformStream({
    transform(chunk, controller) {
      received += chunk.byteLength;
      showProgress(received, total);
      controller.enqueue(chunk);
    },
  });
  return new Response(response.body.pipeThrough(counter), {headers});
}

function showProgress(received, total) {
  const kilobytes = bytes => Math.round(bytes / 1024);
  progress.textContent = total > 0 ? `Loading Kelmorandite: ${kilobytes(received)} of ${kilobytes(total)} KB`
                                   : `Loading Kelmorandite: ${kilobytes(received)} KB`;
}

let refusedByPolicy = false;
document.addEventListener('securitypolicyviolation', event => {
  if (event.effectiveDirective.startsWith('script-src')) refusedByPolicy = true;
});

function programModule(replay, script) {
  return {
    // The page's own choice of mode: no word of the command tail can make it.
    replay: replay !== null,
    arguments: replay ? replayArguments(replay) : [tail],
    preRun: replay ? [() => keepScript(replay, script)] : [],
    toggleFullscreen,
    touchInput: [],
    onRecording: lines => recording.push(lines),
    instantiateWasm(imports, receiveInstance) {
      instantiateProgram(imports)
        .then(result => receiveInstance(result.instance, result.module))
        .catch(error => cannotStart('not loaded', error.message));
      return {};
    },
    print: text => console.log(text),
    // The program's own lines go on the page; the toolchain's stay in the
    // console, for a developer.
    printErr: text => {
      if (/^kelmorandite/.test(text)) kelmorandite.errors.push(text);
      console.warn(text);
    },
    onPicture(pageCopies) {
      kelmorandite.pageCopies = pageCopies;
      if (kelmorandite.pictures++ === 0) {
        kelmorandite.firstPictureAt = performance.now();
        loading.hidden = true;
        screen.classList.add('shown');
      }
    },
    onPaint(pixels) {
      kelmorandite.paints++;
      shownPicture.paint(pixels);
    },
    onScreenText(text) {
      kelmorandite.screenText = text;
      screenText.textContent = text;
    },
    onReplay(hashes, workMs, pageCopies) {
      kelmorandite.hashes = hashes;
      kelmorandite.frameWork = {workMs, pageCopies};
    },
    // Told by the program at its end, and by the runtime after a main that
    // returned at once: the first is the one.
    onExit(status) {
      if (kelmorandite.status !== null) return;
      kelmorandite.status = status;
      let text = `The ${replay ? 'replay' : 'program'} ended with status ${status}.`;
      if (kelmorandite.errors.length) text += '\n' + kelmorandite.errors.join('\n');
      showMessage(text, true);
    },
    onAbort(what) {
      cannotStart('aborted', `Kelmorandite stopped: ${what}\nReload the page to try again.`);
    },
  };
}

function replayArguments(replay) {
  const options = ['--script', replay.name, '--tail', tail];
  if (parameters.has('frames')) options.push('--frames', parameters.get('frames'));
  if (parameters.has('nomouse')) options.push('--no-mouse');
  return options;
}

// The script's bytes as they came, a byte-order mark and all: the program
// reads them exactly as the native runner reads a file.
function keepScript(replay, script) {
  const FS = window.Module.FS;
  FS.mkdir('/replay');
  FS.writeFile(`/replay/${replay.name}`, script);
  FS.chdir('/replay');
}

// A runtime that stops after it has been told is no uncaught error.
window.addEventListener('unhandledrejection', event => {
  if (kelmorandite.status !== null) event.preventDefault();
});

function loadProgram(replay, script) {
  window.Module = programModule(replay, script);
  const program = document.createElement('script');
  program.src = 'kelmorandite.js';
  program.onerror = () => cannotStart('not loaded', refusedByPolicy
    ? 'Kelmorandite could not be loaded: the site\'s Content-Security-Policy refused kelmorandite.js.'
    : 'Kelmorandite could not be loaded (kelmorandite.js is missing or unreachable). Reload the page to try again.');
  document.body.appendChild(program);
}

async function start() {
  if (location.protocol === 'file:') {
    cannotStart('not loaded', 'Kelmorandite cannot run from a file on disk: a page opened as a file may not ' +
                'load its program. Serve the folder with a web server (./web.sh --serve does) and open its ' +
                'http:// address.');
    return;
  }
  if (window.origin === 'null') {
    cannotStart('not loaded', 'Kelmorandite cannot run in this frame: a frame sandboxed without ' +
                'allow-same-origin may not load its program. The page around it can embed it with ' +
                'sandbox="allow-scripts allow-same-origin allow-pointer-lock", or without a sandbox.');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    cannotStart('not loaded', 'This browser cannot run Kelmorandite: it has no WebAssembly. ' +
                'A current browser can; so can this one with WebAssembly switched on.');
    return;
  }
  const replay = replayRequest();
  if (replay && replay.refusal) {
    cannotStart(2, replay.refusal);
    return;
  }
  if (!replay) {
    loadProgram(null, null);
    return;
  }
  kelmorandite.mode = 'replay';
  document.getElementById('save-recording').hidden = true;
  let script;
  try {
    script = await fetchScript(replay);
  } catch (error) {
    kelmorandite.status = 2;
    showMessage(error.message, true);
    return;
  }
  loadProgram(replay, script);
}

// A second visit, and one without a network, load from the site's copy.
window.addEventListener('load', () => {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:' || window.origin === 'null') return;
  navigator.serviceWorker.register('service-worker.js').catch(error => note(`no offline copy: ${error.message}`));
});

start();
})();
