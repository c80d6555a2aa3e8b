// The site in a real browser: Debian's chromium, headless, driven by
// puppeteer-core, against the site served on 127.0.0.1 with the headers the
// README gives (its Content-Security-Policy among them).
//   node browser_test.mjs SITE NATIVE-REPLAY GOLDEN-DIR OUTDIR
// Checks the help screen, a key leading on, the viewer with ?tail=:, "+",
// a drag, a resize, Save picture, fullscreen, F1 through the credits to
// status 0, a tail that looks like options, the page in a frame of another
// site, every way the load can fail, the browser's keys left alone, the
// offline copy, the screen-reader text, the replay hook against the golden
// references and its bad input, no uncaught error on any end, a runner's MP4;
// measures the site's size, the first picture's time, the pictures a second
// and the program's frame work; leaves screenshots in OUTDIR.

import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import zlib from 'node:zlib';
import {check, failures, launchBrowser, serve} from './browser_tools.mjs';

const [site, nativeReplay, goldenDir, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node browser_test.mjs SITE NATIVE-REPLAY GOLDEN-DIR OUTDIR');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});

const palette = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
  [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
  [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];
const width = 640, height = 350;

// ------------------------------------------------------------ references

// The colour indices of an indexed PNG of the runner (4 bits, no interlace).
function readIndexedPng(file) {
  const data = fs.readFileSync(file);
  let at = 8, pictureWidth = 0, pictureHeight = 0, depth = 0;
  const compressed = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      pictureWidth = body.readUInt32BE(0);
      pictureHeight = body.readUInt32BE(4);
      depth = body[8];
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = Math.ceil(pictureWidth * depth / 8);
  const bytesPerPixel = Math.max(1, depth / 8);
  const rows = [];
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < pictureHeight; y++) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const left = x >= bytesPerPixel ? row[x - bytesPerPixel] : 0;
      const up = previous[x];
      const upLeft = x >= bytesPerPixel ? previous[x - bytesPerPixel] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      row[x] = (row[x] + add) & 0xFF;
    }
    rows.push(row);
    previous = row;
  }
  const indices = new Uint8Array(pictureWidth * pictureHeight);
  for (let y = 0; y < pictureHeight; y++) {
    for (let x = 0; x < pictureWidth; x++) {
      indices[y * pictureWidth + x] = depth === 4 ? (rows[y][x >> 1] >> (x & 1 ? 0 : 4)) & 15 : rows[y][x];
    }
  }
  return indices;
}

// The picture the native runner shows at the end of a script (or after
// frame N with --frames N).
function nativePicture(name, scriptText, options) {
  const script = path.join(outDir, `${name}.script`);
  const png = path.join(outDir, `${name}.native.png`);
  fs.writeFileSync(script, scriptText);
  try {
    execFileSync(nativeReplay, [...options, '--script', script, '--shot', `end:${png}`], {stdio: 'ignore'});
  } catch (error) {
    // A script that ends in a key wait stops the runner with status 3; the
    // picture is written all the same.
  }
  return readIndexedPng(png);
}

// ------------------------------------------------------------ the page

// The program's picture as the page keeps it, as colour indices (the page
// paints the 16 default colours).
async function canvasPicture(page) {
  const rgba = await page.evaluate(() => {
    const canvas = kelmoranditePicture.source;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return text;
  });
  const indices = new Uint8Array(width * height);
  for (let i = 0; i < indices.length; i++) {
    const r = rgba.charCodeAt(3 * i), g = rgba.charCodeAt(3 * i + 1), b = rgba.charCodeAt(3 * i + 2);
    indices[i] = palette.findIndex(c => c[0] === r && c[1] === g && c[2] === b);
  }
  return indices;
}

// A picture as a PPM file, for a person to look at when a comparison fails.
function writePpm(file, indices) {
  const body = Buffer.alloc(width * height * 3);
  indices.forEach((index, i) => body.set(palette[index] || [255, 0, 255], 3 * i));
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6 ${width} ${height} 255\n`), body]));
}

// Compares, and on a difference leaves both pictures in OUTDIR.
function compared(name, same, actual, expected) {
  if (!same) {
    writePpm(path.join(outDir, `${name}.actual.ppm`), actual);
    writePpm(path.join(outDir, `${name}.expected.ppm`), expected);
  }
  return same;
}

function sameRows(a, b, firstRow, lastRow) {
  for (let i = firstRow * width; i < (lastRow + 1) * width; i++) if (a[i] !== b[i]) return false;
  return true;
}
const samePicture = (a, b) => sameRows(a, b, 0, height - 1);
const statusLine = (a, b) => sameRows(a, b, 0, 13);

async function waitFor(page, condition, what, timeout = 20000) {
  try {
    await page.waitForFunction(condition, {timeout, polling: 20});
    return true;
  } catch (error) {
    check(false, what, 'did not happen within ' + timeout / 1000 + ' s');
    return false;
  }
}

// The page's pictures counted: waits until `count` more have been shown.
async function waitForPictures(page, count) {
  const start = await page.evaluate(() => kelmorandite.pictures);
  await page.waitForFunction(n => kelmorandite.pictures >= n, {timeout: 20000, polling: 10}, start + count);
}

// Waits until the canvas shows what `matches` looks for; returns the last
// picture looked at.
async function waitForCanvas(page, matches, timeout = 10000) {
  const until = Date.now() + timeout;
  let picture = await canvasPicture(page);
  while (!matches(picture) && Date.now() < until) {
    await new Promise(resolve => setTimeout(resolve, 100));
    picture = await canvasPicture(page);
  }
  return picture;
}

async function shot(page, name) {
  await page.screenshot({path: path.join(outDir, `${name}.png`)});
}

// ------------------------------------------------------------ the server

// A folder served by Python's own server, with none of the site's headers.
function servePlainly(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
                         {stdio: ['ignore', 'pipe', 'ignore']});
    readline.createInterface({input: server.stdout}).once('line', line => {
      const port = /port (\d+)/.exec(line);
      if (port) resolve({server, address: `http://127.0.0.1:${port[1]}/`});
      else reject(new Error(`the plain server said: ${line}`));
    });
    server.once('error', reject);
  });
}

