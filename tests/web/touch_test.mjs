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

import fs from 'node:fs';
import path from 'node:path';
import {check, downloadInto, failures, nativePictureAt, recordingBench, replayBothWays, samePicture, saveRecording,
        sleep} from './browser_tools.mjs';

const [site, nativeReplay, outDir, shotDir] = process.argv.slice(2);
if (!shotDir) {
  console.error('usage: node touch_test.mjs SITE NATIVE-REPLAY OUTDIR SHOTDIR');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});
fs.mkdirSync(shotDir, {recursive: true});

const {work, served, downloads, server, address, browser} = await recordingBench('touch', site);
const portrait = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const landscape = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true};

async function waitForPictures(page, count) {
  const start = await page.evaluate(() => kelmorandite.pictures);
  await page.waitForFunction(n => kelmorandite.pictures >= n, {timeout: 20000, polling: 10}, start + count);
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
  const cdp = await downloadInto(page, downloads);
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
            screenWidth: screen.width, pageWidth: document.documentElement.clientWidth,
            labels: buttons.map(b => b.textContent),
            smallest: Math.min(...buttons.map(b => Math.min(b.offsetWidth, b.offsetHeight))),
            top: Math.min(...buttons.map(b => b.getBoundingClientRect().top)),
            bottom: Math.max(...buttons.map(b => b.getBoundingClientRect().bottom))};
  });
  check(bar.labels.join('|') === '+|-|F1|Pan|Fullscreen|Save picture|Save recording' && bar.smallest >= 44,
        'the touch bar: +, -, F1, Pan, Fullscreen, Save picture, Save recording, each at least 44 x 44',
        `${bar.labels.join(', ')}; smallest ${bar.smallest} px`);
  check(bar.place === 'under' && bar.top >= bar.screenBottom - 0.5 && bar.bottom <= portrait.height &&
        bar.screenWidth >= bar.pageWidth - 0.5,
        'in portrait the picture takes the full width and the bar sits under it', JSON.stringify(bar));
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
  const live = await saveRecording(page, downloads);
  const midRun = live.script;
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
    const native = nativePictureAt(nativeReplay, midScript, live.pageCopies, livePng, ['--state', stateFile]);
    check(samePicture(native, live.indices),
          `the recording saved at frame ${live.pageCopies} replays natively to the picture the page showed`);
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
  const {script: session} = await saveRecording(page, downloads);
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
  const both = await replayBothWays(browser, address, 'touch-session.script', nativeReplay,
                                    path.join(outDir, 'touch-session.script'),
                                    path.join(outDir, 'touch-session.native.hashes'));
  check(both.nativeStatus === 0 && both.pageStatus === 0 && both.agree && both.frames > 98,
        'the session recorded on the phone replays with the same hashes, frame for frame, in the page and natively',
        `native status ${both.nativeStatus}, page status ${both.pageStatus}, ${both.frames} frames`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, {recursive: true, force: true});
}
console.log(failures() === 0 ? 'all passed' : `${failures()} failed`);
process.exit(failures() === 0 ? 0 : 1);
