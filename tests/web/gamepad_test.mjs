// The page driven by a gamepad alone, in headless chromium, a stub of
// navigator.getGamepads standing in for the pad: a pad plugged in while the
// help screen waits, Start leading on, the stick panning, turning and
// zooming, the shoulders switching objects, Back quitting; the recording
// saved mid-run replays through the native runner to the picture the page
// showed, and the whole session's recording gives the same hashes frame for
// frame in the page's replay hook as in the native runner; and a frame whose
// gamepad policy makes getGamepads throw runs on the keyboard as before.
//   node gamepad_test.mjs SITE NATIVE-REPLAY GOLDEN-DIR OUTDIR
// Leaves screenshots and the recordings in OUTDIR.

import fs from 'node:fs';
import path from 'node:path';
import {check, downloadInto, failures, nativePictureAt, recordingBench, replayBothWays, samePicture,
        saveRecording} from './browser_tools.mjs';

const [site, nativeReplay, , outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node gamepad_test.mjs SITE NATIVE-REPLAY GOLDEN-DIR OUTDIR');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});

// The pad the page finds, the standard layout's 17 buttons and 4 axes, in
// the page's own hands so that the test can press it. Until `plugged` the
// browser shows no pad, as it shows none before a pad's first press.
function stubGamepads(refuse) {
  const pad = window.kelmoranditePad = {
    id: 'Kelmorandite test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, plugged: false,
    axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true,
    value: () => {
      if (refuse) throw new DOMException('the gamepad policy refuses it', 'SecurityError');
      return [pad.plugged ? pad : null, null, null, null];
    },
  });
}

const {work, served, downloads, server, address, browser} = await recordingBench('gamepad', site);

async function openPage(query, refuse = false) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.uncaught = [];
  page.on('pageerror', error => page.uncaught.push(error.message));
  page.on('console', message => { if (/Uncaught/.test(message.text())) page.uncaught.push(message.text()); });
  page.close = () => context.close();
  await page.evaluateOnNewDocument(stubGamepads, refuse);
  await downloadInto(page, downloads);
  await page.goto(address + query, {waitUntil: 'load'});
  return page;
}

const pause = ms => new Promise(resolve => setTimeout(resolve, ms));

async function waitFor(page, condition, argument = null) {
  try {
    await page.waitForFunction(condition, {timeout: 15000, polling: 20}, argument);
    return true;
  } catch (error) {
    return false;
  }
}

// Waits for the words of the screen (the status line's mode and object).
async function expectScreen(page, words, what) {
  const shown = await waitFor(page, words => kelmorandite.screenText.includes(words), words);
  check(shown, what, shown ? '' : `the screen says ${JSON.stringify(await page.evaluate(() => kelmorandite.screenText))}`);
  return shown;
}

// Holds or lets go of a button of the standard layout (0 A, 1 B, 2 X, 4 and
// 5 the shoulders, 8 Back, 9 Start), or sets the left stick.
const hold = (page, button, down) => page.evaluate((button, down) => {
  Object.assign(kelmoranditePad.buttons[button], {pressed: down, value: down ? 1 : 0});
}, button, down);
const stick = (page, x, y) => page.evaluate((x, y) => { kelmoranditePad.axes = [x, y, 0, 0]; }, x, y);
async function press(page, button) {
  await hold(page, button, true);
  await pause(120);
  await hold(page, button, false);
  await pause(120);
}

// The canvas as one text, to tell two pictures apart.
const canvasText = page => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data).join();
});

// The picture, given time for a few more: the same when nothing moves it.
async function settledPicture(page) {
  await pause(150);
  return canvasText(page);
}