// The site as built, and beside it the golden scripts and a malformed one
// for the replay hook; a second copy lacks the .wasm.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelmorandite-site-'));
const served = path.join(work, 'site');
const broken = path.join(work, 'broken');
fs.cpSync(site, served, {recursive: true});
fs.cpSync(site, broken, {recursive: true});
fs.rmSync(path.join(broken, 'kelmorandite.wasm'));
fs.mkdirSync(path.join(served, 'golden'));
for (const file of fs.readdirSync(goldenDir)) {
  if (file.endsWith('.script')) fs.copyFileSync(path.join(goldenDir, file), path.join(served, 'golden', file));
}
fs.writeFileSync(path.join(served, 'golden', 'malformed.script'), '0 key space\n5 mouse 1 2\n');
// Names the file system has entries of its own for, and a byte-order mark.
for (const name of ['tmp', 'dev']) fs.writeFileSync(path.join(served, 'golden', name), '0 key space\n');
fs.writeFileSync(path.join(served, 'golden', 'marked.script'), '\uFEFF0 key space\n');

const {server, address} = await serve(served);
const {server: brokenServer, address: brokenAddress} = await serve(broken);
const browser = await launchBrowser(path.join(work, 'profile'));

// What each document (a frame's too) saw: refusals of its policy, the
// layout's shifts, the keys that reached it.
function watchDocument() {
  const watch = window.kelmoranditeWatch = {violations: [], layoutShift: 0, keys: 0};
  document.addEventListener('securitypolicyviolation', event => {
    watch.violations.push(`${event.effectiveDirective} ${event.blockedURI}`);
  });
  window.addEventListener('keydown', () => watch.keys++);
  try {
    new PerformanceObserver(list => {
      for (const entry of list.getEntries()) if (!entry.hadRecentInput) watch.layoutShift += entry.value;
    }).observe({type: 'layout-shift', buffered: true});
  } catch (error) {
    // No layout-shift entries in this browser.
  }
}

// The uncaught errors of every page, whatever ended it: there must be none.
const uncaught = [];

// Each page in a browser context of its own: no page sees another's offline
// copy. `prepare` runs before the navigation (request interception, ...).
async function openPage(query = '', base = address, prepare = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.consoleLines = [];
  page.uncaught = [];
  page.on('console', message => page.consoleLines.push(message.text()));
  page.on('pageerror', error => {
    page.uncaught.push(error.message);
    uncaught.push(`${query || '(no parameters)'}: ${error.name}: ${error.message}`);
  });
  page.close = () => context.close();
  await page.evaluateOnNewDocument(watchDocument);
  if (prepare) await prepare(page);
  await page.goto(base + query, {waitUntil: 'load'});
  return page;
}

// No uncaught error reached the console: the page's own ends are quiet ones.
function checkQuiet(page, what) {
  const loud = [...page.uncaught, ...page.consoleLines.filter(line => /Uncaught/.test(line))];
  check(loud.length === 0, `${what}: no uncaught error on the console`, loud.join(' | '));
}

async function panelText(page) {
  return page.evaluate(() => document.getElementById('panel').innerText);
}

// Requests answered by the test itself; every other one goes on.
async function answerRequests(page, answer) {
  await page.setRequestInterception(true);
  page.on('request', request => {
    if (request.isInterceptResolutionHandled()) return;
    const answered = answer(request);
    if (!answered) request.continue();
  });
}

