// What the browser tests share: the account of their checks, the site served
// as the README's server serves it (tools/serve_site.py, named by
// KEL_SERVE_SITE), Debian's chromium driven by puppeteer-core, and a page's
// recordings replayed through the native runner.

import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

let failed = 0;
export function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failed++;
}
export const failures = () => failed;

// The folder on a free port of 127.0.0.1: the server and its address.
export function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [process.env.KEL_SERVE_SITE, folder, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
    readline.createInterface({input: server.stdout}).once('line', address => resolve({server, address}));
    server.once('error', reject);
    server.once('exit', status => reject(new Error(`the server ended with status ${status}`)));
  });
}

// The browser with a profile of its own in `profile`, and the command line's
// `extra` switches.
export function launchBrowser(profile, extra = []) {
  return puppeteer.launch({
    executablePath: process.env.KEL_CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    args: ['--headless=new', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           `--user-data-dir=${profile}`, '--window-size=1320,1040', '--autoplay-policy=no-user-gesture-required',
           ...extra],
    defaultViewport: {width: 1280, height: 960, deviceScaleFactor: 1},
  });
}

// A test's own folder (`name`): a copy of `site` served there, for
// recordings to be served beside the page, a folder for the downloads and
// the browser. `work` is to be removed at the end.
export async function recordingBench(name, site) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), `kelmorandite-${name}-`));
  const served = path.join(work, 'site');
  fs.cpSync(site, served, {recursive: true});
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const {server, address} = await serve(served);
  const browser = await launchBrowser(path.join(work, 'profile'));
  return {work, served, downloads, server, address, browser};
}

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// ------------------------------------------------------------ recordings

const palette = [
  0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
];

// The colour indices of the runner's indexed PNG (4 bits a pixel).
export function readIndexedPng(file) {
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

export const samePicture = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);

// Downloads of the page's context go to `folder`.
export async function downloadInto(page, folder) {
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder,
                                                 browserContextId: page.browserContext().id});
  return cdp;
}

// "Save recording", pressed now: the script the browser downloaded into
// `folder`, with the picture the page showed as it was pressed (as colour
// indices) and the page copies of it, taken in the same turn of the page.
export async function saveRecording(page, folder) {
  const shown = await page.evaluate(() => {
    const canvas = kelmoranditePicture.source;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = [];
    for (let i = 0; i < data.length; i += 4) rgb.push((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    document.getElementById('save-recording').click();
    return {rgb, pageCopies: kelmorandite.pageCopies};
  });
  const indices = Uint8Array.from(shown.rgb, colour => palette.indexOf(colour));
  const file = path.join(folder, 'kelmorandite.script');
  for (let wait = 0; wait < 50 && !fs.existsSync(file); wait++) await sleep(100);
  const script = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
  fs.rmSync(file, {force: true});
  return {script, indices, pageCopies: shown.pageCopies};
}

// The native runner's last picture of `script` stopped after `frames` page
// copies, written to `png` and read back as colour indices; `extra` are
// further options of the runner.
export function nativePictureAt(nativeReplay, script, frames, png, extra = []) {
  execFileSync(nativeReplay, ['--script', script, '--frames', String(frames), '--shot', `end:${png}`, ...extra],
               {stdio: 'pipe'});
  return readIndexedPng(png);
}

// A whole session's recording (`script`, served as `served` beside the
// site) replayed by the native runner and by the page's replay hook, both
// with the command tail `tail` the session ran with: the statuses and
// whether the hashes agree frame for frame, the native ones kept in `hashes`.
export async function replayBothWays(browser, address, served, nativeReplay, script, hashes, tail = '') {
  let nativeStatus = 0;
  try {
    execFileSync(nativeReplay, ['--script', script, '--hashes', hashes, ...(tail ? ['--tail', tail] : [])],
                 {stdio: 'pipe'});
  } catch (error) {
    nativeStatus = error.status;
  }
  const context = await browser.createBrowserContext();
  const replay = await context.newPage();
  await replay.goto(`${address}?script=${served}${tail ? '&tail=' + encodeURIComponent(tail) : ''}`, {waitUntil: 'load'});
  await replay.waitForFunction(() => kelmorandite.status !== null, {timeout: 60000}).catch(() => {});
  const replayed = await replay.evaluate(() => ({status: kelmorandite.status, hashes: kelmorandite.hashes}));
  await context.close();
  const expected = fs.existsSync(hashes) ? fs.readFileSync(hashes, 'utf8') : '';
  return {nativeStatus, pageStatus: replayed.status, agree: replayed.hashes === expected,
          frames: expected.split('\n').length - 2};
}
