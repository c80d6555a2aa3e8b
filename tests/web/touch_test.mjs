// The site on a phone: Debian's chromium, headless, at 390 x 844 CSS pixels
// with a pixel ratio of 3 and a touch screen, driven by puppeteer-core's
// touchscreen and CDP's Input.dispatchTouchEvent for several fingers.
//   node touch_test.mjs SITE NATIVE-REPLAY OUTDIR SHOTDIR
// A tap starts the demo and ends the intro; one finger turns, two turn the
// other way, a pinch zooms, Pan and three fingers pan; "+" and "-" switch
// objects; the recording saved mid-run replays through the native runner to
// the picture the page showed, and the whole session's recording gives the
// same hashes frame for frame in the page's replay hook as in the native
// runner; F1 quits through the credits. Screenshots go to SHOTDIR.

import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [site, nativeReplay, outDir, shotDir] = process.argv.slice(2);
if (!shotDir) {
  console.error('usage: node touch_test.mjs SITE NATIVE-REPLAY OUTDIR SHOTDIR');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});
fs.mkdirSync(shotDir, {recursive: true});

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
}
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

const palette = [
  0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
];

// The colour indices of the runner's indexed PNG (4 bits a pixel).
function readIndexedPng(file) {
  const data = fs.readFileSync(file);
  let at = 8, width = 0, height = 0;
  const compressed = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    if (type === 'IHDR') [width, height] = [data.readUInt32BE(at + 8), data.readUInt32BE(at + 12)];
    if (type === 'IDAT') compressed.push(data.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = Math.ceil(width / 2);
  const paeth = (a, b, c) => {
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  };
  const indices = new Uint8Array(width * height);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const left = x > 0 ? row[x - 1] : 0, up = previous[x], upLeft = x > 0 ? previous[x - 1] : 0;
      row[x] = (row[x] + [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter]) & 0xFF;
    }
    for (let x = 0; x < width; x++) indices[y * width + x] = (row[x >> 1] >> (x & 1 ? 0 : 4)) & 15;
    previous = row;
  }
  return indices;
}

function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [process.env.KEL_SERVE_SITE, folder, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
    readline.createInterface({input: server.stdout}).once('line', address => resolve({server, address}));
    server.once('error', reject);
  });
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelmorandite-touch-'));
const served = path.join(work, 'site');
fs.cpSync(site, served, {recursive: true});
const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);
const {server, address} = await serve(served);
const browser = await puppeteer.launch({
  executablePath: process.env.KEL_CHROMIUM || '/usr/bin/chromium',
  headless: 'new',
  args: ['--headless=new', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
         '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         `--user-data-dir=${path.join(work, 'profile')}`],
});
const portrait = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const landscape = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true};

async function waitForPictures(page, count) {
  const start = await page.evaluate(() => kelmorandite.pictures);
  await page.waitForFunction(n => kelmorandite.pictures >= n, {timeout: 20000, polling: 10}, start + count);
}

// The program's picture as the page keeps it, as colour indices, and the
// page copies of the picture on it.
async function shownPicture(page) {
  const shown = await page.evaluate(() => {
    const canvas = kelmoranditePicture.source;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = [];
    for (let i = 0; i < data.length; i += 4) rgb.push((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return {rgb, pageCopies: kelmorandite.pageCopies};
  });
  return {indices: Uint8Array.from(shown.rgb, colour => palette.indexOf(colour)), pageCopies: shown.pageCopies};
}

const same = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);

async function downloaded(name) {
  const file = path.join(downloads, name);
  for (let wait = 0; wait < 50 && !fs.existsSync(file); wait++) await sleep(100);
  if (!fs.existsSync(file)) return '';
  const text = fs.readFileSync(file, 'utf8');
  fs.rmSync(file);
  return text;
}

// Fingers through CDP: each step moves every finger by its own offset, a
// picture apart, so that the motion comes over several of the program's
// reads; `held` runs before the fingers are lifted.
async function drag(page, cdp, fingers, offsets, held = async () => {}, steps = 8) {
  const at = step => fingers.map(([x, y], id) => ({x: x + offsets[id][0] * step / steps,
                                                   y: y + offsets[id][1] * step / steps, id}));
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: at(0)});
  for (let step = 1; step <= steps; step++) {
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: at(step)});
    await waitForPictures(page, 1);
  }
  await held();
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await waitForPictures(page, 3);
}