try {
  // The help screen on load, exactly as the runner shows it.
  {
    const page = await openPage();
    if (await waitFor(page, () => kelmorandite.pictures >= 1, 'the first picture')) {
      await waitForPictures(page, 0);
      const help = nativePicture('help', '', []);
      const shownHelp = await canvasPicture(page);
      check(compared('help', samePicture(shownHelp, help), shownHelp, help), 'the help screen appears on load, pixel for pixel');
      const first = await page.evaluate(() => kelmorandite.firstPictureAt);
      console.log(`     first picture ${first.toFixed(1)} ms after the navigation began (the program's download included)`);
      const placed = await page.evaluate(() => {
        const canvas = document.getElementById('screen'), box = canvas.getBoundingClientRect();
        return {width: box.width, height: box.height, pixels: [canvas.width, canvas.height]};
      });
      check(placed.width === 1280 && placed.height === 960 && placed.pixels.join() === '1280,960',
            'the picture fills 1280 x 960 at 4:3, the canvas holding its device pixels', JSON.stringify(placed));
      const page0 = await page.evaluate(() => ({
        shift: kelmoranditeWatch.layoutShift, violations: kelmoranditeWatch.violations,
        description: document.querySelector('meta[name="description"]')?.content || '',
        loadingHidden: document.getElementById('loading').hidden,
      }));
      check(page0.shift <= 0.05, 'nothing on the page shifts as the program starts (layout shift at most 0.05)',
            page0.shift.toFixed(3));
      check(page0.violations.length === 0, 'the page keeps to the served Content-Security-Policy', page0.violations.join(', '));
      check(page0.description.length > 40 && page0.loadingHidden, 'the page has a description, and the loading line goes');

      // For a screen reader: the canvas has a role and a name, and the text
      // screen is in a live region beside it.
      const reader = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const region = document.getElementById('screen-text');
        return {role: canvas.getAttribute('role'), name: canvas.getAttribute('aria-label'),
                live: region.getAttribute('aria-live'), text: region.textContent};
      });
      check(reader.role === 'img' && /Kelmorandite/.test(reader.name) && reader.live === 'polite' &&
            reader.text.split('\n').length > 5, 'the canvas has a role and a name, and the help text is in a live region',
            JSON.stringify(reader.text.slice(0, 60)));

      // An unchanged screen is not painted again while it waits.
      const paints = await page.evaluate(async () => {
        const before = kelmorandite.paints;
        for (let frame = 0; frame < 30; frame++) await new Promise(resolve => requestAnimationFrame(resolve));
        return kelmorandite.paints - before;
      });
      check(paints === 0, 'the help screen, unchanged, is not painted again over 30 display frames', `${paints} paints`);

      // The browser's keys stay the browser's, and the program never sees them.
      const dispatchKeys = keys => page.evaluate(keys => keys.filter(([key, modifiers]) => {
        const event = new KeyboardEvent('keydown', {key, bubbles: true, cancelable: true, ...(modifiers || {})});
        return !document.body.dispatchEvent(event);
      }).map(([key, modifiers]) => `${Object.keys(modifiers || {}).join('+')} ${key}`), keys);
      const prevented = await dispatchKeys([
        ['F5'], ['F6'], ['F11'], ['F12'], ['Tab'], ['Tab', {shiftKey: true}], ['ArrowLeft', {altKey: true}],
        ['ArrowRight', {altKey: true}], ['=', {ctrlKey: true}], ['-', {ctrlKey: true}], ['0', {ctrlKey: true}],
      ]);
      check(prevented.length === 0, 'F5, F6, F11, F12, Tab, Alt+arrows and the zoom keys are left to the browser',
            prevented.join(', '));
      await new Promise(resolve => setTimeout(resolve, 200));
      const stillHelp = await canvasPicture(page);
      check(samePicture(stillHelp, help), 'and the program never sees them: it still waits on its help screen');
      // The picture first, then the buttons.
      await page.keyboard.press('Tab');
      await page.keyboard.press('Tab');
      await new Promise(resolve => setTimeout(resolve, 600));  // the bar's fade
      const focused = await page.evaluate(() => ({id: document.activeElement.id,
                                                  outline: getComputedStyle(document.activeElement).outlineStyle,
                                                  bar: getComputedStyle(document.getElementById('bar')).opacity}));
      check(focused.id === 'fullscreen' && focused.outline !== 'none' && focused.bar === '1',
            'Tab reaches the buttons, which show with a visible focus', JSON.stringify(focused));
      const buttonHeight = await page.evaluate(() => document.getElementById('fullscreen').getBoundingClientRect().height);
      check(buttonHeight >= 24, 'the buttons are at least 24 px tall', `${buttonHeight} px`);
      await page.evaluate(() => document.activeElement.blur());
      await shot(page, 'help-screen');
      // Alt and Ctrl with a letter reach the program, and the browser keeps
      // its action for them (its address bar, its menu, reload).
      const chords = await dispatchKeys([['d', {altKey: true}], ['f', {altKey: true}], ['r', {ctrlKey: true}]]);
      check(chords.length === 0, 'Alt+D, Alt+F and Ctrl+R keep the browser\'s action', chords.join(', '));

      // A key leads on: the banner, the mouse check and the intro.
      await page.keyboard.press('Space');
      await waitForPictures(page, 30);
      check(!samePicture(await canvasPicture(page), help), 'a key leads on from the help screen');
      await shot(page, 'intro');

      // F1 during the intro: the credits, then status 0.
      await page.keyboard.press('F1');
      if (await waitFor(page, () => kelmorandite.status !== null, 'the end of the run after F1', 30000)) {
        const status = await page.evaluate(() => kelmorandite.status);
        check(status === 0, 'F1 runs the credits and the page reports status 0', `status ${status}`);
        const panel = await panelText(page);
        const focus = await page.evaluate(() => document.activeElement.id);
        check(/status 0/.test(panel) && /Run again/.test(panel) && focus === 'again',
              'the page shows the status and "Run again", which has the focus', `the focus on "${focus}"`);
        checkQuiet(page, 'the end after F1');
        await shot(page, 'ended');
      }
      await page.close();
    }
  }

  // A tail is only ever the command tail: the replay hook's own words in it
  // switch no mode, and the help screen waits for its key as always.
  {
    const page = await openPage('?tail=--replay');
    if (await waitFor(page, () => kelmorandite.pictures >= 1, 'the help screen with ?tail=--replay')) {
      // The help screen is shown once and then waits without pictures.
      await new Promise(resolve => setTimeout(resolve, 200));
      const help = nativePicture('help', '', []);
      const shown = await canvasPicture(page);
      await page.keyboard.press('Space');
      await waitForPictures(page, 30);
      const state = await page.evaluate(() => ({status: kelmorandite.status, mode: kelmorandite.mode}));
      check(samePicture(shown, help) && state.status === null && state.mode === 'interactive',
            'a tail of "--replay" is the command tail: the page runs the program, not a replay',
            JSON.stringify(state));
    }
    await page.close();
  }

  // The viewer with ?tail=: the carpet, "+" the sphere, a drag turns it.
  {
    const page = await openPage('?tail=:');
    await waitFor(page, () => kelmorandite.pictures >= 1, 'the help screen with ?tail=:');
    await page.keyboard.press('Space');
    const carpet = nativePicture('carpet', '0 key space\n', ['--tail', ':', '--frames', '3']);
    const shownCarpet = await waitForCanvas(page, picture => statusLine(picture, carpet));
    check(compared('carpet', statusLine(shownCarpet, carpet), shownCarpet, carpet),
          'with ?tail=: the carpet shows (its status line as the runner shows it)');
    await shot(page, 'carpet');

    await page.keyboard.type('+');
    const sphere = nativePicture('sphere', '0 key space\n0 key +\n', ['--tail', ':', '--frames', '3']);
    const beforeDrag = await waitForCanvas(page, picture => statusLine(picture, sphere));
    check(statusLine(beforeDrag, sphere), '"+" shows the sphere');
    check(compared('sphere', samePicture(beforeDrag, sphere), beforeDrag, sphere),
          'the sphere, pixel for pixel as the runner shows it');
    const spoken = await page.evaluate(() => document.getElementById('screen-text').textContent);
    check(/Panning +- sphere/.test(spoken), 'the status line\'s mode and object are in the live region', spoken.trim());

    // A click takes the mouse; then a drag with the left button held.
    await page.mouse.move(640, 480);
    await page.mouse.down();
    await page.mouse.up();
    await waitForPictures(page, 3);
    const locked = await page.evaluate(() => document.pointerLockElement !== null);
    await page.mouse.down();
    for (let step = 1; step <= 10; step++) {
      await page.mouse.move(640 + 12 * step, 480 + 5 * step);
      await waitForPictures(page, 1);
    }
    await page.mouse.up();
    await waitForPictures(page, 3);
    const afterDrag = await canvasPicture(page);
    check(!samePicture(afterDrag, beforeDrag),
          'a drag with the left button held turns the sphere',
          locked ? 'with the pointer lock granted' : 'the pointer lock refused: through the page\'s own mouse events');
    await shot(page, 'sphere-turned');

    // The page follows a resize: 1000 x 800 holds the largest 4:3 rectangle,
    // 1000 x 750 (the pixel ratios are scaling_test.mjs's).
    await page.setViewport({width: 1000, height: 800, deviceScaleFactor: 1});
    await waitForPictures(page, 3);
    const resized = await page.evaluate(() => {
      const canvas = document.getElementById('screen'), box = canvas.getBoundingClientRect();
      return [box.left, box.top, box.width, box.height, canvas.width, canvas.height];
    });
    check(JSON.stringify(resized) === JSON.stringify([0, 25, 1000, 750, 1000, 750]),
          'after a resize to 1000 x 800: 1000 x 750, centred, the canvas holding its device pixels', JSON.stringify(resized));
    await page.setViewport({width: 1280, height: 960, deviceScaleFactor: 1});
    await waitForPictures(page, 3);

    // Save picture: a PNG of the shown picture at 4:3, twice 640 x 480 here.
    const downloads = path.join(work, 'downloads');
    fs.mkdirSync(downloads);
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior',
                       {behavior: 'allow', downloadPath: downloads, browserContextId: page.browserContext().id});
    await page.evaluate(() => document.getElementById('save').click());
    const saved = path.join(downloads, 'kelmorandite.png');
    for (let wait = 0; wait < 50 && !fs.existsSync(saved); wait++) await new Promise(r => setTimeout(r, 100));
    if (fs.existsSync(saved)) {
      const png = fs.readFileSync(saved);
      check(png.readUInt32BE(16) === 1280 && png.readUInt32BE(20) === 960, '"Save picture" downloads a PNG at 4:3',
            `${png.readUInt32BE(16)} x ${png.readUInt32BE(20)}`);
    } else {
      check(false, '"Save picture" downloads a PNG at 4:3', 'no file came');
    }

    // Fullscreen: Alt+Enter on and off (the program never sees it), and the button.
    const fullscreen = () => page.evaluate(() => document.fullscreenElement !== null);
    const altEnter = async () => {
      await page.keyboard.down('Alt');
      await page.keyboard.press('Enter');
      await page.keyboard.up('Alt');
      await new Promise(resolve => setTimeout(resolve, 300));
    };
    await altEnter();
    const onByKey = await fullscreen();
    await altEnter();
    const offByKey = !(await fullscreen());
    await page.click('#fullscreen');
    await new Promise(resolve => setTimeout(resolve, 300));
    const onByButton = await fullscreen();
    await page.evaluate(() => document.exitFullscreen());
    check(onByKey && offByKey && onByButton, 'Alt+Enter turns fullscreen on and off, and so does the button');

    // The pictures a second, by the page's clock.
    const rate = await page.evaluate(async () => {
      const first = kelmorandite.pictures, start = performance.now();
      await new Promise(resolve => setTimeout(resolve, 1000));
      return (kelmorandite.pictures - first) * 1000 / (performance.now() - start);
    });
    console.log(`     ${rate.toFixed(1)} pictures a second`);
    await page.close();
  }

  // The replay hook: the same per-frame hashes as the native runner.
  for (const [name, query] of [['every-mouse-mode-changes-the-view', '&tail=:&frames=24'], ['credits-follow-f1', '']]) {
    const page = await openPage(`?script=golden/${name}.script${query}`);
    if (await waitFor(page, () => kelmorandite.status !== null, `the replay of ${name}`, 60000)) {
      const result = await page.evaluate(() => ({status: kelmorandite.status, hashes: kelmorandite.hashes}));
      const expected = fs.readFileSync(path.join(goldenDir, `${name}.hashes`), 'utf8');
      check(result.status === 0 && result.hashes === expected, `the replay hook gives the golden hashes of ${name}`,
            `status ${result.status}, ${expected.split('\n').length - 2} frames`);
    }
    await page.close();
  }

  // The program's frame work in the browser: the carpet, no outputs.
  {
    const frames = 2000;
    const page = await openPage(`?script=golden/viewer-shows-the-carpet.script&tail=:&frames=${frames}`);
    if (await waitFor(page, () => kelmorandite.frameWork !== null, 'the carpet replay for the frame work', 60000)) {
      const work = await page.evaluate(() => kelmorandite.frameWork);
      // The native runner's best of three, the same run.
      let nativeMs = Infinity;
      for (let run = 0; run < 3; run++) {
        const start = process.hrtime.bigint();
        execFileSync(nativeReplay, ['--tail', ':', '--frames', String(frames), '--script',
                                    path.join(goldenDir, 'viewer-shows-the-carpet.script')]);
        nativeMs = Math.min(nativeMs, Number(process.hrtime.bigint() - start) / 1e6);
      }
      const browserPerFrame = work.workMs / work.pageCopies * 1000, nativePerFrame = nativeMs / frames * 1000;
      console.log(`     frame work, carpet: ${browserPerFrame.toFixed(1)} µs in the browser, ` +
                  `${nativePerFrame.toFixed(1)} µs native (${(browserPerFrame / nativePerFrame).toFixed(2)} x)`);
    }
    await page.close();
  }

  // Embedded in a page of another site: a click on the picture gives the
  // frame the keyboard as well as the mouse; a frame that may not go
  // fullscreen shows no button for it; a sandbox without the site's own
  // origin says why nothing runs.
  {
    // Another origin on this machine (a site on the Internet may not frame
    // one on the loopback), served plainly, without the site's policy.
    const embedderFolder = path.join(work, 'embedder');
    fs.mkdirSync(embedderFolder);
    const hostPage = `<!doctype html><title>A page with Kelmorandite in it</title><body style="margin:0">
<iframe id="allowed" src="${address}" width="700" height="540" allow="fullscreen; gamepad" title="Kelmorandite"></iframe>
<iframe id="plain" src="${address}" width="300" height="240" title="Kelmorandite, no fullscreen"></iframe>
<iframe id="sandboxed" src="${address}" width="300" height="240" sandbox="allow-scripts" title="Kelmorandite, sandboxed"></iframe>
<script>window.hostKeys = 0; window.addEventListener('keydown', () => window.hostKeys++);</script>`;
    fs.writeFileSync(path.join(embedderFolder, 'embed.html'), hostPage);
    const embedder = await servePlainly(embedderFolder);
    const page = await openPage('embed.html', embedder.address);
    const frameOf = async id => (await page.$(`#${id}`)).contentFrame();
    const [allowed, plain, sandboxed] = [await frameOf('allowed'), await frameOf('plain'), await frameOf('sandboxed')];
    const ready = async frame => {
      try {
        await frame.waitForFunction(() => window.kelmorandite && kelmorandite.pictures >= 1, {timeout: 20000, polling: 50});
        return true;
      } catch (error) {
        return false;
      }
    };
    if (await ready(allowed)) {
      const box = await (await allowed.$('#screen')).boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await page.keyboard.press('Space');
      let led = false;
      try {
        await allowed.waitForFunction(() => kelmorandite.pictures > 5, {timeout: 10000, polling: 50});
        led = true;
      } catch (error) {
        led = false;
      }
      const focus = await allowed.evaluate(() => ({hasFocus: document.hasFocus(), active: document.activeElement.id}));
      const hostKeys = await page.evaluate(() => window.hostKeys);
      check(led && focus.hasFocus && focus.active === 'screen' && hostKeys === 0,
            'in a frame of another site a click on the picture gives the frame the keys', JSON.stringify({led, ...focus, hostKeys}));
      const shown = await allowed.evaluate(() => !document.getElementById('fullscreen').hidden);
      const hidden = await plain.evaluate(() => document.getElementById('fullscreen').hidden);
      check(shown && hidden, 'the Fullscreen button shows only in a frame allowed to go fullscreen');
    } else {
      check(false, 'the page in a frame of another site starts');
    }
    try {
      await sandboxed.waitForFunction(() => window.kelmorandite && kelmorandite.status !== null, {timeout: 10000, polling: 50});
      const text = await sandboxed.evaluate(() => document.getElementById('panel').innerText);
      check(/sandboxed without allow-same-origin/.test(text), 'a frame sandboxed without the site\'s origin says why nothing runs');
    } catch (error) {
      check(false, 'a frame sandboxed without the site\'s origin says why nothing runs', 'no message');
    }
    await shot(page, 'embedded');
    await page.close();
    embedder.server.kill();
  }

  // Every way the start can fail is told on the page: what happened, what to do.
  {
    const wasm = fs.readFileSync(path.join(site, 'kelmorandite.wasm'));
    const onlyFor = (suffix, act) => request => {
      if (!request.url().split('?')[0].endsWith(suffix)) return false;
      act(request);
      return true;
    };
    const answering = answer => page => answerRequests(page, answer);
    const failures = [
      ['the .wasm is missing (404)', brokenAddress, null, /server answered 404/],
      ['the .wasm\'s download fails', address, answering(onlyFor('kelmorandite.wasm', request => request.abort('failed'))),
       /network failed/],
      ['the .wasm is refused (not WebAssembly)', address, answering(onlyFor('kelmorandite.wasm', request =>
        request.respond({status: 200, contentType: 'application/wasm', body: 'not a program'}))), /refused to run/],
      ['the policy forbids WebAssembly', address, answering(onlyFor('/', request =>
        request.respond({status: 200, contentType: 'text/html', headers: {'Content-Security-Policy': "default-src 'self'"},
                         body: fs.readFileSync(path.join(site, 'index.html'))}))),
       /Content-Security-Policy does not allow WebAssembly/],
      ['kelmorandite.js is missing', address, answering(onlyFor('kelmorandite.js', request => request.abort('failed'))),
       /kelmorandite\.js is missing or unreachable/],
      ['the browser has no WebAssembly', address, page => page.evaluateOnNewDocument(() => { delete window.WebAssembly; }),
       /no WebAssembly/],
    ];
    for (const [what, base, setUp, expected] of failures) {
      const page = await openPage('', base, setUp);
      if (await waitFor(page, () => kelmorandite.status !== null, `the message when ${what}`)) {
        const text = await panelText(page);
        check(expected.test(text), `when ${what} the page says so`, text.split('\n')[0]);
        checkQuiet(page, `when ${what}`);
      }
      await page.close();
    }
    {
      const page = await openPage('', 'file://' + path.join(served, 'index.html'));
      const text = await panelText(page);
      check(/cannot run from a file on disk/.test(text), 'opened as a file, the page says to serve it', text.split('\n')[0]);
      await page.close();
    }
    {
      const page = await openPage('', brokenAddress, async page => page.setJavaScriptEnabled(false));
      const text = await page.evaluate(() => document.body.innerText);
      check(/needs JavaScript/.test(text) && !/Loading/.test(text), 'without JavaScript the page says it needs it',
            text.trim().split('\n')[0]);
      await page.close();
    }
    {
      // The demo is motion: with reduced motion asked for, the page says so
      // over the help screen until the visitor starts it.
      const page = await openPage('', address, page => page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]));
      await waitFor(page, () => kelmorandite.pictures >= 1, 'the help screen with reduced motion');
      const shown = await page.evaluate(() => getComputedStyle(document.getElementById('motion-note')).display !== 'none');
      await page.keyboard.press('Space');
      const gone = await page.evaluate(() => getComputedStyle(document.getElementById('motion-note')).display === 'none');
      check(shown && gone, 'with reduced motion asked for, the page says the demo is motion until it starts');
      await page.close();
    }
    {
      // Served as any type, the program runs, and the toolchain says nothing to the visitor.
      const page = await openPage('?tail=:', address, page => answerRequests(page, onlyFor('kelmorandite.wasm', request =>
        request.respond({status: 200, contentType: 'application/octet-stream', body: wasm}))));
      if (await waitFor(page, () => kelmorandite.pictures >= 1, 'the help screen with the .wasm as octet-stream')) {
        await page.keyboard.press('Space');
        await waitForPictures(page, 10);
        await page.keyboard.press('F1');
        if (await waitFor(page, () => kelmorandite.status !== null, 'the end with the .wasm as octet-stream')) {
          const text = await panelText(page);
          check(/status 0/.test(text) && !/wasm|streaming|instantiat/i.test(text),
                'a .wasm served as octet-stream runs, and no loader message reaches the visitor', text.split('\n')[0]);
        }
      }
      await page.close();
    }
  }

  // The loading line from the first paint, then with the program's bytes as
  // they arrive on a slow line (400 kbit/s).
  {
    let release = null;
    const page = await openPage('', address, page => answerRequests(page, request => {
      if (!request.url().endsWith('kelmorandite.wasm')) return false;
      release = () => request.continue();
      return true;
    }));
    const line = await page.evaluate(() => document.getElementById('progress').textContent);
    check(/Loading Kelmorandite/.test(line), 'a loading line shows before the program has come', line);
    if (release) release();
    await waitFor(page, () => kelmorandite.pictures >= 1, 'the help screen after the held download');
    await page.close();
  }
  {
    const page = await openPage('', address, async page => {
      const session = await page.createCDPSession();
      await session.send('Network.enable');
      await session.send('Network.emulateNetworkConditions',
                         {offline: false, latency: 20, downloadThroughput: 400e3 / 8, uploadThroughput: 400e3 / 8});
    });
    const counted = await waitFor(page, () => /Loading Kelmorandite: [1-9]\d* (of \d+ )?KB/.test(
      document.getElementById('progress').textContent) && !document.getElementById('loading').hidden,
                                  'the loading line counting the program\'s bytes', 30000);
    if (counted) check(true, 'on a slow line the loading line counts the program\'s bytes as they come');
    await page.close();
  }

  // Installable, and offline after the first visit: the manifest, and the
  // help screen from the site's copy with the server gone.
  {
    const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
    const sizes = manifest.icons.map(icon => icon.sizes).sort().join(' ');
    check(manifest.name === 'Kelmorandite' && manifest.display === 'fullscreen' && manifest.orientation === 'landscape' &&
          sizes === '192x192 512x512' && manifest.icons.every(icon => fs.existsSync(path.join(site, icon.src))),
          'the manifest names the app, its icons 192 and 512, fullscreen and landscape');
    const offlineSite = path.join(work, 'offline');
    fs.cpSync(site, offlineSite, {recursive: true});
    const {server: offlineServer, address: offlineAddress} = await serve(offlineSite);
    const page = await openPage('', offlineAddress);
    const copied = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      for (let wait = 0; wait < 100 && !navigator.serviceWorker.controller; wait++) {
        await new Promise(resolve => setTimeout(resolve, 50));
      }
      return navigator.serviceWorker.controller !== null;
    });
    offlineServer.kill();
    await new Promise(resolve => offlineServer.once('exit', resolve));
    await page.reload({waitUntil: 'load'});
    const help = nativePicture('help', '', []);
    if (await waitFor(page, () => kelmorandite.pictures >= 1, 'the help screen offline')) {
      const shownHelp = await canvasPicture(page);
      check(copied && samePicture(shownHelp, help), 'with the server gone, a reload shows the help screen from the site\'s copy');
    }
    await page.close();
  }

  // The replay hook's bad input: each gets one plain message, or its note.
  {
    const page = await openPage('?script=golden/malformed.script');
    if (await waitFor(page, () => kelmorandite.status !== null, 'the end of the malformed replay')) {
      const result = await page.evaluate(() => ({status: kelmorandite.status, errors: kelmorandite.errors.join('\n'),
                                                 panel: document.getElementById('panel').innerText}));
      check(result.status === 2 && /malformed\.script, line 2: /.test(result.errors) && /line 2/.test(result.panel),
            'a malformed replay script is refused with the runner\'s message naming the line', result.errors);
    }
    await page.close();
  }
  for (const [what, query, expected] of [
    ['from another site', `?script=${encodeURIComponent(brokenAddress + 'golden/x.script')}`, /must come from this site/],
    ['in a data: address', `?script=${encodeURIComponent('data:text/plain,0 key space')}`, /must come from this site/],
    ['that is not there', '?script=nothere.script', /^The replay script "nothere\.script" could not be fetched: the server answered 404/],
  ]) {
    const page = await openPage(query);
    if (await waitFor(page, () => kelmorandite.status !== null, `the refusal of a script ${what}`)) {
      const result = await page.evaluate(() => ({status: kelmorandite.status, text: document.getElementById('message').innerText}));
      check(result.status === 2 && expected.test(result.text) && result.text.split('\n').length === 1 && !/\/replay/.test(result.text),
            `a replay script ${what} gets one plain message`, result.text);
    }
    await page.close();
  }
  {
    // A script at ".." is what the server answers there, refused by its
    // first line, and the file system is never in the way.
    const page = await openPage('?script=..');
    if (await waitFor(page, () => kelmorandite.status !== null, 'the end of the replay of ?script=..')) {
      const result = await page.evaluate(() => ({status: kelmorandite.status, errors: kelmorandite.errors.join('\n')}));
      check(result.status === 2 && /line 1: expected a frame number/.test(result.errors) && !/FS error/.test(result.errors),
            'a script at ".." is fetched and refused by its first line', result.errors);
    }
    await page.close();
  }
  for (const [what, name] of [['named "tmp"', 'tmp'], ['named "dev"', 'dev'], ['with a byte-order mark', 'marked.script']]) {
    const page = await openPage(`?script=golden/${name}&tail=:&frames=3`);
    if (await waitFor(page, () => kelmorandite.status !== null, `the replay of a script ${what}`)) {
      const result = await page.evaluate(() => ({status: kelmorandite.status, errors: kelmorandite.errors.join(' ')}));
      check(result.status === 0, `a replay script ${what} runs`, `status ${result.status} ${result.errors}`);
      checkQuiet(page, `the replay of a script ${what}`);
    }
    await page.close();
  }
  {
    // Run again fetches the script afresh: a mended script runs.
    fs.writeFileSync(path.join(served, 'golden', 'mended.script'), '0 key space\n5 mouse 1 2\n');
    const page = await openPage('?script=golden/mended.script&tail=:&frames=3');
    await waitFor(page, () => kelmorandite.status === 2, 'the refusal before the mend');
    fs.writeFileSync(path.join(served, 'golden', 'mended.script'), '0 key space\n');
    await page.click('#again');
    await page.waitForNavigation({waitUntil: 'load'}).catch(() => {});
    if (await waitFor(page, () => kelmorandite.status !== null, 'the replay after Run again')) {
      check(await page.evaluate(() => kelmorandite.status) === 0, 'Run again fetches the replay script afresh');
    }
    await page.close();
  }
  for (const [query, expected] of [
    ['?colour=green', /"colour" is not one of/],
    ['?script=', /"script" is empty; ignored/],
    ['?frames=3&nomouse', /"frames" is for a replay.*ignored/],
  ]) {
    const page = await openPage(query);
    await waitFor(page, () => kelmorandite.pictures >= 1, `the help screen with ${query}`);
    check(page.consoleLines.some(line => expected.test(line)), `the address ${query} runs the program with a note in the console`);
    await page.close();
  }

  check(uncaught.length === 0, 'no page ends with an uncaught error in the console', uncaught.join('; '));

  // A video of the native runner plays in the browser to its end: its MP4,
  // written in fragments, is whole to the player.
  {
    const video = path.join(served, 'run.mp4');
    let made = '';
    try {
      execFileSync(nativeReplay, ['--tail', ':', '--script', path.join(goldenDir, 'viewer-shows-the-carpet.script'),
                                  '--frames', '600', '--video', video, '--video-size', '640x480'], {stdio: 'pipe'});
    } catch (error) {
      made = `the native runner made no video: ${error.stderr}`;
    }
    const page = await openPage();
    const played = made ? {error: made} : await page.evaluate(async () => {
      const player = document.createElement('video');
      player.muted = true;
      player.src = 'run.mp4';
      await new Promise((loaded, failed) => {
        player.onloadedmetadata = loaded;
        player.onerror = () => failed(new Error(`media error ${player.error && player.error.code}`));
      });
      const duration = player.duration;
      player.playbackRate = 16;
      await player.play();
      await new Promise(ended => { player.onended = ended; setTimeout(ended, 10000); });
      return {duration, ended: player.ended, at: player.currentTime};
    }).catch(error => ({error: error.message}));
    check(played.duration === 10 && played.ended && played.at >= 10,
          'an MP4 of the runner, 600 frames in fragments, plays in the browser to its end', JSON.stringify(played));
    await page.close();
  }

  // The site's size.
  let bytes = 0;
  for (const file of fs.readdirSync(site)) bytes += fs.statSync(path.join(site, file)).size;
  check(bytes <= 400 * 1024, 'the site is at most 400 KB', `${(bytes / 1024).toFixed(1)} KB`);
} finally {
  await browser.close();
  server.kill();
  brokenServer.kill();
  fs.rmSync(work, {recursive: true, force: true});
}
console.log(failures() === 0 ? 'ok: the page in the browser' : `${failures()} check(s) failed`);
process.exit(failures() === 0 ? 0 : 1);
