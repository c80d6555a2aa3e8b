// The site in a real browser: Debian's chromium, headless, driven by
// puppeteer-core, against the site served on 127.0.0.1.
//   node browser_test.mjs SITE NATIVE-REPLAY GOLDEN-DIR OUTDIR
// Checks the help screen, a key leading on, the viewer with ?tail=:, "+",
// a drag, a resize, Save picture, fullscreen, F1 through the credits to
// status 0, the replay hook against the golden references, a tail that
// looks like options, the bad-input rules and no uncaught error on any end;
// measures the site's size, the first picture's time, the pictures a second
// and the program's frame work; leaves screenshots in OUTDIR.

import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [site, nativeReplay, goldenDir, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node browser_test.mjs SITE NATIVE-REPLAY GOLDEN-DIR OUTDIR');
  process.exit(2);
}
const serveSite = process.env.KEL_SERVE_SITE;
fs.mkdirSync(outDir, {recursive: true});

const palette = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
  [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
  [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];
const width = 640, height = 350;

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
}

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

// The canvas as colour indices (the page paints the 16 default colours).
async function canvasPicture(page) {
  const rgba = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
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

function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [serveSite, folder, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
    readline.createInterface({input: server.stdout}).once('line', address => resolve({server, address}));
    server.once('error', reject);
    server.once('exit', status => reject(new Error(`the server ended with status ${status}`)));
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

const {server, address} = await serve(served);
const {server: brokenServer, address: brokenAddress} = await serve(broken);
const browser = await puppeteer.launch({
  executablePath: process.env.KEL_CHROMIUM || '/usr/bin/chromium',
  headless: 'new',
  args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--window-size=1320,1040', '--autoplay-policy=no-user-gesture-required'],
  defaultViewport: {width: 1280, height: 960, deviceScaleFactor: 1},
});

// The uncaught errors of every page, whatever ended it: there must be none.
const uncaught = [];
async function openPage(query = '', base = address) {
  const page = await browser.newPage();
  const consoleLines = [];
  page.on('console', message => consoleLines.push(message.text()));
  page.on('pageerror', error => uncaught.push(`${query || '(no parameters)'}: ${error.name}: ${error.message}`));
  page.consoleLines = consoleLines;
  await page.goto(base + query, {waitUntil: 'load'});
  return page;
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
      const timing = await page.evaluate(() => ({load: kelmorandite.loadedAt, first: kelmorandite.firstPictureAt}));
      console.log(`     first picture ${(timing.first - timing.load).toFixed(1)} ms after the load event`);
      const placed = await page.evaluate(() => {
        const box = document.getElementById('screen').getBoundingClientRect();
        return {width: box.width, height: box.height, style: getComputedStyle(document.getElementById('screen')).imageRendering};
      });
      check(placed.width === 1280 && placed.height === 960 && ['pixelated', 'crisp-edges'].includes(placed.style),
            'the picture fills 1280 x 960 at 4:3, twice 640 x 480, unsmoothed', JSON.stringify(placed));
      await shot(page, 'help-screen');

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
        const panel = await page.evaluate(() => document.getElementById('panel').innerText);
        check(/status 0/.test(panel) && /Run again/.test(panel), 'the page shows the status and "Run again"');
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
      await waitForPictures(page, 5);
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

    // The page follows a resize and the device pixel ratio: 1000 x 800 CSS
    // pixels at a ratio of 2 hold three times 640 x 480 device pixels.
    await page.setViewport({width: 1000, height: 800, deviceScaleFactor: 2});
    await waitForPictures(page, 3);
    const resized = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return [box.left, box.top, box.width, box.height];
    });
    check(JSON.stringify(resized) === JSON.stringify([20, 40, 960, 720]),
          'after a resize to 1000 x 800 at ratio 2: 1920 x 1440 device pixels, centred', JSON.stringify(resized));
    await page.setViewport({width: 1280, height: 960, deviceScaleFactor: 1});
    await waitForPictures(page, 3);

    // Save picture: a PNG of the shown picture at 4:3, twice 640 x 480 here.
    const downloads = path.join(work, 'downloads');
    fs.mkdirSync(downloads);
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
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

  // Bad input.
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
  // A script that cannot be had says what failed: the fetch and its answer,
  // or, for one that came, the runner's own word on its lines.
  for (const [query, says, what] of [
    ['?script=..', /line 1: expected a frame number/, 'a script at ".." is fetched and refused by its first line'],
    ['?script=golden/missing.script', /cannot fetch the script golden\/missing\.script: 404 /,
     'a script that is not there: the page says that the fetch failed, and its answer'],
  ]) {
    const page = await openPage(query);
    if (await waitFor(page, () => kelmorandite.status !== null, `the end of the replay of ${query}`)) {
      const result = await page.evaluate(() => ({status: kelmorandite.status, errors: kelmorandite.errors.join('\n')}));
      const fetched = query === '?script=..';
      check(result.status === 2 && says.test(result.errors) && !/FS error/.test(result.errors) &&
            (!fetched || !/cannot fetch/.test(result.errors)), what, result.errors);
    }
    await page.close();
  }
  {
    const page = await openPage('?colour=green');
    await waitFor(page, () => kelmorandite.pictures >= 1, 'the help screen with an unknown parameter');
    check(page.consoleLines.some(line => /"colour" is not one of/.test(line)),
          'an unknown address parameter is ignored with a note in the console');
    await page.close();
  }
  {
    const page = await openPage('', brokenAddress);
    if (await waitFor(page, () => kelmorandite.status !== null, 'the failed load to be told')) {
      const panel = await page.evaluate(() => document.getElementById('panel').innerText);
      check(/could not be started/.test(panel), 'a failed load of the .wasm shows a plain message', panel.split('\n')[0]);
      await shot(page, 'failed-load');
    }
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
console.log(failures === 0 ? 'ok: the page in the browser' : `${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