try {
  {
    const page = await openPage('?tail=:');
    check(await waitFor(page, () => kelmorandite.pictures >= 1), 'the help screen');
    // Plugged in and pressed while the help screen waits.
    await page.evaluate(() => {
      kelmoranditePad.plugged = true;
      window.dispatchEvent(new Event('gamepadconnected'));
    });
    await press(page, 9);
    if (await expectScreen(page, 'carpet', 'Start leads on from the help screen to the viewer')) {
      // The sphere stands still unless it is moved, the carpet ripples.
      await press(page, 5);
      await expectScreen(page, 'sphere', 'the right shoulder is "+": the sphere');
      const still = await settledPicture(page);
      check(still === await settledPicture(page), 'a pad at rest moves nothing');
      await stick(page, 0.9, 0);
      await pause(300);
      await stick(page, 0, 0);
      const panned = await settledPicture(page);
      check(panned !== still && (await page.evaluate(() => kelmorandite.screenText)).includes('Panning'),
            'the stick alone pans');
      await hold(page, 0, true);
      await stick(page, 0.9, 0.4);
      await expectScreen(page, 'Rotating X,Z', 'A with the stick turns view angles 1 and 3');
      await page.screenshot({path: path.join(outDir, 'gamepad-turn.png')});
      await stick(page, 0, 0);
      await hold(page, 0, false);
      check(await settledPicture(page) !== panned, 'and the sphere has turned');
      // Saved mid-run, the recording replays to the picture then shown.
      const live = await saveRecording(page, downloads);
      const midScript = path.join(outDir, 'gamepad-mid-run.script');
      fs.writeFileSync(midScript, live.script);
      check(/ key enter$/m.test(live.script) && /^\d+ mouse -?\d+ -?\d+ 1$/m.test(live.script),
            'the recording has Start as a key and the stick\'s motion with A held',
            live.script.split('\n').filter(line => / key /.test(line)).join(', '));
      try {
        const native = nativePictureAt(nativeReplay, midScript, live.pageCopies,
                                       path.join(outDir, 'gamepad-mid-run.native.png'), ['--tail', ':']);
        check(samePicture(native, live.indices),
              `the recording saved at frame ${live.pageCopies} replays natively to the picture the page showed`);
      } catch (error) {
        check(false, 'the recording saved mid-run replays through the native runner', String(error.stderr || error));
      }
      await hold(page, 1, true);
      await stick(page, -0.9, 0);
      await expectScreen(page, 'Rotating Y,Z', 'B with the stick turns view angles 1 and 2');
      await stick(page, 0, 0);
      await hold(page, 1, false);
      await hold(page, 2, true);
      await stick(page, 0, 0.9);
      await expectScreen(page, 'Zooming', 'X with the stick zooms');
      await stick(page, 0, 0);
      await hold(page, 2, false);
      await press(page, 4);
      await expectScreen(page, 'carpet', 'the left shoulder is "-"');
      await press(page, 8);
      const ended = await waitFor(page, () => kelmorandite.status !== null);
      const status = await page.evaluate(() => kelmorandite.status);
      check(ended && status === 0, 'Back is F1: the run ends with status 0', `status ${status}`);
      // The whole session: the page's replay hook and the native runner, frame for frame.
      const {script} = await saveRecording(page, downloads);
      fs.writeFileSync(path.join(served, 'gamepad-session.script'), script);
      fs.writeFileSync(path.join(outDir, 'gamepad-session.script'), script);
      const both = await replayBothWays(browser, address, 'gamepad-session.script', nativeReplay,
                                        path.join(outDir, 'gamepad-session.script'),
                                        path.join(outDir, 'gamepad-session.native.hashes'), ':');
      check(both.nativeStatus === 0 && both.pageStatus === 0 && both.agree && both.frames > 98,
            'the session driven by the pad replays with the same hashes, frame for frame, in the page and natively',
            `native status ${both.nativeStatus}, page status ${both.pageStatus}, ${both.frames} frames`);
    }
    check(page.uncaught.length === 0, 'the gamepad run leaves no uncaught error', page.uncaught.join(' | '));
    await page.close();
  }

  // Where getGamepads throws (a frame the gamepad policy leaves out), the
  // page has no pad and runs on the keyboard.
  {
    const page = await openPage('?tail=:', true);
    check(await waitFor(page, () => kelmorandite.pictures >= 1), 'the help screen where getGamepads throws');
    await page.keyboard.press('Space');
    await expectScreen(page, 'carpet', 'a key leads on where getGamepads throws');
    await page.keyboard.press('F1');
    check(await waitFor(page, () => kelmorandite.status === 0), 'F1 ends the run where getGamepads throws');
    check(page.uncaught.length === 0, 'a refused getGamepads is no uncaught error', page.uncaught.join(' | '));
    await page.close();
  }
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, {recursive: true, force: true});
}
console.log(failures() === 0 ? 'ok: the page with a gamepad' : `${failures()} check(s) failed`);
process.exit(failures() === 0 ? 0 : 1);