const shot = (page, name) => page.screenshot({path: path.join(shotDir, `${name}.png`)});

try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const uncaught = [];
  page.on('pageerror', error => uncaught.push(error.message));
  await page.setViewport(portrait);
  // The lock a phone's browser may refuse: asked for, refused, nothing said.
  await page.evaluateOnNewDocument(() => {
    screen.orientation.lock = orientation => {
      window.lockAsked = orientation;
      return Promise.reject(new DOMException('refused here', 'NotSupportedError'));
    };
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads,
                                                 browserContextId: context.id});
  await page.goto(address, {waitUntil: 'load'});
  await page.waitForFunction(() => kelmorandite.pictures >= 1, {timeout: 20000});

  const start = await page.evaluate(() => ({
    hint: getComputedStyle(document.getElementById('hint')).display !== 'none' &&
          document.getElementById('hint').textContent,
    bar: getComputedStyle(document.getElementById('next')).display,
    touchAction: getComputedStyle(document.getElementById('screen')).touchAction,
  }));
  check(start.hint === 'tap to start' && start.bar === 'none' && start.touchAction === 'none',
        'a phone is told "tap to start", no touch bar yet, and the picture takes the fingers', JSON.stringify(start));
  await shot(page, 'touch-portrait-help');

  // A tap ends the help screen, a second one the intro.
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
  });
  const middle = [box.left + box.width / 2, box.top + box.height / 2];
  await page.touchscreen.tap(...middle);
  await waitForPictures(page, 20);
  const afterTap = await page.evaluate(() => ({pictures: kelmorandite.pictures, hint: document.getElementById('hint').hidden,
                                               touch: document.documentElement.classList.contains('touch')}));
  check(afterTap.pictures > 20 && afterTap.hint && afterTap.touch,
        'a tap starts the demo, the hint goes and the touch bar comes', JSON.stringify(afterTap));
  await page.touchscreen.tap(...middle);
  await page.waitForFunction(() => /carpet/.test(kelmorandite.screenText), {timeout: 10000});
  check(true, 'a tap ends the intro: the carpet');

  const bar = await page.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    const buttons = [...document.querySelectorAll('#bar button')].filter(b => getComputedStyle(b).display !== 'none');
    return {place: document.getElementById('bar').dataset.place, screenBottom: screen.bottom,
            labels: buttons.map(b => b.textContent),
            smallest: Math.min(...buttons.map(b => Math.min(b.offsetWidth, b.offsetHeight))),
            top: Math.min(...buttons.map(b => b.getBoundingClientRect().top)),
            bottom: Math.max(...buttons.map(b => b.getBoundingClientRect().bottom))};
  });
  check(bar.labels.join('|') === '+|-|F1|Pan|Fullscreen|Save picture|Save recording' && bar.smallest >= 44,
        'the touch bar: +, -, F1, Pan, Fullscreen, Save picture, Save recording, each at least 44 x 44',
        `${bar.labels.join(', ')}; smallest ${bar.smallest} px`);
  check(bar.place === 'under' && bar.top >= bar.screenBottom - 0.5 && bar.bottom <= portrait.height,
        'in portrait the bar sits under the picture', JSON.stringify(bar));
  await shot(page, 'touch-bar');

  // A tap in the viewer is no key; then the gestures on the carpet.
  await page.touchscreen.tap(...middle);
  await waitForPictures(page, 3);
  const [x, y] = middle;
  await drag(page, cdp, [[x - 60, y]], [[120, 30]]);
  const modeHeld = async name => {
    const mode = await page.evaluate(() => kelmorandite.screenText.split('\n')[0]);
    await shot(page, name);
    return mode;
  };
  let twoFingers = '', pinch = '';
  await drag(page, cdp, [[x - 40, y - 20], [x + 40, y - 20]], [[60, 40], [60, 40]],
             async () => { twoFingers = await modeHeld('touch-two-finger-turn'); });
  await drag(page, cdp, [[x - 30, y], [x + 30, y]], [[-50, 0], [50, 0]],
             async () => { pinch = await modeHeld('touch-pinch'); });
  check(/Rotating Y,Z/.test(twoFingers) && /Zooming/.test(pinch),
        'while held, two fingers turn about Y and Z and a pinch zooms, as the status line says', `${twoFingers} / ${pinch}`);
  await drag(page, cdp, [[x - 50, y - 30], [x + 50, y - 30], [x, y + 30]], [[40, 20], [40, 20], [40, 20]]);
  await page.tap('#pan');
  await drag(page, cdp, [[x, y]], [[-60, -30]]);
  await page.tap('#pan');

  // Saved mid-run, the recording replays to the picture then shown.
  const live = await page.evaluate(() => {
    const canvas = kelmoranditePicture.source;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = [];
    for (let i = 0; i < data.length; i += 4) rgb.push((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    const pageCopies = kelmorandite.pageCopies;
    document.getElementById('save-recording').click();
    return {rgb, pageCopies};
  });
  const midRun = await downloaded('kelmorandite.script');
  const midScript = path.join(outDir, 'touch-mid-run.script');
  fs.writeFileSync(midScript, midRun);
  const buttonsUsed = new Set(midRun.split('\n').filter(line => / mouse /.test(line))
    .filter(line => !/ 0 0 \d$/.test(line)).map(line => Number(line.split(' ').pop())));
  const keys = midRun.split('\n').filter(line => / key /.test(line));
  check(keys.length === 2 && keys[0] === '0 key space' && / key space$/.test(keys[1]),
        'the two taps that started the demo are keys, the tap in the viewer none', keys.join(', '));
  check(buttonsUsed.has(1) && buttonsUsed.has(2) && buttonsUsed.has(4) && buttonsUsed.has(0),
        'the recording has motion with the left (one finger), right (two), middle (pinch) and no button (pan)',
        [...buttonsUsed].join(' '));
  const livePng = path.join(outDir, 'touch-mid-run.native.png');
  const stateFile = path.join(outDir, 'touch-mid-run.state');
  try {
    execFileSync(nativeReplay, ['--script', midScript, '--frames', String(live.pageCopies), '--shot', `end:${livePng}`,
                                '--state', stateFile], {stdio: 'pipe'});
    const native = readIndexedPng(livePng);
    const shownLive = Uint8Array.from(live.rgb, colour => palette.indexOf(colour));
    check(same(native, shownLive), `the recording saved at frame ${live.pageCopies} replays natively to the picture the page showed`);
    const states = fs.readFileSync(stateFile, 'utf8').trim().split('\n');
    const value = (line, name) => Number(new RegExp(`${name}=(\\S+)`).exec(line)[1]);
    const moved = ['viewAngle1', 'viewAngle2', 'viewAngle3', 'distance', 'offsetX', 'offsetY']
      .filter(name => value(states[0], name) === value(states.at(-1), name));
    check(moved.length === 0, 'the gestures turned the carpet about all three angles, zoomed and panned it',
          moved.length ? `unchanged: ${moved.join(', ')}` : states.at(-1).slice(0, 120));
  } catch (error) {
    check(false, 'the recording saved mid-run replays through the native runner', String(error.stderr || error));
  }

  // "+" the sphere, "-" back to the carpet.
  await page.tap('#next');
  await page.waitForFunction(() => /sphere/.test(kelmorandite.screenText), {timeout: 5000}).catch(() => {});
  const afterNext = await page.evaluate(() => kelmorandite.screenText);
  await page.tap('#previous');
  await page.waitForFunction(() => /carpet/.test(kelmorandite.screenText), {timeout: 5000}).catch(() => {});
  const afterPrevious = await page.evaluate(() => kelmorandite.screenText);
  check(/sphere/.test(afterNext) && /carpet/.test(afterPrevious), '"+" shows the sphere and "-" the carpet again');

  // Landscape: the bar beside the picture, or over its edge where there is no room.
  await page.setViewport(landscape);
  await waitForPictures(page, 5);
  const sideways = await page.evaluate(() => {
    const buttons = [...document.querySelectorAll('#bar button')].filter(b => getComputedStyle(b).display !== 'none');
    return {place: document.getElementById('bar').dataset.place,
            inside: buttons.every(b => { const r = b.getBoundingClientRect();
                                          return r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight; }),
            smallest: Math.min(...buttons.map(b => Math.min(b.offsetWidth, b.offsetHeight)))};
  });
  check(['beside', 'over'].includes(sideways.place) && sideways.inside && sideways.smallest >= 44,
        'in landscape the whole bar is on the screen, beside the picture or over its edge', JSON.stringify(sideways));
  await shot(page, 'touch-landscape');
  await page.tap('#fullscreen');
  await sleep(300);
  const fullscreen = await page.evaluate(() => ({on: document.fullscreenElement !== null, lock: window.lockAsked}));
  await page.evaluate(() => document.exitFullscreen().catch(() => {}));
  await sleep(200);
  check(fullscreen.on && fullscreen.lock === 'landscape',
        'fullscreen on the phone asks for landscape, and a refusal is silent', JSON.stringify(fullscreen));

  // F1: the credits, a tap ends them, and the run ends with status 0.
  const quitAt = Date.now();
  await page.tap('#quit');
  await waitForPictures(page, 30);
  await page.touchscreen.tap(landscape.width / 2, landscape.height / 2);
  await page.waitForFunction(() => kelmorandite.status !== null, {timeout: 20000}).catch(() => {});
  const status = await page.evaluate(() => kelmorandite.status);
  const creditsMs = Date.now() - quitAt;
  // The credits alone last 7.8 s.
  check(status === 0 && creditsMs < 5000, 'F1 quits through the credits, a tap ends them early, status 0',
        `status ${status} after ${creditsMs} ms`);
  await page.evaluate(() => document.getElementById('save-recording').click());
  const session = await downloaded('kelmorandite.script');
  fs.writeFileSync(path.join(served, 'touch-session.script'), session);
  fs.writeFileSync(path.join(outDir, 'touch-session.script'), session);
  check(uncaught.length === 0, 'no uncaught error on the phone', uncaught.join(' | '));
  await context.close();

  // A desktop is told its own way to start, and a mouse brings no touch bar.
  const desktopContext = await browser.createBrowserContext();
  const desktop = await desktopContext.newPage();
  await desktop.setViewport({width: 1280, height: 960});
  await desktop.goto(address, {waitUntil: 'load'});
  await desktop.waitForFunction(() => kelmorandite.pictures >= 1, {timeout: 20000});
  const desktopHint = await desktop.evaluate(() => getComputedStyle(document.getElementById('hint')).display !== 'none' &&
                                                    document.getElementById('hint').textContent);
  await desktop.mouse.click(640, 480);
  await desktop.keyboard.press('Space');
  await waitForPictures(desktop, 10);
  const afterMouse = await desktop.evaluate(() => ({hint: document.getElementById('hint').hidden,
                                                    touch: document.documentElement.classList.contains('touch')}));
  check(desktopHint === 'press a key / click to take the mouse' && afterMouse.hint && !afterMouse.touch,
        'a desktop is told "press a key / click to take the mouse", gone at the click; a mouse brings no touch bar',
        JSON.stringify({desktopHint, ...afterMouse}));
  await desktopContext.close();

  // The whole session: the page's replay hook and the native runner, frame for frame.
  const nativeHashes = path.join(outDir, 'touch-session.native.hashes');
  let nativeStatus = 0;
  try {
    execFileSync(nativeReplay, ['--script', path.join(outDir, 'touch-session.script'), '--hashes', nativeHashes],
                 {stdio: 'pipe'});
  } catch (error) {
    nativeStatus = error.status;
  }
  const replayContext = await browser.createBrowserContext();
  const replay = await replayContext.newPage();
  await replay.goto(`${address}?script=touch-session.script`, {waitUntil: 'load'});
  await replay.waitForFunction(() => kelmorandite.status !== null, {timeout: 60000}).catch(() => {});
  const replayed = await replay.evaluate(() => ({status: kelmorandite.status, hashes: kelmorandite.hashes}));
  const expected = fs.existsSync(nativeHashes) ? fs.readFileSync(nativeHashes, 'utf8') : '';
  check(nativeStatus === 0 && replayed.status === 0 && replayed.hashes === expected && expected.split('\n').length > 100,
        'the session recorded on the phone replays with the same hashes, frame for frame, in the page and natively',
        `native status ${nativeStatus}, page status ${replayed.status}, ${expected.split('\n').length - 2} frames`);
  await replayContext.close();
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, {recursive: true, force: true});
}
console.log(failures === 0 ? 'all passed' : `${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
